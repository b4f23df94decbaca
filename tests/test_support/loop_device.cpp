/*
 * Runs losetup through the shell to attach an image and, when the object is destroyed, to detach
 * it. A failed attach throws nothing: it leaves path_ empty, which attached() reports and which
 * makes the destructor skip the detach.
 */
#include "test_support/loop_device.h"

#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace test_support {
namespace {

namespace fs = std::filesystem;

std::string quoted(const fs::path& path) {
  return "'" + path.string() + "'";
}

int quietly(const std::string& command) {
  // The braces make the redirection cover the whole command; the result is system's raw status, 0
  // for success.
  return std::system(("{ " + command + "; } >/dev/null 2>&1").c_str());
}

// The first line a command prints, if it succeeds.
std::optional<std::string> firstLine(const std::string& command) {
  std::unique_ptr<FILE, decltype(&pclose)> pipe(popen((command + " 2>/dev/null").c_str(), "r"),
                                                &pclose);
  if (!pipe) return std::nullopt;
  std::array<char, 256> line{};
  if (std::fgets(line.data(), line.size(), pipe.get()) == nullptr) return std::nullopt;
  std::string text(line.data());
  if (!text.empty() && text.back() == '\n') text.pop_back();
  // The exit status is known only from pclose, and release() keeps the pipe's deleter from closing
  // it a second time.
  if (pclose(pipe.release()) != 0 || text.empty()) return std::nullopt;
  return text;
}

}  // namespace

std::optional<std::string> whyNoLoopDevices() {
  if (::geteuid() != 0) return "loop devices can only be set up as root";
  if (!fs::exists("/dev/loop-control") || quietly("command -v losetup") != 0) {
    return "this kernel has no loop devices (no /dev/loop-control) or losetup is missing";
  }
  return std::nullopt;
}

LoopDevice::LoopDevice(const fs::path& image, const std::string& options) {
  // options stays unquoted so that the shell splits "-b 4096" into two arguments.
  if (auto device = firstLine("losetup -f --show " + options + " " + quoted(image))) {
    path_ = *device;
  }
}

LoopDevice::~LoopDevice() {
  if (!path_.empty()) quietly("losetup -d " + quoted(path_));
}

}  // namespace test_support
