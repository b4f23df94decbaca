#pragma once

#include <filesystem>
#include <string>
#include <string_view>

// Host files as the tests read and write them, whole and as bytes.
namespace test_support {

// The whole file. A file that cannot be read throws, naming it, so that a
// missing file fails the test that wanted it rather than reading as "".
std::string readFile(const std::filesystem::path& path);

// The same, or "" where the file cannot be read: for files a running
// program writes when it gets there (a process id, a status), which a test
// waits for, and for those of processes under /proc, which may be gone.
std::string readFileIfAny(const std::filesystem::path& path);

// Writes the file anew with these bytes; throws when it cannot.
void writeFile(const std::filesystem::path& path, std::string_view bytes);

}  // namespace test_support
