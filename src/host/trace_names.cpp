#include "host/trace_names.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <span>
#include <utility>

namespace host::trace {
namespace {

using Bytes = std::span<const std::uint8_t>;

const std::map<std::pair<int, int>, std::string_view>& names() {
  static const std::map<std::pair<int, int>, std::string_view> table = {
      {{0x10, 0x00}, "set video mode"},
      {{0x10, 0x01}, "set cursor shape"},
      {{0x10, 0x02}, "set cursor position"},
      {{0x10, 0x03}, "read cursor"},
      {{0x10, 0x05}, "select page"},
      {{0x10, 0x06}, "scroll up"},
      {{0x10, 0x07}, "scroll down"},
      {{0x10, 0x08}, "read character"},
      {{0x10, 0x09}, "write character and attribute"},
      {{0x10, 0x0A}, "write character"},
      {{0x10, 0x0E}, "teletype"},
      {{0x10, 0x0F}, "get video mode"},
      {{0x10, 0x12}, "alternate select"},
      {{0x10, 0x1A}, "display combination"},
      {{0x16, 0x00}, "read key"},
      {{0x16, 0x01}, "key waiting"},
      {{0x16, 0x02}, "shift flags"},
      {{0x16, 0x10}, "read extended key"},
      {{0x16, 0x11}, "extended key waiting"},
      {{0x21, 0x02}, "display character"},
      {{0x21, 0x06}, "direct console"},
      {{0x21, 0x09}, "display string"},
      {{0x21, 0x0E}, "select drive"},
      {{0x21, 0x19}, "current drive"},
      {{0x21, 0x1A}, "set transfer area"},
      {{0x21, 0x25}, "set vector"},
      {{0x21, 0x2A}, "get date"},
      {{0x21, 0x2C}, "get time"},
      {{0x21, 0x30}, "DOS version"},
      {{0x21, 0x35}, "get vector"},
      {{0x21, 0x36}, "disk free space"},
      {{0x21, 0x39}, "make directory"},
      {{0x21, 0x3A}, "remove directory"},
      {{0x21, 0x3B}, "change directory"},
      {{0x21, 0x3C}, "create file"},
      {{0x21, 0x3D}, "open file"},
      {{0x21, 0x3E}, "close"},
      {{0x21, 0x3F}, "read"},
      {{0x21, 0x40}, "write"},
      {{0x21, 0x41}, "delete file"},
      {{0x21, 0x42}, "seek"},
      {{0x21, 0x43}, "file attributes"},
      {{0x21, 0x47}, "current directory"},
      {{0x21, 0x4C}, "terminate"},
      {{0x21, 0x4E}, "find first"},
      {{0x21, 0x4F}, "find next"},
      {{0x21, 0x56}, "rename"},
      {{0x21, 0x57}, "file date and time"},
      {{0x21, 0x59}, "extended error"},
  };
  return table;
}

bool isText(std::uint8_t byte) {
  return (byte >= 0x20 && byte < 0x7F) || byte == '\r' || byte == '\n' || byte == '\t';
}

Bytes span(const pc::Registers& r) {
  return Bytes(r.dsDx.data(), r.dsDx.size());
}

Bytes first(Bytes bytes, std::size_t count) {
  return bytes.first(std::min(count, bytes.size()));
}

// The text up to a terminator, or the whole span when it has none.
Bytes upTo(Bytes bytes, std::uint8_t terminator) {
  const auto end = std::find(bytes.begin(), bytes.end(), terminator);
  return bytes.first(static_cast<std::size_t>(end - bytes.begin()));
}

std::string character(std::uint8_t byte) {
  char text[16];
  if (byte >= 0x20 && byte < 0x7F && byte != '\'' && byte != '\\') {
    std::snprintf(text, sizeof text, "'%c'", byte);
  } else {
    std::snprintf(text, sizeof text, "'\\x%02X'", byte);
  }
  return text;
}

bool namesAFile(std::uint8_t function) {
  switch (function) {
    case 0x39:
    case 0x3A:
    case 0x3B:
    case 0x3C:
    case 0x3D:
    case 0x41:
    case 0x43:
    case 0x4E:
    case 0x56:
    case 0x5B:
      return true;
    default:
      return false;
  }
}

}  // namespace

std::string shownBytes(Bytes bytes, std::size_t limit) {
  const Bytes shown = first(bytes, limit);
  std::string out;
  if (std::all_of(shown.begin(), shown.end(), isText)) {
    out = "\"";
    for (std::uint8_t byte : shown) {
      char escaped[8];
      if (byte == '"' || byte == '\\') {
        out += '\\';
        out += static_cast<char>(byte);
      } else if (byte < 0x20) {
        std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
        out += escaped;
      } else {
        out += static_cast<char>(byte);
      }
    }
    out += "\"";
  } else {
    out = "hex";
    for (std::uint8_t byte : shown) {
      char hex[4];
      std::snprintf(hex, sizeof hex, " %02X", byte);
      out += hex;
    }
  }
  if (shown.size() < bytes.size()) out += "... (" + std::to_string(bytes.size()) + " bytes)";
  return out;
}

std::string_view requestName(std::uint8_t number, const pc::Registers& in) {
  if (number == 0x24) return "critical error";
  if (number == 0x08) return "timer tick";
  if (number == 0x1C) return "user timer tick";
  const auto found = names().find({number, in.ah()});
  return found == names().end() ? "unknown" : found->second;
}

std::string passedDetails(std::uint8_t number, const pc::Registers& in) {
  const std::uint8_t function = in.ah();
  if (number == 0x10 && (function == 0x09 || function == 0x0A || function == 0x0E)) {
    return "char " + character(in.al());
  }
  if (number != 0x21 || in.dsDx.empty()) return {};
  if (namesAFile(function)) return "name " + shownBytes(upTo(span(in), 0), 80);
  if (function == 0x09) return "text " + shownBytes(upTo(span(in), '$'), 80);
  if (function == 0x40) return "data " + shownBytes(first(span(in), in.cx), 48);
  if (function == 0x1A) return "area of " + std::to_string(in.dsDx.size()) + " bytes";
  return {};
}

std::string answeredDetails(std::uint8_t number, const pc::Registers& in,
                            const pc::Registers& out) {
  const std::uint8_t function = in.ah();
  if (number == 0x16 && (function == 0x00 || function == 0x10)) {
    return "key " + character(out.al());
  }
  if (number != 0x21 || out.carry || out.dsDx.empty()) return {};
  if (function == 0x3F) return "data " + shownBytes(first(span(out), out.ax), 48);
  if (function == 0x47) return "directory " + shownBytes(upTo(span(out), 0), 80);
  return {};
}

}  // namespace host::trace
