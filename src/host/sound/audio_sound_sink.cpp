#include "host/sound/audio_sound_sink.h"

#include <SDL.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <condition_variable>
#include <mutex>
#include <thread>

namespace host::sound {

namespace {

// SDL's own device buffer: about 23 ms, small enough not to delay a tune.
constexpr Uint16 kDeviceFrames = 1024;
// However long the queue, draining it is given up this long after it
// should have been heard.
constexpr std::chrono::seconds kDrainGrace{1};

void closeSdl(SDL_AudioDeviceID device) {
  if (device != 0) SDL_CloseAudioDevice(device);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  SDL_Quit();
}

// The opening, shared by the caller, who may stop waiting for it, and the
// thread that does it, which cleans up after a caller who has gone.
struct Opening {
  std::mutex mutex;
  std::condition_variable done;
  bool finished = false;
  bool abandoned = false;
  SDL_AudioDeviceID device = 0;
  std::string failure;
};

void openDevice(const std::shared_ptr<Opening>& opening) {
  // The program keeps its own signal handlers.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_AudioDeviceID device = 0;
  std::string failure;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    failure = SDL_GetError();
  } else {
    SDL_AudioSpec wanted{};
    wanted.freq = static_cast<int>(AudioSoundSink::kSampleRate);
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 1;
    wanted.samples = kDeviceFrames;
    // No changes allowed: SDL converts to whatever the device takes, so
    // the samples handed over are those of the WAV writer.
    device = SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
    if (device == 0) {
      failure = SDL_GetError();
    } else {
      SDL_PauseAudioDevice(device, 0);
    }
  }
  bool abandoned = false;
  {
    const std::lock_guard lock(opening->mutex);
    abandoned = opening->abandoned;
    opening->finished = true;
    opening->device = device;
    opening->failure = failure;
    opening->done.notify_all();
  }
  // Cleaning up comes after the answer: a sound system can take its time
  // to stop (ALSA's watch for new devices, up to 100 ms).
  if (device == 0 || abandoned) closeSdl(device);
  // SDL keeps its error text per thread, and frees it only for threads
  // of its own.
  SDL_TLSCleanup();
}

// Threads still cleaning up after a device that did not open. They are
// joined when the program ends, so that none is cut off inside the sound
// system.
// SDL cannot start while it is being shut down, so a new opening waits for
// them too.
class Cleanups {
 public:
  static void keep(std::thread thread) {
    const std::lock_guard lock(all().mutex_);
    all().threads_.push_back(std::move(thread));
  }
  static void finish() {
    const std::lock_guard lock(all().mutex_);
    all().joinAll();
  }
  ~Cleanups() { joinAll(); }

 private:
  static Cleanups& all() {
    static Cleanups cleanups;
    return cleanups;
  }
  void joinAll() {
    for (std::thread& thread : threads_) thread.join();
    threads_.clear();
  }

  std::mutex mutex_;
  std::vector<std::thread> threads_;
};

// Sound libraries tell of a device they do not find on standard error,
// which in a terminal run is the screen; what matters reaches the caller as
// SDL's error. Standard error is back when this ends, whatever the sound
// system does afterwards.
class QuietStandardError {
 public:
  QuietStandardError() : saved_(::fcntl(2, F_DUPFD_CLOEXEC, 3)) {
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved_ >= 0 && null >= 0) ::dup2(null, 2);
    if (null >= 0) ::close(null);
  }
  QuietStandardError(const QuietStandardError&) = delete;
  QuietStandardError& operator=(const QuietStandardError&) = delete;
  ~QuietStandardError() {
    if (saved_ < 0) return;
    ::dup2(saved_, 2);
    ::close(saved_);
  }

 private:
  int saved_;
};

