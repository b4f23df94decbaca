#pragma once

#include <string>

namespace host {

// The text of --keys-file: the file's bytes, or standard input's for "-",
// without the byte-order mark that some editors put first.
// Reads at most one byte more than a key script may hold, so an endless
// source (/dev/zero, a pipe that never ends) costs no more memory than that;
// parseKeyScript refuses the excess. Throws UsageError with the system's
// reason when the file cannot be read (a directory included).
std::string readKeyScriptFile(const std::string& path);

}  // namespace host
