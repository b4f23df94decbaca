#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "host/ending.h"
#include "host/picture/picture_style.h"
#include "pc/key_source.h"

namespace web {

// One run of the installer on the page, from power-on to the program's end:
// the PC composed as the command line's drive and display options say
// (`--drive`, `--no-disk`, `--current`, `--display`, `--dos-version`), its
// screen drawn on the page in the colours of `--screen-phosphor`, its keys
// from the page after those of `--keys` (a link's, typed as the command line
// types them), its speaker through Web Audio. When the run ends, the files
// of the directory it installed into are copied to kExportRoot, for the page
// to offer as a download.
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
  // The directory whose files were copied to kExportRoot, as DOS names it
  // ("C:\FK3"); empty before the end or when it holds no file.
  const std::string& installedDirectory() const { return installed_; }
  // The ending as the page says it (page_ending.h).
  const std::string& endingWords() const { return words_; }

  // From the page, at any moment the program has handed it control.
  void press(pc::KeyStroke key);
  void stop();
  // The screen as the page shows it: 25 lines of UTF-8 text.
  std::string screenText() const;
  // Where the cursor is (1-based), if it shows.
  std::optional<std::pair<int, int>> cursor() const;
  // Draws the screen again in a phosphor's colours.
  void setPhosphor(host::picture::Phosphor phosphor);
  // The screen now as `--screen FILE.png` draws it with this aspect and the
  // run's phosphor: RGBA pixels, and the picture's size.
  std::vector<std::uint8_t> screenshot(host::picture::Aspect aspect, int& width, int& height) const;

  struct Parts;

 private:
  std::vector<std::string> arguments_;
  std::unique_ptr<Parts> parts_;
  host::Ending ending_;
  std::string installed_;
  std::string words_;
};

}  // namespace web
