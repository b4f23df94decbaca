#pragma once

#include <cstddef>

namespace dos {

// Offsets in the 43-byte record that find first and find next fill in.
namespace search_record {
inline constexpr std::size_t kAttribute = 21;
inline constexpr std::size_t kName = 30;
}  // namespace search_record

}  // namespace dos
