#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace host::sound {

// The sound system's output device, open only while it has something to
// play. SDL keeps a thread of its own waking for an open device every few
// milliseconds, silent or not, so a device left open would wake the program
// all the while it waits for a key. The device opens when samples come (or
// when asked to ahead of them); samples that come while it opens are kept
// and handed over once it is open. Once everything handed over has been
// heard and nothing more has come for kLinger, the device is closed, and the
// next samples open it again.
//
// Opening runs on a thread of its own (loading SDL at the first opening of
// the process), so the program never waits for it unless it asks whether the
// device plays. A device that fails to open, or has not opened within the
// patience, ends the sound system for this run: samples are dropped from
// then on. A sound system that hangs is left to its thread, which closes
// what it opens should it open late.
class AudioDevice {
 public:
  static constexpr std::uint32_t kSampleRate = 44100;
  // Longer than a rest within a tune, so that a tune plays through on one
  // opening.
  static constexpr std::chrono::milliseconds kLinger{400};

  explicit AudioDevice(std::chrono::milliseconds patience);
  AudioDevice(const AudioDevice&) = delete;
  AudioDevice& operator=(const AudioDevice&) = delete;
  // Closes at once, however much is still to be heard.
  ~AudioDevice();

  // Starts opening, unless a device has been opened or tried before.
  void prepare();
  // Whether samples are played: false once a device has failed to open.
  // Waits for an opening in progress, up to the patience after it began.
  bool plays();
  // Why nothing plays, once plays() has said so.
  std::string failure() const;

  // Hands samples (16-bit mono at kSampleRate) to the device, opening it if
  // it is closed.
  void queue(const std::vector<std::int16_t>& samples);
  // The samples handed over that the device has not yet played.
  std::size_t samplesAhead() const;

  // Waits until what was handed over has been heard, or for `grace` beyond
  // the time that should take, then closes the device. Samples handed over
  // afterwards open it again.
  void drain(std::chrono::milliseconds grace);

 private:
  struct Shared;
  struct Opened;

  static void serve(const std::shared_ptr<Shared>& shared,
                    const std::shared_ptr<std::thread>& previous);
  static void play(Shared& shared, const Opened& opened, std::unique_lock<std::mutex>& lock);
  void startOpening();
  // The opening has taken longer than the patience: the sound system is
  // given up, and its thread left to finish on its own.
  void giveUp();
  // Waits, with the shared state locked, for the opening in progress to
  // answer, up to the patience; gives up if it has not.
  void awaitAnswer(std::unique_lock<std::mutex>& lock);

  std::chrono::milliseconds patience_;
  std::shared_ptr<Shared> shared_;
  std::thread worker_;
};

}  // namespace host::sound
