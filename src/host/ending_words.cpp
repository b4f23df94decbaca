#include "host/ending_words.h"

#include <algorithm>
#include <cctype>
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
std::string targetText(const InstalledPlace& target, Charset charset) {
  const std::string host = printable(target.host.string(), charset);
  return target.dosPath +
         (target.inImage ? " (in the disk image " + host + ")" : " (" + host + ")");
}

std::size_t copiedCount(const Ending& ending) {
  return static_cast<std::size_t>(
      std::count_if(ending.files.begin(), ending.files.end(),
                    [](const FileOutcome& f) { return f.status == FileStatus::Copied; }));
}

// The words as the beginning of a line.
std::string beginning(std::string words) {
  if (!words.empty())
    words[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(words[0])));
  return words;
}

// Another process changed the target's disk: what the drive says of the
// files now is no account of the copy, so only the change is told, and
// what the run copied before it. In lower case, to follow the words before
// it or to begin a line with its first letter made capital.
std::string changedDiskLine(const Ending& ending, const char* when, Charset charset) {
  const DiskChange& change = *ending.diskChange;
  std::string line = "another process changed " + printable(change.disk, charset) + " " + when +
                     ": it " + change.what + ". The run cannot tell what " +
                     ending.target->dosPath + " holds now";
  if (ending.status == exitCode(ReturnCode::Installed)) return line + ".";
  const std::size_t copied = copiedCount(ending);
  return line + "; " + count(copied, "file had", "files had") + " been copied to it.";
}

// What the target holds now, and what was taken away. Only the product's
// files count: a name that holds one of the run's own outputs is told as
// that output.
std::string holdsLine(const Ending& ending, Charset charset) {
  if (ending.diskChange) return beginning(changedDiskLine(ending, "during the run", charset));
  const auto present = static_cast<std::size_t>(
      std::count_if(ending.files.begin(), ending.files.end(),
                    [](const FileOutcome& f) { return f.present && !f.output; }));
  std::string line = targetText(*ending.target, charset) + " holds " + std::to_string(present) +
                     " of the " + std::to_string(ending.files.size()) + " files";
  std::size_t takenSince = 0;
  for (const FileOutcome& file : ending.files) {
    // An output on the failed file's name is told with the failure, as its
    // reason.
    if (file.output && file.error) continue;
    if (file.output) {
      line += "; " + file.name + " there is the run's " + printable(*file.output, charset) +
              ", not a copy";
    } else if (file.status == FileStatus::Removed) {
      line += "; " + file.name + " was removed";
    } else if (file.status == FileStatus::Failed && file.present) {
      // A copy that failed on a read or write fault stays where it stopped.
      // It counts as held, as any file there does, but a person reading the
      // count must not take it for the product's file; nor a file the copy
      // could not even create for the failed copy.
      line += "; " + file.name +
              (file.written ? " is the failed copy's and may be incomplete"
                            : " is the file that was there before, which the copy did not replace");
    } else if (file.status == FileStatus::Copied && !file.present) {
      ++takenSince;
    }
  }
  if (takenSince > 0) {
    line += "; " + count(takenSince, "copied file is", "copied files are") +
            " no longer there, taken away by another process";
  }
  return line + ".";
}

// A directory the run made and left without a file in it: where the next
// run finds it there, it asks whether to install into it, which a person who
// saw only "nothing was copied" would not expect; where the next run starts
// with the drives as they were, the directory is this run's alone, and
// saying that it will be asked about would be false.
std::optional<std::string> madeEmptyLine(const Ending& ending, NextRun nextRun, Charset charset) {
  if (!ending.made || ending.target) return std::nullopt;
  const std::string made = targetText(*ending.made, charset) + " was made and is left empty";
  if (nextRun == NextRun::StartsTheDrivesAfresh) {
    const char letter = static_cast<char>('A' + ending.made->drive);
    return made + " in this run's " + letter + ":; the next run starts without it.";
  }
  return made + "; the next run asks whether to install into it.";
}

// The file being copied when the run was stopped, if one was.
const FileOutcome* fileUnderWay(const Ending& ending) {
  for (const FileOutcome& file : ending.files) {
    if (file.status == FileStatus::Removed || file.status == FileStatus::Failed) return &file;
  }
  return nullptr;
}

}  // namespace

std::vector<std::string> endingLines(const Ending& ending, NextRun nextRun, Charset hostNames) {
  std::vector<std::string> lines;
  const int status = ending.status;
  const std::string where =
      ending.lastWait ? whereWaited(*ending.lastWait) : std::string("before the first screen");
  if (status == exitCode(ReturnCode::Installed)) {
    if (ending.target && ending.diskChange) {
      lines.push_back(ending.target->dosPath + " was installed, but " +
                      changedDiskLine(ending, "after the copy", hostNames));
    } else if (ending.target) {
      lines.push_back(ending.target->description(hostNames));
    }
  } else if (status == exitCode(ReturnCode::CopyFailed)) {
    const FileOutcome* failed = ending.failedFile();
    std::string line = "The copy of " + (failed ? failed->name : std::string("a file")) +
                       " failed: " + ending.error.value_or("an error");
    if (failed && failed->output) {
      line += " (that name holds the run's " + printable(*failed->output, hostNames) +
              ", which no copy may write)";
    }
    lines.push_back(line + ".");
    if (ending.target) lines.push_back(holdsLine(ending, hostNames));
  } else if (status == exitCode(ReturnCode::LeftWithEsc)) {
    const std::size_t copied = copiedCount(ending);
    std::string line = "Left with Esc " + where + "; ";
    if (copied == 0) {
      line += "nothing was copied.";
    } else {
      line += count(copied, "file was", "files were") + " copied";
      if (ending.target) line += " to " + targetText(*ending.target, hostNames);
      line += ".";
    }
    lines.push_back(line);
    if (ending.target && ending.diskChange) {
      lines.push_back(beginning(changedDiskLine(ending, "during the run", hostNames)));
    }
    if (const auto made = madeEmptyLine(ending, nextRun, hostNames)) lines.push_back(*made);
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
    if (ending.target) lines.push_back(holdsLine(ending, hostNames));
    if (const auto made = madeEmptyLine(ending, nextRun, hostNames)) lines.push_back(*made);
  }
  return lines;
}

}  // namespace host
