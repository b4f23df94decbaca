#include "host/output_file.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <streambuf>

#include "host/signals/interrupted.h"
#include "host/signals/signals.h"
#include "host/usage_error.h"

namespace host {
namespace {

// How long an output that takes nothing (a pipe or FIFO whose reader has
// stopped reading) is waited for once a signal has asked the run to end.
constexpr int kPatienceAtTheEndMs = 1000;

// Whether the descriptor takes output within that time. A file always does;
// a full pipe whose reader has stopped would otherwise hold the program in
// write() for ever, deaf to the signal that asked it to end.
bool takesOutputSoon(int fd) {
  pollfd out{fd, POLLOUT, 0};
  const int ready = ::poll(&out, 1, kPatienceAtTheEndMs);
  // Ready, or a failure of poll that the write will tell; not a wait cut
  // short by yet another signal.
  return ready > 0 || (ready < 0 && errno != EINTR);
}

}  // namespace

// A stream buffer over a descriptor that writes with write(2) itself, so the
// reason of a failure is known; after one, later output is dropped.
class OutputFile::Buffer final : public std::streambuf {
 public:
  Buffer(int fd, bool owned) : fd_(fd), owned_(owned) { setp(data_.begin(), data_.end()); }
  ~Buffer() override { close(); }

  // Writes what is buffered and closes the file (a failure of close(2) is
  // a failure of the output too); gives the errno of the first failure.
  int close() {
    drain();
    if (fd_ >= 0 && owned_ && ::close(fd_) != 0 && error_ == 0) error_ = errno;
    fd_ = -1;
    return error_;
  }

 protected:
  int_type overflow(int_type c) override {
    if (!drain()) return traits_type::eof();
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
      *pptr() = traits_type::to_char_type(c);
      pbump(1);
    }
    return traits_type::not_eof(c);
  }

  int sync() override { return drain() ? 0 : -1; }

 private:
  bool drain() {
    const char* at = pbase();
    const char* end = pptr();
    if (fd_ < 0 && at < end && error_ == 0) error_ = EBADF;  // written after close()
    while (fd_ >= 0 && error_ == 0 && at < end) {
      if (signals::termination() != 0 && !takesOutputSoon(fd_)) {
        error_ = EINTR;
        break;
      }
      const ssize_t written = ::write(fd_, at, static_cast<std::size_t>(end - at));
      if (written < 0 && errno == EINTR) continue;
      if (written <= 0) {
        error_ = written < 0 ? errno : EIO;
        break;
      }
      at += written;
    }
    setp(data_.begin(), data_.end());
    return error_ == 0;
  }

  int fd_;
  bool owned_;
  int error_ = 0;
  std::array<char, 64 * 1024> data_{};
};

OutputFile::OutputFile(int fd, bool owned, std::string label)
    : buffer_(std::make_unique<Buffer>(fd, owned)),
      stream_(buffer_.get()),
      label_(std::move(label)) {}

namespace {

int openForWriting(const std::string& path, const std::string& label) {
  if (path == "-") return STDOUT_FILENO;
  while (true) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd >= 0) return fd;
    if (errno != EINTR) throw UsageError(label + ": " + std::strerror(errno));
    // A FIFO waits for its reader, and every watched signal cuts the wait
    // short: one that asks the run to end ends it here; another (a resize)
    // is waited through.
    if (const int signal = signals::takeTermination()) {
      throw signals::Interrupted{signal};
    }
  }
}

}  // namespace

OutputFile::OutputFile(const std::string& path, std::string label)
    : OutputFile(openForWriting(path, label), path != "-", label) {}

OutputFile::~OutputFile() = default;

std::unique_ptr<OutputFile> OutputFile::standardOutput() {
  return std::unique_ptr<OutputFile>(new OutputFile(STDOUT_FILENO, false, "standard output"));
}

std::unique_ptr<OutputFile> OutputFile::adopt(int fd, std::string label) {
  return std::unique_ptr<OutputFile>(new OutputFile(fd, true, std::move(label)));
}

std::string OutputFile::failure() {
  stream_.flush();
  const int error = buffer_->close();
  return error == 0 ? std::string() : label_ + ": " + std::strerror(error);
}

}  // namespace host
