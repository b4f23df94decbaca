#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host/drive_option.h"
#include "host/picture/picture_style.h"
#include "host/sound_option.h"

namespace host {

enum class ScreenFormat { Text, Json, Png };

struct DosVersion {
  std::uint8_t major = 5;
  std::uint8_t minor = 0;  // as DOS reports it: 3.3 is 3 and 30
};

// Everything the command line says, checked for form. Whether the drives'
// directories and files can be used is found out when they are opened.
struct Options {
  std::vector<DriveOption> drives;
  std::vector<char> noDisk;  // letters of empty floppy drives
  std::optional<char> current;
  std::string display = "vga";
  DosVersion dosVersion;
  std::optional<std::string> keys;      // --keys TEXT
  std::optional<std::string> keysFile;  // --keys-file FILE
  std::optional<std::string> screenFile;
  ScreenFormat screenFormat = ScreenFormat::Text;
  picture::PictureStyle picture;  // for ScreenFormat::Png
  std::optional<std::string> traceFile;
  std::optional<std::string> recordFile;  // --record FILE.cast
  std::optional<std::string> reportFile;  // --report FILE, JSON
  std::optional<std::string> screensDir;  // --screens DIR
  // --verify DOSPATH: compare an installation with the product disk instead
  // of running the installer.
  std::optional<std::string> verifyPath;
  // None: the bell in a terminal, silence when scripted.
  std::optional<SoundOptions> sound;
  bool help = false;
  bool version = false;

  bool scripted() const { return keys.has_value() || keysFile.has_value(); }
};

// Parses argv[1..]. Throws UsageError with a one-line reason that names the
// option or value at fault.
Options parseOptions(const std::vector<std::string>& arguments);

// "N" or "N.M", N from 1 to 99, M one or two digits (3.3 and 3.30 alike).
std::optional<DosVersion> parseDosVersion(const std::string& text);

// The text of --help.
std::string usageText();

}  // namespace host
