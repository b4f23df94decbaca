#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

// What a failed installation must leave: the error box on the screen and the
// target directory as the copy loop left it.
namespace reliability {

// The state of the manifest file at whose copy the installation stopped.
struct FailedFile {
  enum class State { absent, partial, unchanged, directory };
  int index = 1;  // 1-based manifest entry
  State state = State::absent;
  std::size_t partialBytes = 0;  // for partial: the source's first bytes
  std::string unchangedContent;  // for unchanged

  static FailedFile absent(int index) { return {index, State::absent, 0, {}}; }
  static FailedFile partial(int index, std::size_t bytes) {
    return {index, State::partial, bytes, {}};
  }
  static FailedFile unchanged(int index, std::string content) {
    return {index, State::unchanged, 0, std::move(content)};
  }
  static FailedFile directory(int index) { return {index, State::directory, 0, {}}; }
};

// Entries before the failed one are complete copies of the source, the failed
// one is as described, and no later entry was written (names listed in
// `preexisting` are left out of that last check). "" when all holds.
std::string checkCopiedUpTo(const std::filesystem::path& target,
                            const std::filesystem::path& source, const FailedFile& failed,
                            const std::vector<std::string>& preexisting = {});

// The error box of the copy loop with this text. "" when it is there.
std::string checkErrorBox(const std::vector<std::string>& screen, const std::string& text);

}  // namespace reliability
