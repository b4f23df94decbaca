#include "pc/kernel/path_resolver.h"

#include <algorithm>

#include "pc/kernel/dos_errors.h"
#include "pc/kernel/dos_name.h"

namespace pc::kernel {

namespace {

class Reader {
 public:
  explicit Reader(std::span<const std::uint8_t> name) : name_(name) {}

  bool atEnd() const { return pos_ >= name_.size(); }
  std::uint8_t peek() const { return atEnd() ? 0 : name_[pos_]; }
  void skip() { ++pos_; }
  bool skipSeparators() {
    const std::size_t start = pos_;
    while (!atEnd() && isSeparator(peek())) skip();
    return pos_ != start;
  }
  // DOS reports a bad component as file not found when it is the last one
  // and as path not found when a separator follows somewhere.
  std::uint16_t errorHere() const {
    const auto rest = name_.subspan(std::min(pos_, name_.size()));
    return std::any_of(rest.begin(), rest.end(), isSeparator) ? error::pathNotFound
                                                              : error::fileNotFound;
  }

 private:
  std::span<const std::uint8_t> name_;
  std::size_t pos_ = 0;
};

// Reads one field of a component (base or extension) up to `width` bytes;
// a "*" fills the rest of the field with "?", and whatever else the field
// holds beyond its width or after the "*" is dropped.
std::string readField(Reader& reader, std::size_t width) {
  std::string field;
  bool star = false;
  while (!reader.atEnd() && !isSeparator(reader.peek()) && !endsName(reader.peek())) {
    const std::uint8_t byte = dosUpper(reader.peek());
    reader.skip();
    if (star || field.size() >= width) continue;
    if (byte == '*') {
      field.append(width - field.size(), '?');
      star = true;
    } else {
      field += static_cast<char>(byte);
    }
  }
  while (!field.empty() && field.back() == ' ') field.pop_back();
  return field;
}

// One component: ".", "..", or an 8.3 name. Empty on a malformed component.
std::string readComponent(Reader& reader) {
  if (reader.peek() == '.') {
    std::string dots;
    while (reader.peek() == '.') {
      dots += '.';
      reader.skip();
    }
    return dots.size() <= 2 ? dots : std::string();
  }
  std::string name = readField(reader, 8);
  if (name.empty()) return {};
  if (reader.peek() == '.') {
    reader.skip();
    const std::string ext = readField(reader, 3);
    if (!ext.empty()) name += "." + ext;
  }
  return name;
}

}  // namespace

std::size_t canonicalLength(const Path& path) {
  std::size_t length = 3;
  for (const std::string& component : path) length += component.size() + 1;
  return path.empty() ? length : length - 1;
}

ResolvedPath ResolvePath(std::span<const std::uint8_t> name, std::uint8_t currentDrive,
                         const std::array<Path, 26>& currentDirectories, Wildcards wildcards) {
  ResolvedPath result;
  Reader reader(name);
  if (name.empty()) {
    result.error = error::fileNotFound;
    return result;
  }
  if (name.size() > kMaxNameBytes) {
    result.error = reader.errorHere();
    return result;
  }
  result.drive = currentDrive % 26;
  if (name.size() >= 2 && name[1] == ':') {
    const std::uint8_t letter = dosUpper(name[0]);
    if (letter < 'A' || letter > 'Z') {
      result.error = error::pathNotFound;
      return result;
    }
    result.drive = static_cast<std::uint8_t>(letter - 'A');
    reader.skip();
    reader.skip();
  }
  if (!reader.skipSeparators()) result.path = currentDirectories[result.drive];

  while (!reader.atEnd()) {
    std::string component = readComponent(reader);
    // The code of a bad component counts the separators after it, so it
    // is taken before they are skipped.
    const std::uint16_t badComponent = reader.errorHere();
    const bool separated = reader.skipSeparators();
    if (component.empty() || (!separated && !reader.atEnd())) {
      result.error = badComponent;
      return result;
    }
    const bool last = reader.atEnd();
    const bool wild =
        std::any_of(component.begin(), component.end(), [](char c) { return c == '?'; });
    if (wild && (separated || wildcards != Wildcards::allowed)) {
      const bool asFileNotFound = !separated && wildcards == Wildcards::refusedAsFileNotFound;
      result.error = asFileNotFound ? error::fileNotFound : error::pathNotFound;
      return result;
    }
    if (component == ".") {
      // Stays where it is.
    } else if (component == "..") {
      if (result.path.empty()) {
        result.error = error::pathNotFound;
        return result;
      }
      result.path.pop_back();
    } else {
      // A device is only ever the last name; DOS has no directory of its name.
      result.device = wild ? std::nullopt : deviceNamed(component);
      if (result.device && (separated || !last)) {
        result.error = error::pathNotFound;
        return result;
      }
      result.path.push_back(std::move(component));
      result.wildcard = wild;
    }
    if (last) result.trailingSeparator = separated && !result.path.empty();
    if (canonicalLength(result.path) + 1 > kMaxCanonicalBytes) {
      result.error = reader.errorHere();
      return result;
    }
  }
  return result;
}

}  // namespace pc::kernel
