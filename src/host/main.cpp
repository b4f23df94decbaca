#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "host/drive_unusable.h"
#include "host/options.h"
#include "host/run.h"
#include "host/terminal/interrupted.h"
#include "host/terminal/terminal_unavailable.h"
#include "host/usage_error.h"
#include "host/version.h"

namespace {

int complain(const std::string& message, int status) {
  std::cerr << "fk3-install: " << message << "\n";
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    const host::Options options =
        host::parseOptions(std::vector<std::string>(argv + 1, argv + argc));
    if (options.help) {
      std::cout << host::usageText();
      return 0;
    }
    if (options.version) {
      std::cout << host::versionText();
      return 0;
    }
    return host::runInstaller(options);
  } catch (const host::UsageError& error) {
    return complain(std::string(error.what()) + " (see fk3-install --help)", 64);
  } catch (const host::terminal::TerminalUnavailable& error) {
    return complain(error.what(), 64);
  } catch (const host::terminal::Interrupted& interrupted) {
    return interrupted.exitStatus();  // before the program had started
  } catch (const host::DriveUnusable& error) {
    return complain(error.what(), 66);
  } catch (const std::exception& error) {
    return complain(std::string("internal error: ") + error.what(), 70);
  } catch (...) {
    return complain("internal error", 70);
  }
}
