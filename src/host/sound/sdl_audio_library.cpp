/*
 * Binds SDL's functions at run time into a table of pointers that the audio code calls through.
 * sdlAudio() reaches loadSdlAudio() through loadDefault(), and a failed load leaves as
 * AudioUnavailable, so no caller gets a partly filled table.
 */
#include "host/sound/sdl_audio_library.h"

#include <initializer_list>
#include <optional>
#include <string>

#include "host/loaded_library/loaded_library.h"
#include "host/sound/audio_unavailable.h"

namespace host::sound {
namespace {

using loaded_library::LoadFailure;

// Takes no argument so that it can be the template argument of loadedOnce.
SdlAudioLibrary loadDefault() {
  return loadSdlAudio(kSdlLibraryName);
}

}  // namespace

SdlAudioLibrary loadSdlAudio(const char* name) {
  SdlAudioLibrary sdl;
  const std::initializer_list<loaded_library::Binding> functions = {
      {"SDL_SetHint", sdl.setHint},
      {"SDL_InitSubSystem", sdl.initSubSystem},
      {"SDL_QuitSubSystem", sdl.quitSubSystem},
      {"SDL_Quit", sdl.quit},
      {"SDL_GetError", sdl.getError},
      {"SDL_OpenAudioDevice", sdl.openAudioDevice},
      {"SDL_PauseAudioDevice", sdl.pauseAudioDevice},
      {"SDL_CloseAudioDevice", sdl.closeAudioDevice},
      {"SDL_QueueAudio", sdl.queueAudio},
      {"SDL_GetQueuedAudioSize", sdl.getQueuedAudioSize},
      {"SDL_GetAudioDeviceStatus", sdl.getAudioDeviceStatus},
      {"SDL_TLSCleanup", sdl.tlsCleanup},
  };
  const std::optional<LoadFailure> failure = loaded_library::loadFunctions(name, functions);
  if (!failure) return sdl;
  if (failure->kind == LoadFailure::Kind::NotLoaded) {
    throw AudioUnavailable("the sound system's library cannot be loaded: " + failure->words);
  }
  // The library loaded but did not yield every function. SDL_TLSCleanup, the newest one bound,
  // arrived in 2.0.16; binding a newer one raises the version named here.
  throw AudioUnavailable(failure->words + " (SDL 2.0.16 or later is needed)");
}

const SdlAudioLibrary& sdlAudio() {
  return loaded_library::loadedOnce<loadDefault>();
}

}  // namespace host::sound
