#include "host/sound/audio_device.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <system_error>

#include "host/sound/audio_unavailable.h"
#include "host/sound/sdl_audio_library.h"

namespace host::sound {
namespace {

using Clock = std::chrono::steady_clock;

// SDL's own device buffer: about 23 ms, small enough not to delay a tune.
constexpr Uint16 kDeviceFrames = 1024;
constexpr auto kDeviceBuffer =
    std::chrono::microseconds(std::uint64_t{kDeviceFrames} * 1'000'000 / AudioDevice::kSampleRate);
// How often a drain looks whether the device has played its queue.
constexpr std::chrono::milliseconds kDrainLook{5};

Clock::duration lengthOf(std::size_t samples) {
  return std::chrono::microseconds(std::uint64_t{samples} * 1'000'000 / AudioDevice::kSampleRate);
}

void closeSdl(const SdlAudioLibrary& sdl, SDL_AudioDeviceID device) {
  if (device != 0) sdl.closeAudioDevice(device);
  sdl.quitSubSystem(SDL_INIT_AUDIO);
  sdl.quit();
}

// The default output device, playing; 0 with the sound system's reason when
// it does not open.
SDL_AudioDeviceID openDefault(const SdlAudioLibrary& sdl, std::string& failure) {
  // The program keeps its own signal handlers.
  sdl.setHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (sdl.initSubSystem(SDL_INIT_AUDIO) != 0) {
    failure = sdl.getError();
    return 0;
  }
  SDL_AudioSpec wanted{};
  wanted.freq = static_cast<int>(AudioDevice::kSampleRate);
  wanted.format = AUDIO_S16SYS;
  wanted.channels = 1;
  wanted.samples = kDeviceFrames;
  // No changes allowed: SDL converts to whatever the device takes, so the
  // samples handed over are those of the WAV writer.
  const SDL_AudioDeviceID device = sdl.openAudioDevice(nullptr, 0, &wanted, nullptr, 0);
  if (device == 0) {
    failure = sdl.getError();
    return 0;
  }
  sdl.pauseAudioDevice(device, 0);
  return device;
}

// The thread that opens the device starts with every signal blocked, and so
// do the threads the sound system starts from it: a signal for the program
// reaches the main thread, whose waits it must cut short.
template <typename... Arguments>
std::thread startBlocked(Arguments&&... arguments) {
  sigset_t all;
  sigset_t saved;
  sigfillset(&all);
  pthread_sigmask(SIG_SETMASK, &all, &saved);
  std::thread thread(std::forward<Arguments>(arguments)...);
  pthread_sigmask(SIG_SETMASK, &saved, nullptr);
  return thread;
}

}  // namespace

struct AudioDevice::Opened {
  const SdlAudioLibrary& sdl;
  SDL_AudioDeviceID id;
};

struct AudioDevice::Shared {
  enum class Phase { Untried, Opening, Open, Closed, Failed };

  std::mutex mutex;
  std::condition_variable changed;
  Phase phase = Phase::Untried;
  Clock::time_point openingSince;
  // Samples that came while the device opened.
  std::vector<std::int16_t> pending;
  const SdlAudioLibrary* sdl = nullptr;  // while open
  SDL_AudioDeviceID id = 0;              // while open
  // When what has been handed over will have been played.
  Clock::time_point heardBy;
  bool closeNow = false;
  std::string failure;
  // Standard error while it is kept quiet; -1 otherwise.
  int savedStandardError = -1;

