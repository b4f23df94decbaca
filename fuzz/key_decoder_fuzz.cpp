// Whatever a terminal sends, in whatever pieces and with whatever pauses,
// the decoder turns into keys without crashing, and once the input falls
// quiet for the Esc delay it holds nothing back.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "host/terminal/key_decoder.h"

namespace {

void drain(host::terminal::KeyDecoder& decoder) {
  // Each byte fed makes at most one key, so this ends.
  while (decoder.next()) {
  }
}

// The input is a run of chunks: a length byte, a pause byte (in
// milliseconds), then that many bytes of terminal output.
void decodeAll(host::terminal::KeyDecoder& decoder, const std::uint8_t* data, std::size_t size) {
  std::size_t at = 0;
  while (at + 2 <= size) {
    const std::size_t length = data[at];
    const auto pause = std::chrono::milliseconds(data[at + 1] % 64);
    at += 2;
    const std::size_t take = length < size - at ? length : size - at;
    decoder.feed(std::string_view(reinterpret_cast<const char*>(data + at), take));
    at += take;
    drain(decoder);
    if (decoder.holding() && decoder.timeLeft().count() < 0) __builtin_trap();
    decoder.wait(pause);
    drain(decoder);
  }
  decoder.wait(host::terminal::KeyDecoder::kEscapeDelay);
  drain(decoder);
  if (decoder.holding()) __builtin_trap();
}

}  // namespace

// Each input goes through a decoder of UTF-8 and one of a single-byte set.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  host::terminal::KeyDecoder utf8;
  decodeAll(utf8, data, size);
  host::terminal::KeyDecoder::HighBytes latin1{};
  for (int byte = 0x80; byte <= 0xFF; ++byte) latin1[byte - 0x80] = static_cast<char32_t>(byte);
  host::terminal::KeyDecoder singleByte({}, host::terminal::KeyDecoder::kEscapeDelay, latin1);
  decodeAll(singleByte, data, size);
  return 0;
}
