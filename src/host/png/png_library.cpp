/*
 * Fills a table of libpng's functions at run time and shares it. load() pairs each symbol's name
 * with the pointer it belongs to, has loadFunctions resolve the pairs, and turns a failure into an
 * exception; pngLibrary() gets the table through loadedOnce, so callers work with one and the
 * same.
 */
#include "host/png/png_library.h"

#include <initializer_list>
#include <optional>
#include <stdexcept>
#include <string>

#include "host/loaded_library/loaded_library.h"

namespace host::png {
namespace {

using loaded_library::LoadFailure;

PngLibrary load() {
  PngLibrary png;
  // The pairs refer to fields of the local table, so a pointer added to PngLibrary needs its pair
  // here too, or it stays null.
  const std::initializer_list<loaded_library::Binding> functions = {
      {"png_create_write_struct", png.createWriteStruct},
      {"png_create_info_struct", png.createInfoStruct},
      {"png_destroy_write_struct", png.destroyWriteStruct},
      {"png_set_longjmp_fn", png.setLongjmpFn},
      {"png_longjmp", png.longjmp},
      {"png_get_io_ptr", png.getIoPtr},
      {"png_get_error_ptr", png.getErrorPtr},
      {"png_set_write_fn", png.setWriteFn},
      {"png_set_IHDR", png.setIhdr},
      {"png_set_PLTE", png.setPlte},
      {"png_set_filter", png.setFilter},
      {"png_set_compression_level", png.setCompressionLevel},
      {"png_set_compression_window_bits", png.setCompressionWindowBits},
      {"png_set_compression_mem_level", png.setCompressionMemLevel},
      {"png_set_rows", png.setRows},
      {"png_write_png", png.writePng},
  };
  const std::optional<LoadFailure> failure =
      loaded_library::loadFunctions(kPngLibraryName, functions);
  if (!failure) return png;
  // A library that would not load gets a prefix naming it; any other failure passes its words on
  // unchanged.
  if (failure->kind == LoadFailure::Kind::NotLoaded)
    throw std::runtime_error("libpng cannot be loaded: " + failure->words);
  throw std::runtime_error(failure->words);
}

}  // namespace

const PngLibrary& pngLibrary() {
  return loaded_library::loadedOnce<load>();
}

}  // namespace host::png
