/*
 * Gives the contents and the file name extension of a screen dump, by two switches over
 * ScreenFormat that have to agree.
 */
#include "host/command_line/screen_format.h"

#include "host/png/screen_picture.h"
#include "host/screen_dump.h"

namespace host::command_line {

std::string formatScreen(const pc::bios::ScreenSnapshot& screen, const Options& options,
                         const Display& display) {
  switch (options.screenFormat) {
    case ScreenFormat::Json:
      return formatScreenJson(screen);
    case ScreenFormat::Png:
      return png::screenPng(screen, display.look, options.picture);
    // Text leaves the switch for the final return, and with no default label a compiler can warn
    // when a new format is not handled.
    case ScreenFormat::Text:
      break;
  }
  return formatScreenText(screen);
}

std::string_view screenExtension(ScreenFormat format) {
  switch (format) {
    case ScreenFormat::Json:
      return "json";
    case ScreenFormat::Png:
      return "png";
    case ScreenFormat::Text:
      break;
  }
  return "txt";
}

}  // namespace host::command_line
