#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "dos/dos_services.h"
#include "pc/clock.h"
#include "pc/kernel/host/host_drive.h"
#include "pc/kernel/kernel.h"
#include "pc/machine.h"
#include "test_support/fault_queue.h"
#include "test_support/temp_dir.h"

namespace dos_test {

using test_support::TempDir;

// Every INT 21h request the services make, with DOS's answer.
class RequestLog : public pc::InterruptObserver {
 public:
  struct Entry {
    std::uint8_t function = 0;
    pc::Registers in;
    pc::Registers out;
  };
  void requested(std::uint8_t, const pc::Registers&) override {}
  void answered(std::uint8_t number, const pc::Registers& in, const pc::Registers& out) override;

  std::vector<Entry> entries;
  int count(std::uint8_t function) const;
};

// A real machine with the emulated DOS on it and the program's services;
// drives are host directories under one temporary directory.
struct DosWorld {
  static constexpr std::uint8_t A = 0;
  static constexpr std::uint8_t C = 2;

  pc::VirtualClock clock;
  pc::Machine machine{clock};
  pc::kernel::Kernel kernel{machine};
  // The failures the kernel is to raise; DosWorld() plugs it in.
  test_support::FaultQueue faults;
  dos::DosServices services{machine};
  TempDir temp{"fk3-dos"};
  RequestLog log;

  DosWorld();
  ~DosWorld();
  DosWorld(const DosWorld&) = delete;
  DosWorld& operator=(const DosWorld&) = delete;

  static pc::kernel::DriveOptions floppy();
  static pc::kernel::FixedSpace sized(std::uint64_t size, std::uint64_t free);
  static pc::kernel::DriveOptions readOnly();
  static pc::kernel::DriveOptions withBadFile(const std::string& name);

  static pc::kernel::InjectedFault deviceFault(std::uint8_t function, std::uint8_t deviceCode,
                                               pc::kernel::Area area, unsigned skip = 0);
  static pc::kernel::InjectedFault refusal(std::uint8_t function, std::uint16_t dosCode,
                                           unsigned skip = 0);
  static pc::kernel::InjectedFault conflict(std::uint8_t function,
                                            pc::kernel::InjectedFault::Kind kind);

  // Mounts a drive on a new host directory named after its letter; with
  // floppy and no directory wanted, the drive has no disk.
  std::filesystem::path mount(std::uint8_t drive, pc::kernel::DriveOptions options = {},
                              bool makeDirectory = true, pc::kernel::FixedSpace space = {});
  // The same, with the disk's figures fixed.
  std::filesystem::path mount(std::uint8_t drive, pc::kernel::FixedSpace space) {
    return mount(drive, {}, true, space);
  }
  std::filesystem::path host(std::uint8_t drive) const;

  // Host-side look at the drives, without going through DOS.
  void put(std::uint8_t drive, const std::string& relative, const std::string& content);
  std::string contents(std::uint8_t drive, const std::string& relative) const;
  bool exists(std::uint8_t drive, const std::string& relative) const;
  void makeHostDirectory(std::uint8_t drive, const std::string& relative);
  void setAttributes(std::uint8_t drive, const pc::kernel::Path& path, std::uint8_t attributes);
  pc::kernel::DirEntry entry(std::uint8_t drive, const pc::kernel::Path& path);
  // Gives a host file a fixed, long-past modification time.
  void ageFile(std::uint8_t drive, const std::string& relative);
};

struct DosFixture : ::testing::Test, DosWorld {};

}  // namespace dos_test
