/*
 * Decodes PNG bytes held in memory through libpng's simplified API, whose first call reads the
 * header and whose second fills the pixel buffer.
 */
#include "png_reading.h"

#include <gtest/gtest.h>
#include <png.h>

namespace picture_test {

DecodedPng decodePng(const std::string& bytes) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  DecodedPng out;
  if (png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()) == 0) {
    ADD_FAILURE() << "libpng: " << image.message;
    return out;
  }
  // Set between the two calls, because PNG_IMAGE_SIZE and the finishing read both go by it.
  image.format = PNG_FORMAT_RGB;
  out.width = static_cast<int>(image.width);
  out.height = static_cast<int>(image.height);
  out.rgb.resize(PNG_IMAGE_SIZE(image));
  if (png_image_finish_read(&image, nullptr, out.rgb.data(), 0, nullptr) == 0) {
    ADD_FAILURE() << "libpng: " << image.message;
    return {};
  }
  return out;
}

}  // namespace picture_test
