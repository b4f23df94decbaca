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

#include "pc/kernel/fat/fat_drive.h"
#include "pc/kernel/kernel.h"
#include "pc/machine.h"
#include "test_support/dos_calls.h"
#include "test_support/host_files.h"
#include "test_support/temp_dir.h"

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

using test_support::TempDir;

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
  test_support::writeFile(path, content);
}

inline std::string readHost(const fs::path& path) {
  return test_support::readFile(path);
}

// Text of `n` bytes that differs from one seed to the next.
inline std::string content(std::size_t n, char seed) {
  std::string text(n, '\0');
  for (std::size_t i = 0; i < n; ++i) text[i] = static_cast<char>(seed + i % 53);
  return text;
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
class FatTest : public ::testing::Test, protected test_support::DosCalls {
 protected:
  // The requests go to the machine below, which is made before they are.
  FatTest() : DosCalls(machine) {}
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
    pc::kernel::DriveOptions options;
    options.path = path(image);
    options.floppy = floppy;
    options.readOnly = readOnly;
    for (std::string& name : bad) options.badFiles.push_back({std::move(name), 0});
    kernel.mount(drive, pc::kernel::makeImageDrive(options));
    kernel.setCurrentDrive(drive);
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

  TempDir dir{"fk3-fat"};
  pc::VirtualClock clock;
  pc::Machine machine{clock};
  pc::kernel::Kernel kernel{machine};
};

}  // namespace fat_test
