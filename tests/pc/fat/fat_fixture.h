#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "pc/kernel/fat_drive.h"
#include "pc/kernel/kernel.h"
#include "pc/machine.h"

// Images are made and checked by dosfstools and mtools, so the driver is
// judged by tools that know FAT, not by itself. Everything runs in UTC so
// that the dates the tools print are the ones the driver stored.
namespace fat_test {

namespace fs = std::filesystem;

inline bool setUtc() {
  ::setenv("TZ", "UTC", 1);
  ::tzset();
  return true;
}

class TempDir {
 public:
  TempDir() {
    std::string pattern = (fs::temp_directory_path() / "fk3-fat-XXXXXX").string();
    path_ = ::mkdtemp(pattern.data());
  }
  ~TempDir() {
    std::error_code ignored;
    for (auto it = fs::recursive_directory_iterator(path_, ignored);
         it != fs::recursive_directory_iterator(); it.increment(ignored)) {
      ::chmod(it->path().c_str(), 0755);
    }
    fs::remove_all(path_, ignored);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

struct ToolRun {
  int status = -1;
  std::string output;
};

// A shell command in the test's directory, with the tools' settings fixed.
inline ToolRun shell(const fs::path& dir, const std::string& command) {
  const std::string full = "cd '" + dir.string() +
                           "' && TZ=UTC MTOOLS_SKIP_CHECK=1 MTOOLS_NO_VFAT=1 " + command + " 2>&1";
  ToolRun run;
  FILE* pipe = ::popen(full.c_str(), "r");
  if (pipe == nullptr) return run;
  std::array<char, 4096> chunk{};
  std::size_t n = 0;
  while ((n = std::fread(chunk.data(), 1, chunk.size(), pipe)) > 0)
    run.output.append(chunk.data(), n);
  const int raw = ::pclose(pipe);
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return run;
}

inline void writeHost(const fs::path& path, const std::string& content) {
  std::ofstream(path, std::ios::binary) << content;
}

inline std::string readHost(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Bytes at an offset of a file, read or overwritten in place.
inline void patch(const fs::path& path, std::uint64_t offset,
                  const std::vector<std::uint8_t>& bytes) {
  std::fstream f(path, std::ios::binary | std::ios::in | std::ios::out);
  f.seekp(static_cast<std::streamoff>(offset));
  f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline std::vector<std::uint8_t> peek(const fs::path& path, std::uint64_t offset, std::size_t n) {
  std::ifstream f(path, std::ios::binary);
  f.seekg(static_cast<std::streamoff>(offset));
  std::vector<std::uint8_t> bytes(n);
  f.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(n));
  return bytes;
}

// A machine with the kernel and an image drive or two.
class FatTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { setUtc(); }

  fs::path path(const std::string& name) const { return dir.path() / name; }

  ToolRun tool(const std::string& command) { return shell(dir.path(), command); }
  std::string must(const std::string& command) {
    const ToolRun run = tool(command);
    EXPECT_EQ(run.status, 0) << command << "\n" << run.output;
    return run.output;
  }

  // A fresh image of `kilobytes` made by mkfs.fat with the extra options.
  fs::path makeImage(const std::string& name, unsigned kilobytes, const std::string& options = "") {
    must("mkfs.fat -C " + options + " " + name + " " + std::to_string(kilobytes));
    return path(name);
  }

  // Copies host content into the image with mcopy, with a modification time.
  void put(const std::string& image, const std::string& dosPath, const std::string& content,
           const std::string& when = "2001-02-03 04:05:06") {
    const fs::path host = path("put.tmp");
    writeHost(host, content);
    must("touch -d '" + when + "' put.tmp && mcopy -m -o -i " + image + " put.tmp ::" + dosPath);
    fs::remove(host);
  }

  std::string mtype(const std::string& image, const std::string& dosPath) {
    return must("mtype -i " + image + " ::" + dosPath);
  }

  // fsck.fat in check-only mode: an exit status of 0 means it found nothing.
  void expectClean(const std::string& image) {
    const ToolRun run = tool("fsck.fat -n " + image);
    EXPECT_EQ(run.status, 0) << run.output;
  }

  void mountImage(std::uint8_t drive, const std::string& image, bool floppy = false,
                  bool readOnly = false, std::vector<std::string> bad = {}) {
    pc::kernel::HostDriveOptions options;
    options.path = path(image);
    options.floppy = floppy;
    options.readOnly = readOnly;
    for (std::string& name : bad) options.badFiles.push_back({std::move(name), 0});
    kernel.mount(drive, pc::kernel::makeImageDrive(options));
    kernel.setCurrentDrive(drive);
  }

  static constexpr std::uint16_t kNoHandle = 0xFFFF;

  pc::Registers call(std::uint16_t ax, const std::string& name, std::uint16_t cx = 0) {
    name_.assign(name.begin(), name.end());
    name_.push_back(0);
    pc::Registers r;
    r.ax = ax;
    r.cx = cx;
    r.dsDx = name_;
    machine.interrupt(0x21, r);
    return r;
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
  std::uint16_t failure(const pc::Registers& r) const { return r.carry ? r.ax : 0; }
  std::uint16_t extendedCode() {
    pc::Registers r;
    r.ax = 0x5900;
    machine.interrupt(0x21, r);
    return r.ax;
  }

  std::uint16_t open(const std::string& name, std::uint8_t mode = 0) {
    const pc::Registers r = call(static_cast<std::uint16_t>(0x3D00 | mode), name);
    EXPECT_FALSE(r.carry) << name << " code " << r.ax << " extended " << extendedCode();
    // A failed open must not hand back a code that names the console.
    return r.carry ? kNoHandle : r.ax;
  }
  std::uint16_t create(const std::string& name, std::uint16_t attributes = 0) {
    const pc::Registers r = call(0x3C00, name, attributes);
    EXPECT_FALSE(r.carry) << name << " code " << r.ax << " extended " << extendedCode();
    return r.carry ? kNoHandle : r.ax;
  }
  pc::Registers write(std::uint16_t handle, const std::string& text) {
    std::vector<std::uint8_t> data(text.begin(), text.end());
    return handleCall(0x4000, handle, static_cast<std::uint16_t>(data.size()), data);
  }
  std::string readAll(std::uint16_t handle) {
    std::string text;
    std::vector<std::uint8_t> chunk(4096);
    while (true) {
      const pc::Registers r = handleCall(0x3F00, handle, 4096, chunk);
      EXPECT_FALSE(r.carry) << "read code " << r.ax;
      if (r.carry || r.ax == 0) return text;
      text.append(chunk.begin(), chunk.begin() + r.ax);
    }
  }
  pc::Registers close(std::uint16_t handle) { return handleCall(0x3E00, handle); }

  // The whole of a file as DOS reads it, or "" after a failure.
  std::string readFile(const std::string& name) {
    const std::uint16_t handle = open(name);
    std::string text = readAll(handle);
    close(handle);
    return text;
  }

  // The critical errors raised, as the handler saw them (AH, device code);
  // each is answered "fail".
  struct Critical {
    std::uint8_t ah = 0;
    std::uint8_t code = 0;
  };
  std::vector<Critical> criticals;
  void recordCriticalErrors() {
    machine.setVector(0x24, pc::makeVector([this](pc::Registers& r) {
                        criticals.push_back({r.ah(), static_cast<std::uint8_t>(r.di)});
                        r.setAl(3);
                      }));
  }
  // The device code of the one critical error since the last look, or -1.
  int lastCritical() {
    const int code = criticals.empty() ? -1 : criticals.back().code;
    criticals.clear();
    return code;
  }

  TempDir dir;
  pc::VirtualClock clock;
  pc::Machine machine{clock};
  pc::kernel::Kernel kernel{machine};

 private:
  std::vector<std::uint8_t> name_;
};

}  // namespace fat_test
