#include "host/png/png_library.h"

#include <dlfcn.h>

#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>

namespace host::png {
namespace {

template <typename Function>
void find(void* library, const char* symbol, Function& function) {
  function = reinterpret_cast<Function>(::dlsym(library, symbol));
  if (function == nullptr)
    throw std::runtime_error(std::string(kPngLibraryName) + " has no " + symbol);
}

PngLibrary load() {
  void* library = ::dlopen(kPngLibraryName, RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    const char* why = ::dlerror();
    throw std::runtime_error(std::string("libpng cannot be loaded: ") +
                             (why != nullptr ? why : kPngLibraryName));
  }
  PngLibrary png;
  find(library, "png_create_write_struct", png.createWriteStruct);
  find(library, "png_create_info_struct", png.createInfoStruct);
  find(library, "png_destroy_write_struct", png.destroyWriteStruct);
  find(library, "png_set_longjmp_fn", png.setLongjmpFn);
  find(library, "png_longjmp", png.longjmp);
  find(library, "png_get_io_ptr", png.getIoPtr);
  find(library, "png_get_error_ptr", png.getErrorPtr);
  find(library, "png_set_write_fn", png.setWriteFn);
  find(library, "png_set_IHDR", png.setIhdr);
  find(library, "png_set_PLTE", png.setPlte);
  find(library, "png_set_filter", png.setFilter);
  find(library, "png_set_compression_level", png.setCompressionLevel);
  find(library, "png_set_compression_window_bits", png.setCompressionWindowBits);
  find(library, "png_set_compression_mem_level", png.setCompressionMemLevel);
  find(library, "png_set_rows", png.setRows);
  find(library, "png_write_png", png.writePng);
  return png;
}

}  // namespace

const PngLibrary& pngLibrary() {
  static std::mutex mutex;
  static std::optional<PngLibrary> loaded;
  const std::lock_guard lock(mutex);
  if (!loaded) loaded = load();
  return *loaded;
}

}  // namespace host::png
