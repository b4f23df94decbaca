#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace pc {

// One UTF-8 sequence read from the start of some bytes, by the one rule of
// well-formed sequences: no overlong form, no surrogate, nothing above
// 10FFFFh. A byte that cannot continue the sequence ends it as malformed
// there, so a reader that passes over `length` bytes resumes at the first
// byte that may begin a sequence of its own.
struct Utf8Sequence {
  enum class Kind { codePoint, incomplete, malformed };
  Kind kind = Kind::malformed;
  char32_t codePoint = 0;
  // codePoint: the bytes of the sequence. malformed: the bytes to pass over,
  // at least 1. incomplete: the bytes there are, well-formed so far.
  std::size_t length = 0;
};

Utf8Sequence readUtf8(std::string_view bytes);

// Decodes the code point that starts at `at` and moves `at` past it. Nothing
// for a malformed, overlong, surrogate or cut-off sequence; `at` is then
// unchanged.
std::optional<char32_t> decodeUtf8(std::string_view text, std::size_t& at);

}  // namespace pc
