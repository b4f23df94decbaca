/*
 * Puts together the page's account of a run from its status, the complaint if any, and a middle
 * part that depends on the outcome. A successful run with files present gets the page's own
 * sentence from holding; other endings take their lines from host::endingLines. The download offer
 * is decided separately, so a partly failed copy can still have one.
 */
#include "page_ending.h"

#include "flow/installer_state.h"
#include "host/ending_words.h"

namespace web {

namespace {

std::string grouped(std::uint64_t count) {
  std::string digits = std::to_string(count);
  // Commas go in from the right, so earlier positions stay valid: 40960 gets one at index 2 and
  // becomes 40,960.
  for (auto at = static_cast<std::ptrdiff_t>(digits.size()) - 3; at > 0; at -= 3) {
    digits.insert(static_cast<std::size_t>(at), ",");
  }
  return digits;
}

bool all(const InstalledFiles& files) {
  return files.productFiles == flow::FileCount;
}

std::string holding(const InstalledFiles& files) {
  const std::string total = std::to_string(flow::FileCount);
  const std::string which =
      all(files) ? "the " + total + " files"
                 : std::to_string(files.productFiles) + " of the " + total + " files";
  return files.dosPath + " holds " + which + " of FolioKeeperSuite 3 (" + grouped(files.bytes) +
         " bytes).";
}

std::string download(const InstalledFiles& files) {
  return "Download " + std::string(all(files) ? "them" : "what is there") + " below as " +
         files.zipName + ".";
}

}  // namespace

std::string pageEndingWords(const host::Ending& ending,
                            const std::optional<InstalledFiles>& installed) {
  std::string words = "The installer ended with status " + std::to_string(ending.status) + " (" +
                      ending.meaning() + ")";
  words += ending.complaint.empty() ? "." : ": " + ending.complaint + ".";
  const bool held = installed && installed->productFiles > 0;
  // Status 0 with no product files found also takes the other branch.
  if (ending.status == 0 && held) {
    words += " " + holding(*installed);
  } else {
    // The page starts every run with its drives as they were picked
    // (page.js), so nothing a run leaves on them is there for the next.
    for (const std::string& line :
         host::endingLines(ending, host::NextRun::StartsTheDrivesAfresh)) {
      words += " " + line;
    }
  }
  // Applies after either branch: 12 files left by a failed copy are offered as "what is there".
  if (held && !installed->zipName.empty()) words += " " + download(*installed);
  return words;
}

}  // namespace web
