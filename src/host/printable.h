#pragma once

#include <string>
#include <string_view>

namespace host {

// How the text will be read. Standard error, the page and a terminal whose
// locale has UTF-8 show characters beyond ASCII as they are; a terminal in
// another locale cannot, and there a host name's bytes from 80h on are
// \xNN escapes as well, so that the name still names its file, where a
// look-alike without accents would name another.
enum class Charset { Utf8, Ascii };

// Text that came from outside (a host path, a key script, an option's
// value) as a terminal should show it: control characters (C0, DEL, and
// the C1 range as UTF-8) would make the terminal move the cursor, clear the
// screen or set its title, so each is written as a \xNN escape. Everything
// else, other UTF-8 and bytes that are not UTF-8 included, stays as it is,
// unless it is to be read in ASCII (see Charset).
std::string printable(std::string_view text, Charset charset = Charset::Utf8);

// One line on standard error, "fk3-install: MESSAGE", with the message
// made printable: whatever a message quotes, the user sees it as text.
void complain(std::string_view message);

}  // namespace host
