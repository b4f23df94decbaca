#pragma once

#include <png.h>

namespace host::png {

// The functions of libpng that a picture of the screen takes. The library is
// loaded when a run first writes one (--screen FILE.png, --screens) rather
// than linked: with the zlib and maths libraries it brings it cost every run,
// most of which write no picture, a tenth of a millisecond of its start and
// half a MiB of memory. The declarations are libpng's own, so a pointer
// cannot be of another type than its function.
struct PngLibrary {
  decltype(&png_create_write_struct) createWriteStruct = nullptr;
  decltype(&png_create_info_struct) createInfoStruct = nullptr;
  decltype(&png_destroy_write_struct) destroyWriteStruct = nullptr;
  decltype(&png_set_longjmp_fn) setLongjmpFn = nullptr;
  decltype(&png_longjmp) longjmp = nullptr;
  decltype(&png_get_io_ptr) getIoPtr = nullptr;
  decltype(&png_get_error_ptr) getErrorPtr = nullptr;
  decltype(&png_set_write_fn) setWriteFn = nullptr;
  decltype(&png_set_IHDR) setIhdr = nullptr;
  decltype(&png_set_PLTE) setPlte = nullptr;
  decltype(&png_set_filter) setFilter = nullptr;
  decltype(&png_set_compression_level) setCompressionLevel = nullptr;
  decltype(&png_set_compression_window_bits) setCompressionWindowBits = nullptr;
  decltype(&png_set_compression_mem_level) setCompressionMemLevel = nullptr;
  decltype(&png_set_rows) setRows = nullptr;
  decltype(&png_write_png) writePng = nullptr;
};

// The library's name as Debian's libpng16-16 installs it, for the version
// these declarations come from.
static_assert(PNG_LIBPNG_VER_SONUM == 16, "the library's name is that of libpng 1.6");
inline constexpr const char* kPngLibraryName = "libpng16.so.16";

// libpng for this process, loaded on the first call; throws
// std::runtime_error saying what is missing. It is never unloaded.
const PngLibrary& pngLibrary();

}  // namespace host::png
