/*
 * Builds the one-paragraph account of a finished run: status and meaning first, then a complaint
 * if there is one, then either what the target directory holds or that nothing was installed. The
 * download offer is part of the sentence about the directory, so it appears only when files are
 * there.
 */
#include "ending_words.h"

#include "flow/installer_state.h"

namespace web {

namespace {

std::string grouped(std::uint64_t count) {
  std::string digits = std::to_string(count);
  // The index is signed because a count of one or two digits starts it below zero, which must end
  // the loop at once.
  for (auto at = static_cast<std::ptrdiff_t>(digits.size()) - 3; at > 0; at -= 3) {
    digits.insert(static_cast<std::size_t>(at), ",");
  }
  return digits;
}

std::string holding(const InstalledFiles& files) {
  const int all = flow::FileCount;
  const std::string which =
      files.productFiles == all
          ? "the " + std::to_string(all) + " files"
          : std::to_string(files.productFiles) + " of the " + std::to_string(all) + " files";
  std::string words = files.dosPath + " holds " + which + " of FolioKeeperSuite 3 (" +
                      grouped(files.bytes) + " bytes)";
  if (files.zipName.empty()) return words + ".";
  return words + "; download " + (files.productFiles == all ? "them" : "what is there") +
         " below as " + files.zipName + ".";
}

}  // namespace

std::string endingWords(const host::Ending& ending,
                        const std::optional<InstalledFiles>& installed) {
  std::string words = "The installer ended with status " + std::to_string(ending.status) + " (" +
                      ending.meaning() + ")";
  words += ending.complaint.empty() ? "." : ": " + ending.complaint + ".";
  // An installed record with zero product files is treated like none at all and falls through to
  // the status check below.
  if (installed && installed->productFiles > 0) return words + " " + holding(*installed);
  // Only the program's own endings say what it left; a refused run did not
  // start it.
  if (ending.status == 0 || ending.status == 2 || ending.status == 3) {
    words += " Nothing was installed.";
  }
  return words;
}

}  // namespace web
