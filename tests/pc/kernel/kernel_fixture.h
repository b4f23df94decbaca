#pragma once

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/xattr.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "pc/kernel/host/host_drive.h"
#include "pc/kernel/kernel.h"
#include "pc/machine.h"
#include "test_support/dos_calls.h"
#include "test_support/fault_queue.h"
#include "test_support/temp_dir.h"

namespace kernel_test {

namespace fs = std::filesystem;

using test_support::TempDir;

inline void writeHost(const fs::path& path, const std::string& content) {
  std::ofstream(path, std::ios::binary) << content;
}

inline std::string readHost(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

inline bool xattrsWork(const fs::path& dir) {
  const fs::path probe = dir / "xattr-probe";
  writeHost(probe, "");
  const bool ok = ::setxattr(probe.c_str(), "user.DOSATTRIB", "0x20", 4, 0) == 0;
  fs::remove(probe);
  return ok;
}

// For one test, the size up to which this process may write a file, with
// SIGXFSZ ignored so that passing it fails the host call instead of ending
// the process.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &saved_);
    savedHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit lowered = saved_;
    lowered.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &lowered);
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, savedHandler_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit saved_{};
  void (*savedHandler_)(int) = nullptr;
};

// A machine with the kernel and drive C on a temporary directory.
class KernelTest : public ::testing::Test, protected test_support::DosCalls {
 protected:
  // The requests go to the machine below, which is made before they are.
  KernelTest() : DosCalls(machine) {
    mount(2, {});
    kernel.setCurrentDrive(2);
    kernel.setFaultInjection(&faults);
  }

  fs::path c() const { return root.path(); }

  static pc::kernel::DriveOptions at(const fs::path& directory) {
    pc::kernel::DriveOptions options;
    options.path = directory;
    return options;
  }

  void mount(std::uint8_t drive, pc::kernel::DriveOptions options,
             pc::kernel::FixedSpace space = {}) {
    if (options.path.empty()) options.path = root.path();
    kernel.mount(drive, std::make_unique<pc::kernel::HostDrive>(std::move(options), space));
  }

  TempDir root{"fk3-kernel"};
  pc::VirtualClock clock;
  pc::Machine machine{clock};
  pc::kernel::Kernel kernel{machine};
  test_support::FaultQueue faults;
};

}  // namespace kernel_test
