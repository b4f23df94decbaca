/*
 * Keeps a directory of numbered screen files for one run. The constructor prepares the directory
 * and clears out files whose names fit the storyboard's own pattern; add() then writes one file
 * for each changed screen. The first failure is kept in failure_ and turns later calls of add()
 * into no-ops, so the caller can ask once at the end.
 */
#include "host/command_line/screen_storyboard.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <system_error>

#include "host/command_line/screen_format.h"
#include "host/output_file.h"
#include "host/screen_reading.h"
#include "host/usage_error.h"

namespace host::command_line {
namespace {

namespace fs = std::filesystem;

// The names a storyboard gives its files, and only those: three digits or
// more, a dash, a screen's name, and a format's extension.
bool isStoryboardFile(const fs::path& path) {
  const std::string name = path.filename().string();
  const auto dash = name.find('-');
  const auto dot = name.rfind('.');
  // In "012-X.png" the dash is at 3 and the dot at 5, which leaves "X" as the screen and "png" as
  // the extension.
  if (dash == std::string::npos || dash < 3 || dot == std::string::npos || dot < dash) return false;
  const bool digits = std::all_of(name.begin(), name.begin() + static_cast<long>(dash),
                                  [](char c) { return c >= '0' && c <= '9'; });
  const std::string screen = name.substr(dash + 1, dot - dash - 1);
  const std::string extension = name.substr(dot + 1);
  // A kind missing here would leave its files from an earlier run in the directory.
  static constexpr std::array kScreens = {
      ScreenKind::Target,     ScreenKind::Question, ScreenKind::CreateFailed, ScreenKind::Source,
      ScreenKind::DiskPrompt, ScreenKind::Copying,  ScreenKind::Complete,     ScreenKind::Error,
      ScreenKind::EscExit,    ScreenKind::Other};
  const bool named = std::any_of(kScreens.begin(), kScreens.end(),
                                 [&](ScreenKind kind) { return screenName(kind) == screen; });
  // Every format counts, not just the one in use, so a PNG run also clears the text files of the
  // run before.
  static constexpr std::array kFormats = {ScreenFormat::Text, ScreenFormat::Json,
                                          ScreenFormat::Png};
  const bool formatted = std::any_of(kFormats.begin(), kFormats.end(), [&](ScreenFormat format) {
    return screenExtension(format) == extension;
  });
  return digits && named && formatted;
}

}  // namespace

// options and display are kept by reference and must outlive the storyboard.
ScreenStoryboard::ScreenStoryboard(const std::string& directory, const Options& options,
                                   const Display& display)
    : directory_(directory),
      label_("--screens " + directory),
      options_(options),
      display_(display) {
  std::error_code error;
  fs::create_directory(directory_, error);
  // A directory that is there already is no error; another file by that
  // name is, and "File exists" would not say what is wrong with it.
  if (error == std::errc::file_exists) error = std::make_error_code(std::errc::not_a_directory);
  if (error) throw UsageError(label_ + ": " + error.message());
  for (fs::directory_iterator it(directory_, error), end; !error && it != end;
       it.increment(error)) {
    if (it->is_regular_file() && isStoryboardFile(it->path().filename())) {
      fs::remove(it->path(), error);
    }
  }
  if (error) throw UsageError(label_ + ": " + error.message());
}

void ScreenStoryboard::add(const pc::bios::ScreenSnapshot& screen) {
  // Only the screen just before is compared, so the sequence A, B, A gives three files.
  if (!failure_.empty() || (last_ && *last_ == screen)) return;
  last_ = screen;
  char number[16];
  // Three digits are a minimum: the first file gets "001-", the thousandth "1000-", which
  // isStoryboardFile still accepts.
  std::snprintf(number, sizeof number, "%03d-", ++written_);
  const std::string name = number + std::string(screenName(screenKind(screen))) + "." +
                           std::string(screenExtension(options_.screenFormat));
  try {
    OutputFile out((directory_ / name).string(), label_ + "/" + name);
    out.stream() << formatScreen(screen, options_, display_);
    failure_ = out.failure();
  } catch (const UsageError& error) {
    // Only a UsageError becomes the kept failure; other exceptions, such as one from drawing the
    // picture, pass to the caller.
    failure_ = error.what();
  }
}

}  // namespace host::command_line
