#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// DOS file names: the characters a name may hold, upper case as DOS folds
// it, the 11-byte blank-padded form in which names are compared, and the
// bridge to the names of a host directory.
namespace pc::kernel {

// A name as an FCB holds it: 8 bytes of base and 3 of extension, blank padded.
using FcbName = std::array<std::uint8_t, 11>;

// DOS's file-name upper case for code page 437: ASCII letters, and the
// accented letters folded as the US country table folds them.
std::uint8_t dosUpper(std::uint8_t byte);

// True for the bytes that end a name component: control bytes and
// " / \ [ ] : < | > + = ; , and the dot (which DOS reads as the start of the
// extension, so it ends the base).
bool endsName(std::uint8_t byte);

bool isSeparator(std::uint8_t byte);
bool isWildcard(std::uint8_t byte);

// "NAME.EXT" (or "NAME", ".", "..") in FCB form.
FcbName toFcb(std::string_view name);
// The FCB form packed back: blanks dropped, a dot only before an extension.
std::string fromFcb(const FcbName& fcb);
// "?" in the pattern matches any byte, a blank included.
bool fcbMatches(const FcbName& pattern, const FcbName& name);

// The DOS name under which a host directory entry is visible, if it has
// one: the UTF-8 name must be a complete, valid 8.3 name in code page 437
// (upper case after folding, never truncated, no wildcard).
std::optional<std::string> dosNameOfHost(std::string_view hostName);
// The host name under which DOS creates an entry: its code page 437 bytes
// as UTF-8.
std::string hostNameOfDos(std::string_view dosName);

}  // namespace pc::kernel
