#include "in_process.h"

#include <exception>
#include <iostream>
#include <sstream>

#include "host/command_line/run.h"
#include "host/drive_unusable.h"
#include "host/options.h"
#include "host/usage_error.h"

namespace reliability {

InProcessRun runInProcess(const std::vector<std::string>& arguments) {
  InProcessRun result;
  std::ostringstream captured;
  std::streambuf* const saved = std::cerr.rdbuf(captured.rdbuf());
  try {
    result.status = host::command_line::emulate(host::parseOptions(arguments));
  } catch (const host::UsageError& error) {
    captured << error.what();
    result.status = 64;
  } catch (const host::DriveUnusable& error) {
    captured << error.what();
    result.status = 66;
  } catch (const std::exception& error) {
    captured << "internal error: " << error.what();
    result.status = 70;
  }
  std::cerr.rdbuf(saved);
  result.err = captured.str();
  return result;
}

std::string shellLine(const std::vector<std::string>& arguments) {
  std::string line = "fk3-install";
  for (const std::string& argument : arguments) {
    line += " '";
    for (char c : argument) line += c == '\'' ? std::string("'\\''") : std::string(1, c);
    line += "'";
  }
  return line;
}

}  // namespace reliability
