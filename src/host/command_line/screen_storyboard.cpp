#include "host/command_line/screen_storyboard.h"

#include <cstdio>
#include <regex>
#include <system_error>

#include "host/command_line/screen_format.h"
#include "host/output_file.h"
#include "host/screen_reading.h"
#include "host/usage_error.h"

namespace host::command_line {
namespace {

namespace fs = std::filesystem;

// The names a storyboard gives its files, and only those.
bool isStoryboardFile(const fs::path& name) {
  static const std::regex kPattern(
      "[0-9]{3,}-(target|question|create-failed|source|disk-prompt|copying|complete|error|"
      "esc-exit|screen)\\.(txt|json|png)");
  return std::regex_match(name.string(), kPattern);
}

}  // namespace

ScreenStoryboard::ScreenStoryboard(const std::string& directory, const Options& options,
                                   const Display& display)
    : directory_(directory),
      label_("--screens " + directory),
      options_(options),
      display_(display) {
  std::error_code error;
  fs::create_directory(directory_, error);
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
  if (!failure_.empty() || (last_ && *last_ == screen)) return;
  last_ = screen;
  char number[16];
  std::snprintf(number, sizeof number, "%03d-", ++written_);
  const std::string name = number + std::string(screenName(screenKind(screen))) + "." +
                           std::string(screenExtension(options_.screenFormat));
  try {
    OutputFile out((directory_ / name).string(), label_ + "/" + name);
    out.stream() << formatScreen(screen, options_, display_);
    failure_ = out.failure();
  } catch (const UsageError& error) {
    failure_ = error.what();
  }
}

}  // namespace host::command_line
