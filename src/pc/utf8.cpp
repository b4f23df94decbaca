#include "pc/utf8.h"

#include <cstdint>

namespace pc {
namespace {

// The lead byte's sequence length, the bits it carries and the range its
// second byte must lie in: the narrower ranges after E0h, EDh, F0h and F4h
// are what keeps overlong forms, surrogates and values above 10FFFFh out.
struct Lead {
  std::size_t length = 0;
  char32_t bits = 0;
  std::uint8_t secondLow = 0x80;
  std::uint8_t secondHigh = 0xBF;
};

std::optional<Lead> leadOf(std::uint8_t byte) {
  if (byte >= 0xC2 && byte <= 0xDF) return Lead{2, byte & 0x1Fu};
  if (byte == 0xE0) return Lead{3, byte & 0x0Fu, 0xA0, 0xBF};
  if (byte == 0xED) return Lead{3, byte & 0x0Fu, 0x80, 0x9F};
  if (byte >= 0xE1 && byte <= 0xEF) return Lead{3, byte & 0x0Fu};
  if (byte == 0xF0) return Lead{4, byte & 0x07u, 0x90, 0xBF};
  if (byte == 0xF4) return Lead{4, byte & 0x07u, 0x80, 0x8F};
  if (byte >= 0xF1 && byte <= 0xF3) return Lead{4, byte & 0x07u};
  return std::nullopt;
}

}  // namespace

Utf8Sequence readUtf8(std::string_view bytes) {
  using Kind = Utf8Sequence::Kind;
  if (bytes.empty()) return Utf8Sequence{Kind::incomplete, 0, 0};
  const auto first = static_cast<std::uint8_t>(bytes[0]);
  if (first < 0x80) return Utf8Sequence{Kind::codePoint, first, 1};
  const std::optional<Lead> lead = leadOf(first);
  if (!lead) return Utf8Sequence{Kind::malformed, 0, 1};
  char32_t value = lead->bits;
  for (std::size_t at = 1; at < lead->length; ++at) {
    if (at == bytes.size()) return Utf8Sequence{Kind::incomplete, 0, at};
    const auto byte = static_cast<std::uint8_t>(bytes[at]);
    const std::uint8_t low = at == 1 ? lead->secondLow : 0x80;
    const std::uint8_t high = at == 1 ? lead->secondHigh : 0xBF;
    if (byte < low || byte > high) return Utf8Sequence{Kind::malformed, 0, at};
    value = (value << 6) | (byte & 0x3Fu);
  }
  return Utf8Sequence{Kind::codePoint, value, lead->length};
}

std::optional<char32_t> decodeUtf8(std::string_view text, std::size_t& at) {
  const Utf8Sequence sequence = readUtf8(text.substr(at));
  if (sequence.kind != Utf8Sequence::Kind::codePoint) return std::nullopt;
  at += sequence.length;
  return sequence.codePoint;
}

}  // namespace pc
