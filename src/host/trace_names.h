#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "pc/registers.h"

namespace host::trace {

// What a request asks for, in a few words ("open file", "write character").
std::string_view requestName(std::uint8_t number, const pc::Registers& in);

// What a request passes beyond its registers, as text: the name it opens,
// the data it writes, the character it draws. Empty when there is nothing.
// Read while the request is made, since its buffers may be gone by the time
// a request that never returns is written.
std::string passedDetails(std::uint8_t number, const pc::Registers& in);

// What the answer gives beyond its registers: the data read, the key typed,
// the name a search found.
std::string answeredDetails(std::uint8_t number, const pc::Registers& in, const pc::Registers& out);

// Bytes as a quoted text with escapes, or as hex when they are not text.
// At most `limit` bytes are shown; the total length follows when cut.
std::string shownBytes(std::span<const std::uint8_t> bytes, std::size_t limit);

}  // namespace host::trace
