/*
 * Checks the message with which loadCapabilities refuses a terminal whose TERM is unset, empty or
 * unknown. The environment belongs to the whole process, so the test holds a SavedTerm while it
 * changes TERM.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "host/terminal/capabilities.h"
#include "host/terminal/terminal_unavailable.h"

namespace host::terminal {
namespace {

// TERM as the test found it, put back afterwards.
class SavedTerm {
 public:
  SavedTerm() {
    // The text is copied because a later setenv or unsetenv may invalidate getenv's pointer. An
    // unset TERM leaves saved_ without a value, which differs from a TERM set to nothing.
    if (const char* term = std::getenv("TERM")) saved_ = term;
  }
  ~SavedTerm() {
    if (saved_) {
      setenv("TERM", saved_->c_str(), 1);
    } else {
      unsetenv("TERM");
    }
  }

 private:
  std::optional<std::string> saved_;
};

std::string refusal() {
  try {
    terminal::loadCapabilities(-1);
  } catch (const terminal::TerminalUnavailable& e) {
    return e.what();
  }
  return "accepted";
}

TEST(TerminalType, AMissingOrEmptyTermIsToldAsNotSetAndAnUnknownOneByName) {
  SavedTerm saved;
  unsetenv("TERM");
  EXPECT_NE(refusal().find("TERM is not set"), std::string::npos) << refusal();
  setenv("TERM", "", 1);
  EXPECT_NE(refusal().find("TERM is not set"), std::string::npos) << refusal();
  setenv("TERM", "no-such-terminal-type", 1);
  EXPECT_NE(refusal().find("'no-such-terminal-type' is not known"), std::string::npos) << refusal();
}

}  // namespace
}  // namespace host::terminal
