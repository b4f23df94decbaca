#include "host/ending_words.h"

#include <algorithm>
#include <optional>
#include <string>

#include "host/printable.h"
#include "host/screen_reading.h"
#include "host/signals/interrupted.h"

namespace host {
namespace {

std::string count(std::size_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

// "C:\FK3 (/home/you/.../FK3)", or "C:\FK3 (in the disk image FILE)".
std::string targetText(const InstalledPlace& target) {
  const std::string host = printable(target.host.string());
  return target.dosPath +
         (target.inImage ? " (in the disk image " + host + ")" : " (" + host + ")");
}

// What the target holds now, and what was taken away.
std::string holdsLine(const Ending& ending) {
  const auto present = static_cast<std::size_t>(std::count_if(
      ending.files.begin(), ending.files.end(), [](const FileOutcome& f) { return f.present; }));
  std::string line = targetText(*ending.target) + " holds " + std::to_string(present) + " of the " +
                     std::to_string(ending.files.size()) + " files";
  for (const FileOutcome& file : ending.files) {
    if (file.status == FileStatus::Removed) line += "; " + file.name + " was removed";
    // A copy that failed on a read or write fault stays where it stopped.
    // It counts as held, as any file there does, but a person reading the
    // count must not take it for the product's file.
    if (file.status == FileStatus::Failed && file.present) {
      line += "; " + file.name + " is the failed copy's and may be incomplete";
    }
  }
  return line + ".";
}

// A directory the run made and left without a file in it: where the next
// run finds it there, it asks whether to install into it, which a person who
// saw only "nothing was copied" would not expect; where the next run starts
// with the drives as they were, the directory is this run's alone, and
// saying that it will be asked about would be false.
std::optional<std::string> madeEmptyLine(const Ending& ending, NextRun nextRun) {
  if (!ending.made || ending.target) return std::nullopt;
  const std::string made = targetText(*ending.made) + " was made and is left empty";
  if (nextRun == NextRun::StartsTheDrivesAfresh) {
    const char letter = static_cast<char>('A' + ending.made->drive);
    return made + " in this run's " + letter + ":; the next run starts without it.";
  }
  return made + "; the next run asks whether to install into it.";
}

std::size_t copiedCount(const Ending& ending) {
  return static_cast<std::size_t>(
      std::count_if(ending.files.begin(), ending.files.end(),
                    [](const FileOutcome& f) { return f.status == FileStatus::Copied; }));
}

// The file being copied when the run was stopped, if one was.
const FileOutcome* fileUnderWay(const Ending& ending) {
  for (const FileOutcome& file : ending.files) {
    if (file.status == FileStatus::Removed || file.status == FileStatus::Failed) return &file;
  }
  return nullptr;
}

}  // namespace

std::vector<std::string> endingLines(const Ending& ending, NextRun nextRun) {
  std::vector<std::string> lines;
  const int status = ending.status;
  const std::string where =
      ending.lastWait ? whereWaited(*ending.lastWait) : std::string("before the first screen");
  if (status == exitCode(ReturnCode::Installed)) {
    if (ending.target) lines.push_back(ending.target->description());
  } else if (status == exitCode(ReturnCode::CopyFailed)) {
    const FileOutcome* failed = ending.failedFile();
    lines.push_back("The copy of " + (failed ? failed->name : std::string("a file")) +
                    " failed: " + ending.error.value_or("an error") + ".");
    if (ending.target) lines.push_back(holdsLine(ending));
  } else if (status == exitCode(ReturnCode::LeftWithEsc)) {
    const std::size_t copied = copiedCount(ending);
    std::string line = "Left with Esc " + where + "; ";
    if (copied == 0) {
      line += "nothing was copied.";
    } else {
      line += count(copied, "file was", "files were") + " copied";
      if (ending.target) line += " to " + targetText(*ending.target);
      line += ".";
    }
    lines.push_back(line);
    if (const auto made = madeEmptyLine(ending, nextRun)) lines.push_back(*made);
  } else if (status > signals::Interrupted::kStatusBase &&
             status < 2 * signals::Interrupted::kStatusBase) {
    std::string line = "The run was interrupted by signal " +
                       std::to_string(status - signals::Interrupted::kStatusBase);
    if (const FileOutcome* file = fileUnderWay(ending)) {
      line += " while copying " + file->name + ".";
    } else if (copiedCount(ending) > 0 && copiedCount(ending) < ending.files.size()) {
      line += " between the copies of two files.";
    } else {
      line += " " + where + ".";
    }
    lines.push_back(line);
    if (ending.target) lines.push_back(holdsLine(ending));
    if (const auto made = madeEmptyLine(ending, nextRun)) lines.push_back(*made);
  }
  return lines;
}

}  // namespace host
