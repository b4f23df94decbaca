#include "pc/kernel/dos_name.h"

#include <algorithm>

#include "pc/cp437.h"
#include "pc/utf8.h"

namespace pc::kernel {

namespace {

// The upper half of the US file-name upper-case table: letters that have a
// capital in code page 437 take it, the others lose their accent.
constexpr std::array<std::uint8_t, 0x28> kUpperHigh = {
    0x80, 0x9A, 0x45, 0x41, 0x8E, 0x41, 0x8F, 0x80, 0x45, 0x45, 0x45, 0x49, 0x49, 0x49,
    0x8E, 0x8F, 0x90, 0x92, 0x92, 0x4F, 0x99, 0x4F, 0x55, 0x55, 0x59, 0x99, 0x9A, 0x9B,
    0x9C, 0x9D, 0x9E, 0x9F, 0x41, 0x49, 0x4F, 0x55, 0xA5, 0xA5, 0xA6, 0xA7};

}  // namespace

std::uint8_t dosUpper(std::uint8_t byte) {
  if (byte >= 'a' && byte <= 'z') return static_cast<std::uint8_t>(byte - 0x20);
  if (byte >= 0x80 && byte < 0x80 + kUpperHigh.size()) return kUpperHigh[byte - 0x80];
  return byte;
}

bool endsName(std::uint8_t byte) {
  if (byte < 0x20) return true;
  constexpr std::string_view kEnders = ".\"/\\[]:<|>+=;,";
  return kEnders.find(static_cast<char>(byte)) != std::string_view::npos;
}

bool isSeparator(std::uint8_t byte) {
  return byte == '\\' || byte == '/';
}
bool isWildcard(std::uint8_t byte) {
  return byte == '?' || byte == '*';
}

FcbName toFcb(std::string_view name) {
  FcbName fcb;
  fcb.fill(' ');
  if (name == "." || name == "..") {
    std::copy(name.begin(), name.end(), fcb.begin());
    return fcb;
  }
  const std::size_t dot = name.find('.');
  const std::string_view base = name.substr(0, dot);
  std::copy_n(base.begin(), std::min<std::size_t>(base.size(), 8), fcb.begin());
  if (dot != std::string_view::npos) {
    const std::string_view ext = name.substr(dot + 1);
    std::copy_n(ext.begin(), std::min<std::size_t>(ext.size(), 3), fcb.begin() + 8);
  }
  return fcb;
}

std::string fromFcb(const FcbName& fcb) {
  auto trimmed = [](const std::uint8_t* begin, const std::uint8_t* end) {
    while (end > begin && end[-1] == ' ') --end;
    return std::string(begin, end);
  };
  std::string name = trimmed(fcb.data(), fcb.data() + 8);
  const std::string ext = trimmed(fcb.data() + 8, fcb.data() + 11);
  if (!ext.empty()) name += "." + ext;
  return name;
}

bool fcbMatches(const FcbName& pattern, const FcbName& name) {
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] != '?' && pattern[i] != name[i]) return false;
  }
  return true;
}

std::optional<std::string> dosNameOfHost(std::string_view hostName) {
  std::string bytes;
  for (std::size_t i = 0; i < hostName.size();) {
    // Anything that is not well-formed UTF-8 is not a DOS name: an
    // overlong form would give a second host name to one DOS name.
    const std::optional<char32_t> decoded = decodeUtf8(hostName, i);
    if (!decoded) return std::nullopt;
    const char32_t code = *decoded;
    if (code < 0x20) return std::nullopt;
    const std::optional<std::uint8_t> byte = cp437::fromUnicode(code);
    if (!byte || *byte < 0x20 || isWildcard(*byte)) return std::nullopt;
    bytes += static_cast<char>(dosUpper(*byte));
  }
  const std::size_t dot = bytes.find('.');
  const std::size_t baseLength = dot == std::string::npos ? bytes.size() : dot;
  const std::size_t extLength = dot == std::string::npos ? 0 : bytes.size() - dot - 1;
  if (baseLength == 0 || baseLength > 8 || extLength > 3) return std::nullopt;
  if (dot != std::string::npos && extLength == 0) return std::nullopt;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (i != dot && endsName(static_cast<std::uint8_t>(bytes[i]))) return std::nullopt;
  }
  // DOS pads with blanks, so a blank at the end of a field could never be
  // named; nor could a name of blanks.
  if (bytes[baseLength - 1] == ' ' || (extLength > 0 && bytes.back() == ' ')) return std::nullopt;
  return bytes;
}

std::string hostNameOfDos(std::string_view dosName) {
  return cp437::toUtf8(dosName);
}

}  // namespace pc::kernel
