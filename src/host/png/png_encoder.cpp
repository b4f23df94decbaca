#include "host/png/png_encoder.h"

#include <png.h>

#include <csetjmp>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace host::png {

namespace {

struct Failure {
  char message[128] = "";
};

void appendBytes(png_structp png, png_bytep data, png_size_t length) {
  static_cast<std::string*>(png_get_io_ptr(png))
      ->append(reinterpret_cast<const char*>(data), length);
}

void flushNothing(png_structp) {}

// libpng is C: an error leaves it by longjmp, so nothing between setjmp and
// the jump may own memory of its own.
[[noreturn]] void keepMessageAndJump(png_structp png, png_const_charp message) {
  auto* failure = static_cast<Failure*>(png_get_error_ptr(png));
  std::strncpy(failure->message, message, sizeof failure->message - 1);
  png_longjmp(png, 1);
}

void ignoreWarning(png_structp, png_const_charp) {}

bool writeRows(png_structp png, png_infop info, const picture::Picture& picture, png_colorp palette,
               int colours, png_bytepp rows, std::string& out) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_write_fn(png, &out, appendBytes, flushNothing);
  png_set_IHDR(png, info, static_cast<png_uint_32>(picture.width),
               static_cast<png_uint_32>(picture.height), 4, PNG_COLOR_TYPE_PALETTE,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_PLTE(png, info, palette, colours);
  // Indexed pictures compress best unfiltered.
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  // A text screen is rows of the same few glyphs: zlib's fastest level finds
  // nearly all of it (6.5 KB of PNG against 4 KB at the default level, in a
  // third of the time), and a 16 KiB window with smaller hash tables keeps
  // zlib's state under 100 KB. State that small stays in the C library's
  // heap from one picture to the next, where 256 KB was mapped afresh and
  // faulted in for every one.
  png_set_compression_level(png, 1);
  png_set_compression_window_bits(png, 14);
  png_set_compression_mem_level(png, 6);

  png_set_rows(png, info, rows);
  png_write_png(png, info, PNG_TRANSFORM_PACKING, nullptr);
  return true;
}

}  // namespace

std::string encodePng(const picture::Picture& picture, const picture::Palette& colours) {
  std::vector<png_color> palette;
  for (const picture::Rgb& colour : colours)
    palette.push_back({colour.red, colour.green, colour.blue});
  std::vector<png_bytep> rows(static_cast<std::size_t>(picture.height));
  for (int y = 0; y < picture.height; ++y) {
    rows[y] = const_cast<png_bytep>(&picture.pixels[static_cast<std::size_t>(y) * picture.width]);
  }
  std::string out;
  out.reserve(16384);
  Failure failure;
  png_structp png =
      png_create_write_struct(PNG_LIBPNG_VER_STRING, &failure, keepMessageAndJump, ignoreWarning);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  const bool written =
      info != nullptr && writeRows(png, info, picture, palette.data(),
                                   static_cast<int>(palette.size()), rows.data(), out);
  png_destroy_write_struct(&png, &info);
  if (!written) {
    throw std::runtime_error(std::string("PNG encoding failed: ") +
                             (failure.message[0] != 0 ? failure.message : "out of memory"));
  }
  return out;
}

}  // namespace host::png
