// The tightest copy a program in user space makes: each file read and
// written through one 64 KiB buffer, nothing else. With --fallocate it first
// reserves each target file's whole length, as a copier that knows the size
// can. The installation into a directory is measured against it; the anchor
// uses nothing of the C++ library, so it starts as fast as a C program.
//   bench_copy_loop [--fallocate] TARGET_DIRECTORY FILE...
// TARGET_DIRECTORY is made; each FILE goes into it under its own name.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

constexpr size_t kBlock = 64 << 10;
char block[kBlock];

const char* baseName(const char* path) {
  const char* slash = std::strrchr(path, '/');
  return slash ? slash + 1 : path;
}

bool writeAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

bool copy(const char* from, int targetDirectory, bool reserve) {
  const int in = ::open(from, O_RDONLY | O_CLOEXEC);
  if (in < 0) return false;
  const int out =
      ::openat(targetDirectory, baseName(from), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  bool good = out >= 0;
  struct stat status;
  if (good && reserve && ::fstat(in, &status) == 0 && status.st_size > 0) {
    good = ::fallocate(out, 0, 0, status.st_size) == 0;
  }
  while (good) {
    const ssize_t n = ::read(in, block, kBlock);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      good = n == 0;
      break;
    }
    good = writeAll(out, block, static_cast<size_t>(n));
  }
  ::close(in);
  if (out >= 0 && ::close(out) != 0) good = false;
  return good;
}

}  // namespace

int main(int argc, char** argv) {
  int first = 1;
  const bool reserve = argc > 1 && std::strcmp(argv[1], "--fallocate") == 0;
  if (reserve) ++first;
  if (argc - first < 1) {
    std::fputs("usage: bench_copy_loop [--fallocate] TARGET_DIRECTORY FILE...\n", stderr);
    return 64;
  }
  const char* target = argv[first];
  if (::mkdir(target, 0755) != 0 && errno != EEXIST) {
    std::perror(target);
    return 1;
  }
  const int directory = ::open(target, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (directory < 0) {
    std::perror(target);
    return 1;
  }
  for (int i = first + 1; i < argc; ++i) {
    if (!copy(argv[i], directory, reserve)) {
      std::perror(argv[i]);
      return 1;
    }
  }
  return 0;
}
