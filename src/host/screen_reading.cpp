#include "host/screen_reading.h"

#include <array>

namespace host {
namespace {

using pc::bios::ScreenSnapshot;

// Row `row` (1-based, as the installer's screens are laid out), without the
// blanks around its text.
std::string rowText(const ScreenSnapshot& screen, int row) {
  const std::string text = screen.rowText(row - 1);
  const auto first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

bool rowHas(const ScreenSnapshot& screen, int row, std::string_view text) {
  return screen.rowText(row - 1).find(text) != std::string::npos;
}

bool rowStartsWith(const ScreenSnapshot& screen, int row, std::string_view text) {
  return rowText(screen, row).starts_with(text);
}

// Rows joined by a blank, each without the blanks around it; empty rows
// left out.
std::string rowsText(const ScreenSnapshot& screen, int first, int last) {
  std::string text;
  for (int row = first; row <= last; ++row) {
    const std::string part = rowText(screen, row);
    if (part.empty()) continue;
    if (!text.empty()) text += ' ';
    text += part;
  }
  return text;
}

// Each kind's mark, tried in this order: a later screen keeps rows of the
// one before it (the copy loop keeps the disk prompt, the completion the
// progress title, "ESC EXIT" whatever it scrolled up), so the later screens
// come first.
struct Mark {
  ScreenKind kind;
  int row;
  std::string_view text;
  bool atStart;
};
constexpr std::array kMarks = {
    Mark{ScreenKind::EscExit, 23, "ESC EXIT", true},
    Mark{ScreenKind::Error, 13, "*  ERROR  *", false},
    Mark{ScreenKind::Complete, 16, "Copying Complete!", true},
    Mark{ScreenKind::Copying, 8, "Installing FolioKeeperSuite 3 files", true},
    Mark{ScreenKind::DiskPrompt, 6, "Insert the FolioKeeperSuite 3 disk in Drive", true},
    Mark{ScreenKind::Question, 21, "Do you wish to install the program in this directory?", true},
    Mark{ScreenKind::CreateFailed, 22, "Unable to create directory.", true},
    Mark{ScreenKind::Source, 6, "Please specify which floppy drive contains", true},
    Mark{ScreenKind::Target, 5, "Enter the full drive and directory pathname", true},
};

}  // namespace

ScreenKind screenKind(const ScreenSnapshot& screen) {
  for (const Mark& mark : kMarks) {
    const bool found = mark.atStart ? rowStartsWith(screen, mark.row, mark.text)
                                    : rowHas(screen, mark.row, mark.text);
    if (found) return mark.kind;
  }
  return ScreenKind::Other;
}

std::string_view screenName(ScreenKind kind) {
  switch (kind) {
    case ScreenKind::Target:
      return "target";
    case ScreenKind::Question:
      return "question";
    case ScreenKind::CreateFailed:
      return "create-failed";
    case ScreenKind::Source:
      return "source";
    case ScreenKind::DiskPrompt:
      return "disk-prompt";
    case ScreenKind::Copying:
      return "copying";
    case ScreenKind::Complete:
      return "complete";
    case ScreenKind::Error:
      return "error";
    case ScreenKind::EscExit:
      return "esc-exit";
    case ScreenKind::Other:
      break;
  }
  return "screen";
}

std::optional<Prompt> promptOf(const ScreenSnapshot& screen) {
  switch (screenKind(screen)) {
    case ScreenKind::Target:
      return Prompt{rowsText(screen, 5, 6), rowsText(screen, 23, 24)};
    case ScreenKind::Question: {
      // The proposed answer stands behind the question; the question ends
      // with its choices.
      std::string words = rowText(screen, 21);
      if (const auto end = words.rfind(')'); end != std::string::npos) words.resize(end + 1);
      return Prompt{words, {}};
    }
    case ScreenKind::CreateFailed:
      return Prompt{rowText(screen, 23), rowText(screen, 22)};
    case ScreenKind::Source:
      return Prompt{rowText(screen, 6), rowText(screen, 24)};
    case ScreenKind::DiskPrompt:
      return Prompt{rowText(screen, 6), {}};
    case ScreenKind::Complete:
      return Prompt{rowText(screen, 16), {}};
    case ScreenKind::Copying:
    case ScreenKind::Error:
    case ScreenKind::EscExit:
    case ScreenKind::Other:
      break;
  }
  return std::nullopt;
}

std::string whereWaited(const ScreenSnapshot& screen) {
  const std::optional<Prompt> prompt = promptOf(screen);
  if (!prompt) return "at a screen that asks for nothing";
  std::string text = "at \"" + prompt->words + "\"";
  if (!prompt->message.empty()) text += " after \"" + prompt->message + "\"";
  return text;
}

std::optional<std::string> errorBoxText(const ScreenSnapshot& screen) {
  if (screenKind(screen) != ScreenKind::Error) return std::nullopt;
  return rowText(screen, 15);
}

}  // namespace host
