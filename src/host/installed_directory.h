#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "host/drive_setup.h"
#include "host/printable.h"
#include "pc/kernel/kernel.h"
#include "pc/machine.h"

namespace host {

// A directory the program installed into, as DOS names it and as it is on
// the host.
struct InstalledPlace {
  std::uint8_t drive = 0;      // 0 for A:
  pc::kernel::Path directory;  // on that drive; empty for its root
  std::string dosPath;         // "C:\FK3"
  std::filesystem::path host;  // the host directory as spelt there, or the disk image
  bool inImage = false;        // `host` is the disk image that holds the directory

  // "C:\FK3 is /home/user/.local/share/fk3-install/drive-c/FK3 on this
  // computer." (or "... is in the disk image FILE."), with the host name
  // printable in that charset.
  std::string description(Charset charset = Charset::Utf8) const;
};

// Where the program put its files, for telling the user afterwards: the
// directory of the last file it created through DOS (function 3Ch). An
// installer creates every file it copies in its target directory, so after
// a run that installed this is that directory. Also the directory it made
// (function 39h), which stays behind even when nothing is copied into it.
class InstalledDirectory final : public pc::InterruptObserver {
 public:
  explicit InstalledDirectory(const pc::kernel::Kernel& kernel) : kernel_(kernel) {}

  void requested(std::uint8_t, const pc::Registers&) override {}
  void answered(std::uint8_t number, const pc::Registers& in, const pc::Registers& out) override;

  // The directory of the last file created, on the plan's drives; nothing
  // before a file was created.
  std::optional<InstalledPlace> place(const DrivePlan& plan) const;
  // The last directory the program made, on the plan's drives; nothing
  // when it made none.
  std::optional<InstalledPlace> made(const DrivePlan& plan) const;

 private:
  struct Directory {
    std::uint8_t drive = 0;
    pc::kernel::Path path;
  };
  const pc::kernel::Kernel& kernel_;
  std::optional<Directory> lastFileIn_;
  std::optional<Directory> made_;
};

}  // namespace host
