#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace test_support {

// What must hold of the --report of any run of the installer: it is one JSON
// object of format 1 with every key of the schema, each of its type; its
// exit status is the run's; its drives are in letter order; it lists the 36
// manifest files in order, copied ones first, then at most the one whose
// copy failed or was taken away, then those not reached, each with a status
// the ending allows (all copied after 0, exactly one failed or removed with
// the error box's text after 2); and it agrees with the disk: a file it calls
// copied is in the target directory with the product's size and SHA-256, one
// it calls removed is not there. A target on the host is read at the
// report's host paths; one inside a disk image from `unpackedImage`, the
// image's files unpacked there (by mtools), under their DOS paths. The
// empty string when it all holds, else what does not.
std::string checkReport(const std::filesystem::path& report, int status,
                        const std::filesystem::path& unpackedImage = {});

// SHA-256 in lower-case hex, by OpenSSL: other hands than the program's own
// (libmd).
std::string sha256Hex(std::string_view bytes);

}  // namespace test_support
