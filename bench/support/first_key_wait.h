#pragma once

#include <filesystem>

#include "pc/bios/bios.h"
#include "pc/bios/scripted_keys.h"
#include "pc/clock.h"
#include "pc/kernel/kernel.h"
#include "pc/machine.h"
#include "test_support/recording_sound_sink.h"

namespace bench {

// The installer run in this process on a VGA, with `source` as floppy A:
// and `target` as C:, until its first key wait, so a benchmark can take
// the first screen as the program leaves it without starting a process.
class FirstKeyWait {
 public:
  FirstKeyWait(const std::filesystem::path& source, const std::filesystem::path& target);
  FirstKeyWait(const FirstKeyWait&) = delete;
  FirstKeyWait& operator=(const FirstKeyWait&) = delete;

  const pc::Machine& machine() const { return machine_; }
  const pc::bios::Bios& bios() const { return bios_; }

 private:
  pc::VirtualClock clock_;
  pc::Machine machine_{clock_};
  pc::bios::ScriptedKeys keys_;
  test_support::RecordingSoundSink sound_;
  pc::bios::Bios bios_;
  pc::kernel::Kernel kernel_{machine_};
};

}  // namespace bench
