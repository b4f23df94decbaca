// Names that a program hands to DOS: whatever the bytes, the resolver gives
// a path inside the drive made only of 8.3 names, within DOS's length, and
// the canonical form of a result resolves to itself.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "pc/kernel/dos_name.h"
#include "pc/kernel/path_resolver.h"

namespace {

using pc::kernel::Path;

bool plainComponent(const std::string& name, bool mayHoldWildcards) {
  if (name.empty() || name == "." || name == "..") return false;
  const auto dot = name.find('.');
  const std::size_t base = dot == std::string::npos ? name.size() : dot;
  const std::size_t extension = dot == std::string::npos ? 0 : name.size() - dot - 1;
  if (base == 0 || base > 8 || extension > 3) return false;
  if (dot != std::string::npos && (extension == 0 || name.find('.', dot + 1) != std::string::npos))
    return false;
  for (std::size_t i = 0; i < name.size(); ++i) {
    const auto byte = static_cast<std::uint8_t>(name[i]);
    if (i == dot) continue;
    if (pc::kernel::isSeparator(byte) || pc::kernel::endsName(byte)) return false;
    if (byte == '*' || (byte == '?' && !mayHoldWildcards)) return false;
    if (pc::kernel::dosUpper(byte) != byte) return false;
  }
  return true;
}

std::string canonical(std::uint8_t drive, const Path& path) {
  std::string text = std::string(1, static_cast<char>('A' + drive)) + ":\\";
  for (std::size_t i = 0; i < path.size(); ++i) text += (i ? "\\" : "") + path[i];
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::uint8_t currentDrive = data[0];
  const auto wildcards = static_cast<pc::kernel::Wildcards>(data[1] % 3);
  std::array<Path, 26> currents{};
  currents[2] = {"FK3", "SUB"};
  currents[currentDrive % 26].push_back("HERE.D");
  const std::span<const std::uint8_t> name(data + 2, size - 2);

  const auto result = pc::kernel::ResolvePath(name, currentDrive, currents, wildcards);
  if (result.error != 0) {
    if (result.error != 2 && result.error != 3) __builtin_trap();
    return 0;
  }
  if (result.drive >= 26) __builtin_trap();
  if (pc::kernel::canonicalLength(result.path) + 1 > pc::kernel::kMaxCanonicalBytes)
    __builtin_trap();
  for (std::size_t i = 0; i < result.path.size(); ++i) {
    const bool last = i + 1 == result.path.size();
    const bool mayBeWild = last && wildcards == pc::kernel::Wildcards::allowed;
    if (!plainComponent(result.path[i], mayBeWild)) __builtin_trap();
  }

  // A relative name can reach a canonical path longer than any name a
  // program may hand in; only those that fit can be read back.
  const std::string again = canonical(result.drive, result.path);
  if (again.size() > pc::kernel::kMaxNameBytes) return 0;
  const auto second = pc::kernel::ResolvePath(
      std::span(reinterpret_cast<const std::uint8_t*>(again.data()), again.size()), 0, currents,
      wildcards);
  if (second.error != 0 || second.drive != result.drive || second.path != result.path)
    __builtin_trap();
  return 0;
}
