#pragma once

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

#include "installer_run.h"

// Every screen of the installer, checked whole: all 25 rows as the user
// reads them and the colour of every cell (see test_support::expectScreen for
// the letters), so that a stray character or attribute anywhere fails.
namespace e2e {

class WholeScreen : public InstallerRun {
 protected:
  // A screen reached by typing `keys`, with the run's ending status.
  struct Case {
    const char* name;
    std::string keys;
    Drives drives{};
    bool targetExists = false;
    const char* missingFromDisk = nullptr;
    int status = 65;  // the key script ran out with the screen waiting
    std::string text;
    std::string colours;
  };

  // Runs each case on a fresh target directory and checks its last screen.
  void expectScreens(std::span<const Case> cases);
};

// A screen put together from blocks of whole rows. Each block, and what
// these return, is written as a raw string is: starting with a line break, so
// that its first row stands on a line of its own (and may be blank).
std::string stacked(std::initializer_list<std::string_view> blocks);

// The rows of a block but its first, as they stand once the screen scrolled
// up.
std::string withoutFirstRow(std::string_view rows);

}  // namespace e2e
