#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/picture/picture.h"

namespace picture_test {

// A PNG file decoded by libpng into 8-bit RGB, for tests that look at what
// the program wrote rather than at the renderer's own buffers.
struct DecodedPng {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;

  host::picture::Rgb at(int x, int y) const {
    const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 3;
    return {rgb[i], rgb[i + 1], rgb[i + 2]};
  }
};

// Fails the calling test (and returns an empty picture) when libpng cannot
// read the bytes.
DecodedPng decodePng(const std::string& bytes);

}  // namespace picture_test
