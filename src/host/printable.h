#pragma once

#include <string>
#include <string_view>

namespace host {

// Text that came from outside (a host path, a key script, an option's
// value) as a terminal should show it: control characters (C0, DEL, and
// the C1 range as UTF-8) would make the terminal move the cursor, clear the
// screen or set its title, so each is written as a \xNN escape. Everything
// else, other UTF-8 and bytes that are not UTF-8 included, stays as it is.
std::string printable(std::string_view text);

// One line on standard error, "fk3-install: MESSAGE", with the message
// made printable: whatever a message quotes, the user sees it as text.
void complain(std::string_view message);

}  // namespace host
