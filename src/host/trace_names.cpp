/*
 * Turns the registers and buffers of a software interrupt into the short texts of a trace line.
 * passedDetails and answeredDetails choose by interrupt number and the function in AH, cut the
 * DS:DX buffer down to the part that counts, and leave it to shownBytes to quote it or write it as
 * hex. Nothing is kept between calls.
 */
#include "host/trace_names.h"

#include <algorithm>
#include <cstdio>
#include <span>

#include "pc/requests.h"

namespace host::trace {
namespace {

using Bytes = std::span<const std::uint8_t>;

bool isText(std::uint8_t byte) {
  return (byte >= 0x20 && byte < 0x7F) || byte == '\r' || byte == '\n' || byte == '\t';
}

Bytes span(const pc::Registers& r) {
  return Bytes(r.dsDx.data(), r.dsDx.size());
}

// Clamped because asking a span for more bytes than it has is undefined behaviour.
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
  // The quote and the backslash take the hex form too, so the quoted result stays unambiguous: 'A'
  // but '\x27'.
  if (byte >= 0x20 && byte < 0x7F && byte != '\'' && byte != '\\') {
    std::snprintf(text, sizeof text, "'%c'", byte);
  } else {
    std::snprintf(text, sizeof text, "'\\x%02X'", byte);
  }
  return text;
}

bool namesAFile(std::uint8_t function) {
  const pc::DosFunction* dos = pc::FindDosFunction(function);
  return dos && dos->takes == pc::DosName::inDsDx;
}

}  // namespace

std::string shownBytes(Bytes bytes, std::size_t limit) {
  const Bytes shown = first(bytes, limit);
  std::string out;
  // Only the bytes shown decide between text and hex, so a binary byte past the limit does not
  // matter. An empty span passes the test and comes out as a pair of quotes.
  if (std::all_of(shown.begin(), shown.end(), isText)) {
    out = "\"";
    for (std::uint8_t byte : shown) {
      char escaped[8];
      if (byte == '"' || byte == '\\') {
        out += '\\';
        // isText lets only CR, LF and tab through below 0x20; escaping them keeps the result on
        // one line.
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
  // The total is that of the span handed in: 200 bytes with a limit of 80 end in "... (200
  // bytes)".
  if (shown.size() < bytes.size()) out += "... (" + std::to_string(bytes.size()) + " bytes)";
  return out;
}

std::string_view requestName(std::uint8_t number, const pc::Registers& in) {
  const std::string_view name = pc::RequestName(number, in.ah());
  return name.empty() ? "unknown" : name;
}

std::string passedDetails(std::uint8_t number, const pc::Registers& in) {
  namespace video = pc::video_fn;
  namespace fn = pc::dos_fn;
  const std::uint8_t function = in.ah();
  // Tested before the DS:DX check below, because these functions pass their character in AL and
  // need no buffer.
  if (number == pc::interrupt::video &&
      (function == video::writeCharacterAndAttribute || function == video::writeCharacter ||
       function == video::teletype)) {
    return "char " + character(in.al());
  }
  if (number != pc::interrupt::dos || in.dsDx.empty()) return {};
  if (namesAFile(function)) return "name " + shownBytes(upTo(span(in), 0), 80);
  if (function == fn::displayString) return "text " + shownBytes(upTo(span(in), '$'), 80);
  // CX is the length the caller asked to write; a CX larger than the buffer is cut to the buffer.
  if (function == fn::write) return "data " + shownBytes(first(span(in), in.cx), 48);
  if (function == fn::setTransferArea) {
    return "area of " + std::to_string(in.dsDx.size()) + " bytes";
  }
  return {};
}

std::string answeredDetails(std::uint8_t number, const pc::Registers& in,
                            const pc::Registers& out) {
  namespace keys = pc::keyboard_fn;
  namespace fn = pc::dos_fn;
  // Taken from the registers going in, since the answer may reuse AH: a read returns its byte
  // count in AX.
  const std::uint8_t function = in.ah();
  if (number == pc::interrupt::keyboard &&
      (function == keys::readKey || function == keys::readExtendedKey)) {
    return "key " + character(out.al());
  }
  // With carry set, AX holds an error code and not a count, so the buffer is not described.
  if (number != pc::interrupt::dos || out.carry || out.dsDx.empty()) return {};
  if (function == fn::read) return "data " + shownBytes(first(span(out), out.ax), 48);
  if (function == fn::currentDirectory) {
    return "directory " + shownBytes(upTo(span(out), 0), 80);
  }
  return {};
}

}  // namespace host::trace
