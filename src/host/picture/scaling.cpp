/*
 * Enlarges a picture of palette indices by repeating whole dots without blending, so the result
 * holds only indices the input had.
 */
#include "host/picture/scaling.h"

#include <algorithm>

namespace host::picture {

Picture scaled(Picture picture, int factor, Aspect aspect) {
  if (factor == 1 && aspect == Aspect::Native) return picture;
  Picture out;
  out.width = picture.width * factor;
  out.height = aspect == Aspect::FourByThree ? out.width * 3 / 4 : picture.height * factor;
  out.pixels.resize(static_cast<std::size_t>(out.width) * out.height);
  for (int y = 0; y < out.height; ++y) {
    // Rounding down keeps the source row inside the picture: with 400 rows stretched to 480, row
    // 479 reads 399.
    const int from = static_cast<int>(static_cast<long>(y) * picture.height / out.height);
    const std::uint8_t* source = &picture.pixels[static_cast<std::size_t>(from) * picture.width];
    std::uint8_t* row = &out.at(0, y);
    for (int x = 0; x < picture.width; ++x) std::fill_n(row + x * factor, factor, source[x]);
  }
  return out;
}

}  // namespace host::picture
