#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "host/drive_setup.h"
#include "pc/kernel/kernel.h"
#include "pc/machine.h"

namespace host {

// Where the program put its files, for telling the user afterwards: the
// directory of the last file it created through DOS (function 3Ch). An
// installer creates every file it copies in its target directory, so after
// a run that installed this is that directory.
class InstalledDirectory final : public pc::InterruptObserver {
 public:
  explicit InstalledDirectory(const pc::kernel::Kernel& kernel) : kernel_(kernel) {}

  void requested(std::uint8_t, const pc::Registers&) override {}
  void answered(std::uint8_t number, const pc::Registers& in, const pc::Registers& out) override;

  // "C:\FK3 is /home/user/.local/share/fk3-install/drive-c/FK3 on this
  // computer." (or "... is in the disk image FILE."), naming the host
  // entries as they are spelt there; nothing before a file was created.
  std::optional<std::string> describe(const DrivePlan& plan) const;

 private:
  const pc::kernel::Kernel& kernel_;
  std::optional<std::uint8_t> drive_;
  pc::kernel::Path directory_;
};

}  // namespace host
