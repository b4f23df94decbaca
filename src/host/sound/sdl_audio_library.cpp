#include "host/sound/sdl_audio_library.h"

#include <dlfcn.h>

#include <mutex>
#include <optional>
#include <string>

#include "host/sound/audio_unavailable.h"

namespace host::sound {
namespace {

template <typename Function>
void find(void* library, const char* name, const char* symbol, Function& function) {
  void* address = ::dlsym(library, symbol);
  if (address == nullptr) {
    throw AudioUnavailable(std::string(name) + " has no " + symbol +
                           " (SDL 2.0.16 or later is needed)");
  }
  function = reinterpret_cast<Function>(address);
}

}  // namespace

SdlAudioLibrary loadSdlAudio(const char* name) {
  // RTLD_LOCAL keeps SDL's symbols to these lookups; RTLD_NOW finds a
  // library that cannot be bound here, not at a call in the middle of a tune.
  void* library = ::dlopen(name, RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    const char* why = ::dlerror();
    throw AudioUnavailable(std::string("the sound system's library cannot be loaded: ") +
                           (why != nullptr ? why : name));
  }
  SdlAudioLibrary sdl;
  find(library, name, "SDL_SetHint", sdl.setHint);
  find(library, name, "SDL_InitSubSystem", sdl.initSubSystem);
  find(library, name, "SDL_QuitSubSystem", sdl.quitSubSystem);
  find(library, name, "SDL_Quit", sdl.quit);
  find(library, name, "SDL_GetError", sdl.getError);
  find(library, name, "SDL_OpenAudioDevice", sdl.openAudioDevice);
  find(library, name, "SDL_PauseAudioDevice", sdl.pauseAudioDevice);
  find(library, name, "SDL_CloseAudioDevice", sdl.closeAudioDevice);
  find(library, name, "SDL_QueueAudio", sdl.queueAudio);
  find(library, name, "SDL_GetQueuedAudioSize", sdl.getQueuedAudioSize);
  find(library, name, "SDL_GetAudioDeviceStatus", sdl.getAudioDeviceStatus);
  find(library, name, "SDL_TLSCleanup", sdl.tlsCleanup);
  return sdl;
}

const SdlAudioLibrary& sdlAudio() {
  static std::mutex mutex;
  static std::optional<SdlAudioLibrary> loaded;
  const std::lock_guard lock(mutex);
  if (!loaded) loaded = loadSdlAudio(kSdlLibraryName);
  return *loaded;
}

}  // namespace host::sound
