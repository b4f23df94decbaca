#pragma once

#include <SDL.h>

namespace host::sound {

// The functions of SDL2 the sound system is played through. SDL is loaded
// when a run first needs it rather than linked: it brings some fifty
// libraries (X11, Wayland, PulseAudio, libsndfile...) that would cost every
// run a few milliseconds of start and about 4 MiB of memory, while most runs
// play nothing through it (scripted runs, --sound off, bell or wav:, and a
// terminal run whose installation sounds no tune). The declarations are
// SDL's own, so a pointer cannot be of another type than its function.
struct SdlAudioLibrary {
  decltype(&SDL_SetHint) setHint = nullptr;
  decltype(&SDL_InitSubSystem) initSubSystem = nullptr;
  decltype(&SDL_QuitSubSystem) quitSubSystem = nullptr;
  decltype(&SDL_Quit) quit = nullptr;
  decltype(&SDL_GetError) getError = nullptr;
  decltype(&SDL_OpenAudioDevice) openAudioDevice = nullptr;
  decltype(&SDL_PauseAudioDevice) pauseAudioDevice = nullptr;
  decltype(&SDL_CloseAudioDevice) closeAudioDevice = nullptr;
  decltype(&SDL_QueueAudio) queueAudio = nullptr;
  decltype(&SDL_GetQueuedAudioSize) getQueuedAudioSize = nullptr;
  decltype(&SDL_GetAudioDeviceStatus) getAudioDeviceStatus = nullptr;
  decltype(&SDL_TLSCleanup) tlsCleanup = nullptr;
};

// The library's name as Debian's libsdl2-2.0-0 installs it: SDL 2 keeps
// this name across all its releases.
inline constexpr const char* kSdlLibraryName = "libSDL2-2.0.so.0";

// Loads the library of this name and finds each function in it; throws
// AudioUnavailable saying what is missing. The library is never unloaded:
// the sound servers' client libraries it brings leave threads and exit
// handlers behind that an unload would pull away from under them.
SdlAudioLibrary loadSdlAudio(const char* name);

// SDL for this process, loaded on the first call from any thread. A call
// that finds it missing throws, and a later call looks again.
const SdlAudioLibrary& sdlAudio();

}  // namespace host::sound
