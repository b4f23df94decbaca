#pragma once

#include <filesystem>
#include <optional>
#include <string>

// Loop devices over image files, for the tests that need block devices.
// Setting one up takes root and a kernel with loop devices.
namespace test_support {

// Why loop devices cannot be set up here, or none when they can.
std::optional<std::string> whyNoLoopDevices();

// A loop device over an image file for the length of a test.
class LoopDevice {
 public:
  // `options` as for losetup: "-r" read-only, "-b 4096" its logical block size.
  LoopDevice(const std::filesystem::path& image, const std::string& options = {});
  ~LoopDevice();
  LoopDevice(const LoopDevice&) = delete;
  LoopDevice& operator=(const LoopDevice&) = delete;

  bool attached() const { return !path_.empty(); }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace test_support
