/*
 * Runs the installer inside the constructor, on a machine with two host directories mounted, and
 * lets the exception for exhausted keys end it, so the finished object holds the screen at that
 * point.
 */
#include "support/first_key_wait.h"

#include <memory>

#include "flow/flow.h"
#include "pc/kernel/host/host_drive.h"

namespace bench {

namespace {
constexpr std::uint8_t kDriveA = 0;
constexpr std::uint8_t kDriveC = 2;
}  // namespace

FirstKeyWait::FirstKeyWait(const std::filesystem::path& source, const std::filesystem::path& target)
    : bios_(machine_, pc::bios::displayPreset("vga").value(), keys_, sound_) {
  pc::kernel::DriveOptions a;
  a.path = source;
  a.floppy = true;
  kernel_.mount(kDriveA, std::make_unique<pc::kernel::HostDrive>(a));
  pc::kernel::DriveOptions c;
  c.path = target;
  kernel_.mount(kDriveC, std::make_unique<pc::kernel::HostDrive>(c));
  // Only KeysExhausted is the expected end; another exception leaves the constructor.
  try {
    flow::ProgramMain(machine_);
  } catch (const pc::bios::KeysExhausted&) {
    // The first key wait, with its screen complete.
  }
}

}  // namespace bench
