/*
 * Centres a message with equal padding on both sides; text that fills or exceeds the width comes
 * back unchanged.
 */
#include "flow/error_line.h"

#include "flow/installer_state.h"

namespace flow {

std::string MakeErrorLine(const std::string& text) {
  const auto room = static_cast<long>(ErrorTextWidth) - static_cast<long>(text.size());
  long pad = 0;
  if (room > 0) {
    pad = room / 2;
    // Room 5 gives 2 and stays; room 7 gives 3 and becomes 4.
    if (room % 2 != 0 && pad % 2 != 0) ++pad;  // x.5 goes to the even neighbour
  }
  const std::string blanks(static_cast<std::size_t>(pad), ' ');
  return blanks + text + blanks;
}

}  // namespace flow
