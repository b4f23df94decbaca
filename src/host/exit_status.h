#pragma once

#include <string>

namespace host {

// The process's own exit statuses, beside the installer's return codes (0
// installed, 2 a copy failed, 3 left with Esc) and 128+N after signal N.
// They follow the BSD sysexits convention, so a script can tell them apart.
enum class ExitStatus : int {
  Usage = 64,          // bad usage, or no terminal to run in
  KeysRanOut = 65,     // the key script ran out while the program waited
  DriveUnusable = 66,  // a drive's directory or image cannot be used, or is in use
  Internal = 70,       // an internal error
  OutputLost = 74,     // an output could not be written
};

constexpr int exitCode(ExitStatus status) {
  return static_cast<int>(status);
}

// The installer's own return codes, as DOS receives them.
enum class ReturnCode : int {
  Installed = 0,
  CopyFailed = 2,  // the error box ended the run
  LeftWithEsc = 3,
};

constexpr int exitCode(ReturnCode code) {
  return static_cast<int>(code);
}

// What an exit status means, in a few words for a person ("installed", "a
// copy failed", "ended by signal 15"): the one list of them, which the
// terminal, the scripted runs and the web page all tell from.
std::string exitMeaning(int status);

}  // namespace host