// The thread that opens the device starts with every signal blocked, and so
// do the threads the sound system starts from it: a signal for the program
// reaches the main thread, whose waits it must cut short.
std::thread startBlocked(std::shared_ptr<Opening> opening) {
  sigset_t all;
  sigset_t saved;
  sigfillset(&all);
  pthread_sigmask(SIG_SETMASK, &all, &saved);
  std::thread thread(openDevice, std::move(opening));
  pthread_sigmask(SIG_SETMASK, &saved, nullptr);
  return thread;
}

}  // namespace

struct AudioSoundSink::Device {
  SDL_AudioDeviceID id = 0;
};

std::unique_ptr<AudioSoundSink> AudioSoundSink::open(std::chrono::milliseconds patience) {
  Cleanups::finish();
  auto opening = std::make_shared<Opening>();
  std::unique_lock lock(opening->mutex);
  {
    const QuietStandardError quiet;
    std::thread thread = startBlocked(opening);
    if (!opening->done.wait_for(lock, patience, [&] { return opening->finished; })) {
      // A sound system that hangs is left to finish on its own; it closes
      // what it opens once it sees nobody waits for it.
      opening->abandoned = true;
      thread.detach();
      throw AudioUnavailable("no sound device opened within " + std::to_string(patience.count()) +
                             " ms");
    }
    if (opening->device == 0) {
      Cleanups::keep(std::move(thread));
      throw AudioUnavailable(opening->failure.empty() ? "no sound device" : opening->failure);
    }
    lock.unlock();
    thread.join();
  }
  const SDL_AudioDeviceID id = opening->device;
  auto device = std::make_unique<Device>();
  device->id = id;
  return std::unique_ptr<AudioSoundSink>(new AudioSoundSink(std::move(device)));
}

AudioSoundSink::AudioSoundSink(std::unique_ptr<Device> device) : device_(std::move(device)) {}

AudioSoundSink::~AudioSoundSink() {
  if (device_) closeSdl(device_->id);
}

void AudioSoundSink::toneStarted(std::uint32_t, std::chrono::nanoseconds at) {
  if (!device_) return;
  if (tones_.startsTune(at)) {
    // What is still queued of the last tune counts towards the lead.
    constexpr Uint32 kLeadBytes = kSampleRate * kLead.count() / 1000 * sizeof(std::int16_t);
    const Uint32 queued = SDL_GetQueuedAudioSize(device_->id);
    if (queued < kLeadBytes) {
      queue(std::vector<std::int16_t>((kLeadBytes - queued) / sizeof(std::int16_t), 0));
    }
  }
  queue(tones_.restBefore(at));
}

void AudioSoundSink::toneEnded(const pc::Tone& tone, std::chrono::nanoseconds at) {
  if (!device_) return;
  queue(tones_.tone(tone, at));
}

void AudioSoundSink::queue(const std::vector<std::int16_t>& samples) {
  if (samples.empty()) return;
  // A device that has gone away takes nothing more; the run goes on without
  // its sound, as it would without a speaker.
  SDL_QueueAudio(device_->id, samples.data(),
                 static_cast<Uint32>(samples.size() * sizeof(std::int16_t)));
}

void AudioSoundSink::finish() {
  if (!device_) return;
  using Clock = std::chrono::steady_clock;
  const Uint32 queued = SDL_GetQueuedAudioSize(device_->id);
  const auto heard = std::chrono::milliseconds(std::uint64_t{queued} * 1000 /
                                               (kSampleRate * sizeof(std::int16_t)));
  const auto giveUp = Clock::now() + heard + kDrainGrace;
  while (SDL_GetQueuedAudioSize(device_->id) > 0 &&
         SDL_GetAudioDeviceStatus(device_->id) == SDL_AUDIO_PLAYING && Clock::now() < giveUp) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // The device's own buffer holds the last samples taken from the queue.
  std::this_thread::sleep_for(std::chrono::milliseconds(2 * kDeviceFrames * 1000 / kSampleRate));
  closeSdl(device_->id);
  device_.reset();
}

}  // namespace host::sound
