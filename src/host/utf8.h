#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace host {

// Decodes the code point that starts at `at` and moves `at` past it. Nothing
// for a malformed, overlong or surrogate sequence; `at` is then unchanged.
std::optional<char32_t> decodeUtf8(std::string_view text, std::size_t& at);

}  // namespace host
