/*
 * Reads a key script's bytes from a file or standard input into a string, turning a system error
 * into a UsageError that names the path.
 */
#include "host/key_script_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string_view>

#include "host/key_script.h"
#include "host/usage_error.h"

namespace host {
namespace {

[[noreturn]] void refuse(const std::string& path, int error) {
  throw UsageError("--keys-file " + path + ": " + std::strerror(error));
}

}  // namespace

std::string readKeyScriptFile(const std::string& path) {
  const bool standardInput = path == "-";
  const int fd = standardInput ? STDIN_FILENO : ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) refuse(path, errno);
  struct stat info {};
  // Opening a directory for reading succeeds, so it has to be refused here by its type.
  if (::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
    if (!standardInput) ::close(fd);
    refuse(path, EISDIR);
  }
  std::string text;
  char chunk[16 * 1024];
  int error = 0;
  while (text.size() <= kMaxKeyScriptBytes) {
    const ssize_t got = ::read(fd, chunk, sizeof chunk);
    // A signal that interrupts the read is no error, so the read is tried again.
    if (got < 0 && errno == EINTR) continue;
    // Kept aside because the close below may change errno.
    if (got < 0) error = errno;
    if (got <= 0) break;
    text.append(chunk, static_cast<std::size_t>(got));
  }
  // Standard input was not opened here, so it is left open.
  if (!standardInput) ::close(fd);
  if (error != 0) refuse(path, error);
  // Some editors begin a UTF-8 file with a byte-order mark; it says how the
  // file is written, it is not a key.
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  if (text.starts_with(kByteOrderMark)) text.erase(0, kByteOrderMark.size());
  return text;
}

}  // namespace host
