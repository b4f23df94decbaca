#pragma once

#include <sha2.h>

namespace host::report {

// The functions of libmd that a SHA-256 takes. The library is loaded when a
// run first takes one (--report, --verify) rather than linked: small as it
// is, binding it at every start cost the runs that take no digest, most of
// them, a fifteenth of the time a program takes to start at all. The
// declarations are libmd's own, so a pointer cannot be of another type than
// its function.
struct DigestLibrary {
  decltype(&SHA256Init) sha256Init = nullptr;
  decltype(&SHA256Update) sha256Update = nullptr;
  decltype(&SHA256Final) sha256Final = nullptr;
};

// The library's name as Debian's libmd0 installs it.
inline constexpr const char* kDigestLibraryName = "libmd.so.0";

// libmd for this process, loaded on the first call; none when it is not
// installed or lacks a function. It is never unloaded.
const DigestLibrary* digestLibrary();

}  // namespace host::report
