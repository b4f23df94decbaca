#pragma once

#include <string>

namespace flow {

// The error text centred in ErrorTextWidth columns: the same number of blanks
// on both sides, half of the room left over rounded to the even neighbour,
// so the line is one shorter or longer than the width when the room is odd.
std::string MakeErrorLine(const std::string& text);

}  // namespace flow
