#pragma once

#include <memory>
#include <string>
#include <vector>

#include "host/ending.h"
#include "pc/key_source.h"

namespace web {

// One run of the installer on the page, from power-on to the program's end:
// the PC composed as the command line's drive and display options say
// (`--drive`, `--no-disk`, `--current`, `--display`, `--dos-version`), its
// screen drawn on the page, its keys from the page, its speaker through Web
// Audio. After a completed installation the directory it installed into is
// copied to kExportRoot, for the page to offer as a download.
class InstallerRun {
 public:
  static constexpr int kStopped = -1;
  static constexpr const char* kExportRoot = "/export";

  explicit InstallerRun(std::vector<std::string> arguments);
  ~InstallerRun();
  InstallerRun(const InstallerRun&) = delete;
  InstallerRun& operator=(const InstallerRun&) = delete;

  // The exit status the command line would give (0 installed, 2 a copy
  // failed, 3 left with Esc, 64 bad options, 66 an unusable drive, 70 an
  // internal error), or kStopped when the page stopped the run.
  int run();

  // How the run ended, once it has; what went wrong is its complaint, for
  // the page to show.
  const host::Ending& ending() const { return ending_; }
  // The directory a completed installation copied to kExportRoot, as DOS
  // names it ("C:\FK3"); empty before.
  const std::string& installedDirectory() const { return installed_; }

  // From the page, at any moment the program has handed it control.
  void press(pc::KeyStroke key);
  void stop();
  // The screen as the page shows it: 25 lines of UTF-8 text.
  std::string screenText() const;

  struct Parts;

 private:
  std::vector<std::string> arguments_;
  std::unique_ptr<Parts> parts_;
  host::Ending ending_;
  std::string installed_;
};

}  // namespace web
