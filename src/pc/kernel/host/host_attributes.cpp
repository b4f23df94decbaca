/*
 * Combines an entry's mode bits with a short text kept in an extended attribute to give its DOS
 * attributes, and writes that text back. Both lookups, by path and by descriptor, hand the raw
 * text and its length to attributesOf(), so a failed host call simply arrives as a negative
 * length. The same mask applies on reading and storing, which keeps read-only and directory out of
 * the text.
 */
#include "pc/kernel/host/host_attributes.h"

#include <sys/xattr.h>

#include <cstdio>
#include <cstdlib>

#include "pc/kernel/drive.h"

namespace pc::kernel {

namespace {

constexpr const char* kXattr = "user.DOSATTRIB";
constexpr std::uint8_t kStored = attr::hidden | attr::system | attr::archive;

std::optional<std::uint8_t> parse(const char* text, ssize_t length) {
  if (length <= 0) return std::nullopt;
  // The host returns the value without a terminating zero, which strtoul needs, so it is copied
  // into a string first.
  const std::string value(text, static_cast<std::size_t>(length));
  char* end = nullptr;
  const unsigned long bits = std::strtoul(value.c_str(), &end, 0);
  if (end == value.c_str()) return std::nullopt;
  // "0x21" yields 0x20: the read-only bit in the text is dropped, because the mode decides it.
  return static_cast<std::uint8_t>(bits & kStored);
}

std::string format(std::uint8_t attributes) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%x", attributes & kStored);
  return text;
}

}  // namespace

namespace {

// What the mode says, and what the stored text of `length` bytes says; a
// length below 0 means that the entry has none.
std::uint8_t attributesOf(const struct stat& info, const char* text, ssize_t length) {
  const bool directory = S_ISDIR(info.st_mode);
  std::uint8_t attributes = directory ? attr::directory : 0;
  if ((info.st_mode & S_IWUSR) == 0) attributes |= attr::readOnly;
  // A stored value of 0 still counts as stored, so a file whose archive bit was cleared does not
  // get it back from the default below.
  if (const std::optional<std::uint8_t> stored = parse(text, length)) {
    attributes |= *stored;
  } else if (!directory) {
    attributes |= attr::archive;
  }
  return attributes;
}

}  // namespace

std::uint8_t hostAttributes(const std::string& procPath, const struct stat& info) {
  // A value longer than this buffer makes the host call fail, and the entry is then treated as
  // having nothing stored.
  char text[64];
  return attributesOf(info, text, ::lgetxattr(procPath.c_str(), kXattr, text, sizeof text));
}

std::uint8_t hostAttributes(int fd, const struct stat& info) {
  char text[64];
  return attributesOf(info, text, ::fgetxattr(fd, kXattr, text, sizeof text));
}

void storeXattrAttributes(const std::string& procPath, std::uint8_t attributes) {
  const std::string text = format(attributes);
  ::lsetxattr(procPath.c_str(), kXattr, text.data(), text.size(), 0);
}

void storeXattrAttributes(int fd, std::uint8_t attributes) {
  const std::string text = format(attributes);
  ::fsetxattr(fd, kXattr, text.data(), text.size(), 0);
}

void markArchived(int fd) {
  char text[64];
  const ssize_t length = ::fgetxattr(fd, kXattr, text, sizeof text);
  const std::optional<std::uint8_t> stored = parse(text, length);
  // Without the attribute a file counts as archived already.
  if (!stored || (*stored & attr::archive)) return;
  // Hidden and system are carried over from the stored value, since storing replaces the whole
  // text.
  storeXattrAttributes(fd, static_cast<std::uint8_t>(*stored | attr::archive));
}

}  // namespace pc::kernel
