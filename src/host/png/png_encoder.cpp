#include "host/png/png_encoder.h"

#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "host/png/png_library.h"

namespace host::png {

namespace {

struct Failure {
  char message[128] = "";
};

void appendBytes(png_structp png, png_bytep data, png_size_t length) {
  static_cast<std::string*>(pngLibrary().getIoPtr(png))
      ->append(reinterpret_cast<const char*>(data), length);
}

void flushNothing(png_structp) {}

// libpng is C: an error leaves it by longjmp, so nothing between setjmp and
// the jump may own memory of its own.
[[noreturn]] void keepMessageAndJump(png_structp png, png_const_charp message) {
  const PngLibrary& lib = pngLibrary();
  auto* failure = static_cast<Failure*>(lib.getErrorPtr(png));
  std::strncpy(failure->message, message, sizeof failure->message - 1);
  lib.longjmp(png, 1);
  // png_longjmp never returns; its pointer cannot say so.
  std::abort();
}

void ignoreWarning(png_structp, png_const_charp) {}

bool writeRows(const PngLibrary& lib, png_structp png, png_infop info,
               const picture::Picture& picture, png_colorp palette, int colours, png_bytepp rows,
               std::string& out) {
  // What png_jmpbuf() says, through the loaded library.
  std::jmp_buf* jump = lib.setLongjmpFn(png, ::longjmp, sizeof(std::jmp_buf));
  if (jump == nullptr || setjmp(*jump)) return false;
  lib.setWriteFn(png, &out, appendBytes, flushNothing);
  lib.setIhdr(png, info, static_cast<png_uint_32>(picture.width),
              static_cast<png_uint_32>(picture.height), 4, PNG_COLOR_TYPE_PALETTE,
              PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  lib.setPlte(png, info, palette, colours);
  // Indexed pictures compress best unfiltered.
  lib.setFilter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  // A text screen is rows of the same few glyphs: zlib's fastest level finds
  // nearly all of it (6.5 KB of PNG against 4 KB at the default level, in a
  // third of the time), and a 16 KiB window with smaller hash tables keeps
  // zlib's state under 100 KB. State that small stays in the C library's
  // heap from one picture to the next, where 256 KB was mapped afresh and
  // faulted in for every one.
  lib.setCompressionLevel(png, 1);
  lib.setCompressionWindowBits(png, 14);
  lib.setCompressionMemLevel(png, 6);

  lib.setRows(png, info, rows);
  lib.writePng(png, info, PNG_TRANSFORM_PACKING, nullptr);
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
  const PngLibrary& lib = pngLibrary();
  Failure failure;
  png_structp png =
      lib.createWriteStruct(PNG_LIBPNG_VER_STRING, &failure, keepMessageAndJump, ignoreWarning);
  png_infop info = png != nullptr ? lib.createInfoStruct(png) : nullptr;
  const bool written =
      info != nullptr && writeRows(lib, png, info, picture, palette.data(),
                                   static_cast<int>(palette.size()), rows.data(), out);
  lib.destroyWriteStruct(&png, &info);
  if (!written) {
    throw std::runtime_error(std::string("PNG encoding failed: ") +
                             (failure.message[0] != 0 ? failure.message : "out of memory"));
  }
  return out;
}

}  // namespace host::png
