/*
 * Checks what a stopped installation left behind, on the disk and on the screen. Both checks
 * return at the first mismatch with a sentence describing it, or an empty string when all holds,
 * so a test compares the result with "" and prints the reason.
 */
#include "copy_outcome.h"

#include <algorithm>
#include <cmath>

#include "program.h"
#include "sandbox.h"

namespace reliability {
namespace fs = std::filesystem;

std::string checkCopiedUpTo(const fs::path& target, const fs::path& source,
                            const FailedFile& failed, const std::vector<std::string>& preexisting) {
  const auto& names = expectedManifest();
  // Counts from 1 to match failed.index: with index 3, files 1 and 2 must be full copies, file 3
  // must match its state, and the rest must be absent unless listed as preexisting.
  for (int i = 1; i <= static_cast<int>(names.size()); ++i) {
    const std::string& name = names[i - 1];
    const fs::path copy = target / name;
    if (i < failed.index) {
      if (!fs::is_regular_file(copy)) return name + " was not copied";
      if (readFile(copy) != readFile(source / name)) return name + " is not a full copy";
    } else if (i == failed.index) {
      switch (failed.state) {
        case FailedFile::State::absent:
          // symlink_status does not follow links, so even a link that leads nowhere counts as
          // something left behind.
          if (fs::exists(fs::symlink_status(copy))) return name + " should have been removed";
          break;
        case FailedFile::State::partial:
          if (!fs::is_regular_file(copy)) return name + " should be left partly written";
          // With partialBytes 0 the file must exist and be empty.
          if (readFile(copy) != readFile(source / name).substr(0, failed.partialBytes)) {
            return name + " should hold the first " + std::to_string(failed.partialBytes) +
                   " bytes of the source, not " + std::to_string(fs::file_size(copy));
          }
          break;
        case FailedFile::State::unchanged:
          if (!fs::is_regular_file(copy) || readFile(copy) != failed.unchangedContent) {
            return name + " should be left as it was";
          }
          break;
        case FailedFile::State::directory:
          if (!fs::is_directory(copy)) return name + " should still be a directory";
          break;
      }
    } else if (std::find(preexisting.begin(), preexisting.end(), name) == preexisting.end() &&
               fs::exists(fs::symlink_status(copy))) {
      return name + " was written after the failure";
    }
  }
  return "";
}

namespace {

// Columns 6 to 74 of a row (the box), trailing blanks cut; the dump is
// UTF-8, one glyph per column.
std::string boxPart(const std::vector<std::string>& screen, int row) {
  const std::string& text = screen.at(row - 1);
  std::string part;
  int column = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // UTF-8 continuation bytes have the form 10xxxxxx and do not advance the column, so a glyph of
    // several bytes is kept or dropped whole.
    const bool starts = (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80;
    if (starts) ++column;
    if (column >= 6 && column <= 74) part += text[i];
  }
  while (!part.empty() && part.back() == ' ') part.pop_back();
  return part;
}

}  // namespace

std::string checkErrorBox(const std::vector<std::string>& screen, const std::string& text) {
  // Must come first: boxPart reads rows up to 18 with at(), which throws when the row is missing.
  if (screen.size() != 25) return "no screen was written";
  if (boxPart(screen, 13) != std::string(29, ' ') + "*  ERROR  *") {
    return "row 13 is not the box title: '" + screenRow(screen, 13) + "'";
  }
  // Centred in 66 columns from column 7, a half blank going to the even side.
  const auto pad =
      static_cast<std::size_t>(std::nearbyint((66.0 - static_cast<double>(text.size())) / 2.0));
  // The extra blank is column 6, before the centred area. A text of 13 characters gives 26.5,
  // rounded to 26; one of 23 gives 21.5, rounded to 22.
  const std::string line = std::string(1 + pad, ' ') + text;
  if (boxPart(screen, 15) != line) return "row 15 is '" + screenRow(screen, 15) + "'";
  const std::string advice = " Unable to continue.  Please correct the problem and re-run INSTALL.";
  if (boxPart(screen, 16) != advice) return "row 16 is '" + screenRow(screen, 16) + "'";
  for (int row : {12, 14, 17, 18}) {
    if (!boxPart(screen, row).empty())
      return "row " + std::to_string(row) + " of the box is not blank";
  }
  return "";
}

}  // namespace reliability
