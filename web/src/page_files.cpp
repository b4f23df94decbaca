// The files the page hands the program and takes back from it, in the
// program's in-memory file system: the disk images in its drives, the
// directory that stands for drive C:, the installed files to download. The
// page reaches them only through these calls (the file system's own
// JavaScript interface is renamed away when the program's script is
// minified), and passes the bytes through one buffer in the program's
// memory.

#include <emscripten.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::vector<std::uint8_t> buffer;
std::string listing;

}  // namespace

extern "C" {

// Room for `size` bytes, which the page writes before fk3_put_file. The
// program's memory may have grown: the page takes its view of it afresh.
EMSCRIPTEN_KEEPALIVE std::uint8_t* fk3_buffer(std::size_t size) {
  buffer.resize(size);
  return buffer.data();
}

EMSCRIPTEN_KEEPALIVE std::uint8_t* fk3_buffer_data() {
  return buffer.data();
}

// Writes the buffer's first `size` bytes as a new file at `path` (its
// folder made if need be), in place of one there: a new file, not the old
// one rewritten, so that a drive sees a disk changed and a file the program
// still has open on the old one stays as it was. Says whether it could.
EMSCRIPTEN_KEEPALIVE int fk3_put_file(const char* path, std::size_t size, int readOnly) {
  const fs::path target(path);
  const fs::path written = target.string() + ".new";
  std::error_code error;
  fs::create_directories(target.parent_path(), error);
  {
    std::FILE* out = std::fopen(written.c_str(), "wb");
    if (out == nullptr) return 0;
    const bool complete = size == 0 || std::fwrite(buffer.data(), 1, size, out) == size;
    if (std::fclose(out) != 0 || !complete) return 0;
  }
  ::chmod(written.c_str(), readOnly != 0 ? 0444 : 0644);
  fs::rename(written, target, error);
  return error ? 0 : 1;
}

// Reads the file at `path` into the buffer; gives its size, or -1 when it
// cannot be read.
EMSCRIPTEN_KEEPALIVE int fk3_get_file(const char* path) {
  std::FILE* in = std::fopen(path, "rb");
  if (in == nullptr) return -1;
  buffer.clear();
  std::uint8_t block[65536];
  for (std::size_t got; (got = std::fread(block, 1, sizeof block, in)) > 0;) {
    buffer.insert(buffer.end(), block, block + got);
  }
  const bool failed = std::ferror(in) != 0;
  std::fclose(in);
  return failed ? -1 : static_cast<int>(buffer.size());
}

// Removes a file or a folder with all it holds; nothing there is no fault.
EMSCRIPTEN_KEEPALIVE void fk3_remove(const char* path) {
  std::error_code ignored;
  fs::remove_all(path, ignored);
}

EMSCRIPTEN_KEEPALIVE int fk3_make_directory(const char* path) {
  std::error_code error;
  fs::create_directories(path, error);
  return error ? 0 : 1;
}

// The names in a folder, one to a line, sorted; empty when there is none.
EMSCRIPTEN_KEEPALIVE const char* fk3_list(const char* path) {
  std::vector<std::string> names;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(path, error)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  listing.clear();
  for (const std::string& name : names) listing += name + "\n";
  return listing.c_str();
}

// A file's modification time in seconds since 1970, or -1.
EMSCRIPTEN_KEEPALIVE double fk3_modified(const char* path) {
  struct stat info {};
  if (::stat(path, &info) != 0) return -1;
  return static_cast<double>(info.st_mtime);
}

}  // extern "C"