  // Sound libraries tell of a device they do not find on standard error,
  // which in a terminal run is the screen; what matters reaches the caller
  // as SDL's error. It is quiet only while a device opens: it is back once
  // the device is open, once the sound system has cleaned up after a device
  // it could not open, or when the opening is given up, whatever the sound
  // system does afterwards. Called with the mutex held.
  void quietStandardError() {
    savedStandardError = ::fcntl(2, F_DUPFD_CLOEXEC, 3);
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (savedStandardError >= 0 && null >= 0) ::dup2(null, 2);
    if (null >= 0) ::close(null);
  }
  void restoreStandardError() {
    if (savedStandardError < 0) return;
    ::dup2(savedStandardError, 2);
    ::close(savedStandardError);
    savedStandardError = -1;
  }
};

AudioDevice::AudioDevice(std::chrono::milliseconds patience)
    : patience_(patience), shared_(std::make_shared<Shared>()) {}

AudioDevice::~AudioDevice() {
  std::unique_lock lock(shared_->mutex);
  shared_->closeNow = true;
  shared_->changed.notify_all();
  if (shared_->phase == Shared::Phase::Opening) awaitAnswer(lock);
  lock.unlock();
  if (worker_.joinable()) worker_.join();
}

// A new opening waits for the thread of the last one: SDL cannot start
// while it is still being shut down.
void AudioDevice::serve(const std::shared_ptr<Shared>& shared,
                        const std::shared_ptr<std::thread>& previous) {
  if (previous->joinable()) previous->join();
  const SdlAudioLibrary* sdl = nullptr;
  SDL_AudioDeviceID id = 0;
  std::string failure;
  try {
    sdl = &sdlAudio();
    id = openDefault(*sdl, failure);
  } catch (const AudioUnavailable& error) {
    failure = error.what();
  }
  std::unique_lock lock(shared->mutex);
  const bool wanted = shared->phase == Shared::Phase::Opening && !shared->closeNow;
  const bool playing = id != 0 && wanted;
  if (playing) {
    shared->restoreStandardError();
    play(*shared, Opened{*sdl, id}, lock);
  } else if (shared->phase == Shared::Phase::Opening) {
    shared->phase = id != 0 ? Shared::Phase::Closed : Shared::Phase::Failed;
    shared->failure = failure.empty() ? "no sound device" : failure;
    shared->pending.clear();
  }
  shared->changed.notify_all();
  lock.unlock();
  // Cleaning up comes after the answer: a sound system can take its time
  // to stop (ALSA's watch for new devices, up to 100 ms). What it says
  // meanwhile about a device it could not open stays off the screen too.
  if (sdl != nullptr) {
    closeSdl(*sdl, id);
    // SDL keeps its error text per thread, and frees it only for threads
    // of its own.
    sdl->tlsCleanup();
  }
  // Once a device has played, standard error is back already, and may be
  // quiet again for the next opening.
  if (!playing) {
    lock.lock();
    shared->restoreStandardError();
  }
}

// Plays what comes until it has all been heard and nothing more has come for
// kLinger, or until told to close. The device is left for the caller to
// close.
void AudioDevice::play(Shared& shared, const Opened& opened, std::unique_lock<std::mutex>& lock) {
  shared.phase = Shared::Phase::Open;
  shared.sdl = &opened.sdl;
  shared.id = opened.id;
  shared.heardBy = Clock::now() + lengthOf(shared.pending.size());
  if (!shared.pending.empty()) {
    opened.sdl.queueAudio(opened.id, shared.pending.data(),
                          static_cast<Uint32>(shared.pending.size() * sizeof(std::int16_t)));
  }
  shared.pending.clear();
  shared.changed.notify_all();
  while (!shared.closeNow) {
    const Clock::time_point now = Clock::now();
    const Uint32 left = opened.sdl.getQueuedAudioSize(opened.id);
    if (left == 0 && now >= shared.heardBy + kLinger) break;
    // A device that plays slower than its clock still has a queue.
    const Clock::time_point until =
        std::max(shared.heardBy + kLinger, now + lengthOf(left / sizeof(std::int16_t)));
    shared.changed.wait_until(lock, until);
  }
  shared.phase = Shared::Phase::Closed;
  shared.sdl = nullptr;
  shared.id = 0;
}

// The last opening's thread goes to the new one, to be waited for there; it
// comes back here if no thread can be started, and the sound system is then
// done with, as for a device that does not open.
void AudioDevice::startOpening() {
  shared_->phase = Shared::Phase::Opening;
  shared_->openingSince = Clock::now();
  shared_->closeNow = false;
  shared_->quietStandardError();
  const auto previous = std::make_shared<std::thread>(std::move(worker_));
  try {
    worker_ = startBlocked(serve, shared_, previous);
  } catch (const std::system_error& error) {
    worker_ = std::move(*previous);
    shared_->phase = Shared::Phase::Failed;
    shared_->failure = std::string("the sound system's thread cannot start: ") + error.what();
    shared_->pending.clear();
    shared_->restoreStandardError();
  }
}

void AudioDevice::giveUp() {
  shared_->phase = Shared::Phase::Failed;
  shared_->failure = "no sound device opened within " + std::to_string(patience_.count()) + " ms";
  shared_->pending.clear();
  shared_->restoreStandardError();
  worker_.detach();
}

void AudioDevice::awaitAnswer(std::unique_lock<std::mutex>& lock) {
  shared_->changed.wait_until(lock, shared_->openingSince + patience_,
                              [this] { return shared_->phase != Shared::Phase::Opening; });
  if (shared_->phase == Shared::Phase::Opening) giveUp();
}

void AudioDevice::prepare() {
  const std::lock_guard lock(shared_->mutex);
  if (shared_->phase == Shared::Phase::Untried) startOpening();
}

bool AudioDevice::plays() {
  std::unique_lock lock(shared_->mutex);
  if (shared_->phase == Shared::Phase::Untried) startOpening();
  if (shared_->phase == Shared::Phase::Opening) awaitAnswer(lock);
  return shared_->phase != Shared::Phase::Failed;
}

std::string AudioDevice::failure() const {
  const std::lock_guard lock(shared_->mutex);
  return shared_->failure;
}

void AudioDevice::queue(const std::vector<std::int16_t>& samples) {
  if (samples.empty()) return;
  const std::lock_guard lock(shared_->mutex);
  switch (shared_->phase) {
    case Shared::Phase::Failed:
      return;
    case Shared::Phase::Open: {
      // A device that has gone away takes nothing more; the run goes on
      // without its sound, as it would without a speaker.
      shared_->sdl->queueAudio(shared_->id, samples.data(),
                               static_cast<Uint32>(samples.size() * sizeof(std::int16_t)));
      shared_->heardBy = std::max(shared_->heardBy, Clock::now()) + lengthOf(samples.size());
      return;
    }
    case Shared::Phase::Untried:
    case Shared::Phase::Closed:
      startOpening();
      [[fallthrough]];
    case Shared::Phase::Opening:
      shared_->pending.insert(shared_->pending.end(), samples.begin(), samples.end());
      return;
  }
}

std::size_t AudioDevice::samplesAhead() const {
  const std::lock_guard lock(shared_->mutex);
  switch (shared_->phase) {
    case Shared::Phase::Open:
      return shared_->sdl->getQueuedAudioSize(shared_->id) / sizeof(std::int16_t);
    case Shared::Phase::Opening:
      return shared_->pending.size();
    case Shared::Phase::Untried:
    case Shared::Phase::Closed:
    case Shared::Phase::Failed:
      break;
  }
  return 0;
}

void AudioDevice::drain(std::chrono::milliseconds grace) {
  std::unique_lock lock(shared_->mutex);
  if (shared_->phase == Shared::Phase::Opening) awaitAnswer(lock);
  if (shared_->phase == Shared::Phase::Open) {
    const Clock::time_point giveUpAt = shared_->heardBy + grace;
    // The device may close meanwhile, once it has played everything.
    const auto playing = [this] {
      return shared_->phase == Shared::Phase::Open &&
             shared_->sdl->getQueuedAudioSize(shared_->id) > 0 &&
             shared_->sdl->getAudioDeviceStatus(shared_->id) == SDL_AUDIO_PLAYING;
    };
    // Unless everything was heard long ago (or nothing was handed over),
    // the device's own buffer still holds the last samples taken from the
    // queue once it is empty.
    const bool sounding = playing() || Clock::now() < shared_->heardBy + 2 * kDeviceBuffer;
    while (playing() && Clock::now() < giveUpAt) {
      shared_->changed.wait_for(lock, kDrainLook);
    }
    if (sounding) {
      const Clock::time_point played = Clock::now() + 2 * kDeviceBuffer;
      shared_->changed.wait_until(lock, played, [] { return false; });
    }
    shared_->closeNow = true;
    shared_->changed.notify_all();
  }
  lock.unlock();
  if (worker_.joinable()) worker_.join();
}

}  // namespace host::sound
