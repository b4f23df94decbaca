#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <exception>
#include <string>
#include <vector>

#include "host/command_line/run.h"
#include "host/ending.h"
#include "host/exit_status.h"
#include "host/options.h"
#include "host/output_file.h"
#include "host/printable.h"
#include "host/terminal/terminal_unavailable.h"
#include "host/version.h"

namespace {

int complain(const std::string& message, host::ExitStatus status) {
  host::complain(message);
  return host::exitCode(status);
}

// A descriptor 0 to 2 closed by whoever started the program would be taken
// by the first file the program opens, and a message for standard error
// would land in a screen dump or a trace. /dev/null holds their places.
void holdStandardDescriptors() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    const int opened = ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
    // open gives the lowest free descriptor, which is this one; should it
    // not, nothing better can be done than to go on.
    if (opened > 2) ::close(opened);
  }
}

// --help and --version: text on standard output, which may be a full disk
// like any other output.
int print(const std::string& text) {
  const auto out = host::OutputFile::standardOutput();
  out->stream() << text;
  const std::string failure = out->failure();
  return failure.empty() ? 0 : complain(failure, host::ExitStatus::OutputLost);
}

}  // namespace

int main(int argc, char** argv) {
  holdStandardDescriptors();
  try {
    const host::Options options =
        host::parseOptions(std::vector<std::string>(argv + 1, argv + argc));
    if (options.help) return print(host::usageText());
    if (options.version) return print(host::versionText());
    return host::command_line::emulate(options);
  } catch (const host::terminal::TerminalUnavailable& error) {
    return complain(error.what(), host::ExitStatus::Usage);
  } catch (...) {
    const host::Ending ending = host::failedEnding(std::current_exception());
    const bool usage = ending.status == host::exitCode(host::ExitStatus::Usage);
    if (usage) host::complain(ending.complaint + " (see fk3-install --help)");
    if (!usage && !ending.complaint.empty()) host::complain(ending.complaint);
    return ending.status;
  }
}
