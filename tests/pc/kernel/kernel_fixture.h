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

#include "pc/kernel/host_drive.h"
#include "pc/kernel/kernel.h"
#include "pc/machine.h"

namespace kernel_test {

namespace fs = std::filesystem;

// A fresh host directory for one test, removed afterwards.
class TempDir {
 public:
  TempDir() {
    std::string pattern = (fs::temp_directory_path() / "fk3-kernel-XXXXXX").string();
    path_ = ::mkdtemp(pattern.data());
  }
  ~TempDir() {
    std::error_code ignored;
    // Read-only entries made by a test must not stop the clean-up.
    for (auto it = fs::recursive_directory_iterator(path_, ignored);
         it != fs::recursive_directory_iterator(); it.increment(ignored)) {
      if (!it->is_symlink()) ::chmod(it->path().c_str(), 0755);
    }
    fs::remove_all(path_, ignored);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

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
class KernelTest : public ::testing::Test {
 protected:
  KernelTest() {
    mount(2, {});
    kernel.setCurrentDrive(2);
    kernel.setFaultInjection(&faults);
  }

  fs::path c() const { return root.path(); }

  static pc::kernel::HostDriveOptions at(const fs::path& directory) {
    pc::kernel::HostDriveOptions options;
    options.path = directory;
    return options;
  }

  void mount(std::uint8_t drive, pc::kernel::HostDriveOptions options) {
    if (options.path.empty()) options.path = root.path();
    kernel.mount(drive, std::make_unique<pc::kernel::HostDrive>(std::move(options)));
  }

  // INT 21h with AX and a zero-terminated name in DS:DX.
  pc::Registers call(std::uint16_t ax, const std::string& name, std::uint16_t cx = 0) {
    buffer_.assign(name.begin(), name.end());
    buffer_.push_back(0);
    pc::Registers r;
    r.ax = ax;
    r.cx = cx;
    r.dsDx = buffer_;
    machine.interrupt(0x21, r);
    return r;
  }
  pc::Registers call(pc::Registers r) {
    machine.interrupt(0x21, r);
    return r;
  }

  // The code of a failed request, or 0 when it succeeded.
  std::uint16_t failure(const pc::Registers& r) const { return r.carry ? r.ax : 0; }

  std::uint16_t extendedCode() {
    pc::Registers r;
    r.ax = 0x5900;
    machine.interrupt(0x21, r);
    return r.ax;
  }

  std::uint16_t open(const std::string& name, std::uint8_t mode = 0) {
    const pc::Registers r = call(static_cast<std::uint16_t>(0x3D00 | mode), name);
    EXPECT_FALSE(r.carry) << name << " code " << r.ax;
    return r.ax;
  }
  std::uint16_t create(const std::string& name, std::uint16_t attributes = 0) {
    const pc::Registers r = call(0x3C00, name, attributes);
    EXPECT_FALSE(r.carry) << name << " code " << r.ax;
    return r.ax;
  }
  pc::Registers handleCall(std::uint16_t ax, std::uint16_t handle, std::uint16_t cx = 0,
                           std::span<std::uint8_t> data = {}, std::uint16_t dx = 0) {
    pc::Registers r;
    r.ax = ax;
    r.bx = handle;
    r.cx = cx;
    r.dx = dx;
    r.dsDx = data;
    machine.interrupt(0x21, r);
    return r;
  }
  pc::Registers write(std::uint16_t handle, const std::string& text) {
    std::vector<std::uint8_t> data(text.begin(), text.end());
    return handleCall(0x4000, handle, static_cast<std::uint16_t>(data.size()), data);
  }
  pc::Registers close(std::uint16_t handle) { return handleCall(0x3E00, handle); }

  TempDir root;
  pc::VirtualClock clock;
  pc::Machine machine{clock};
  pc::kernel::Kernel kernel{machine};
  pc::kernel::FaultQueue faults;

 private:
  std::vector<std::uint8_t> buffer_;
};

}  // namespace kernel_test
