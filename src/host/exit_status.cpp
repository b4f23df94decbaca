/*
 * Turns an exit status into words by trying a fixed table first, then the signal range, then a
 * generic return code.
 */
#include "host/exit_status.h"

#include <array>
#include <string_view>
#include <utility>

#include "host/signals/interrupted.h"

namespace host {

std::string exitMeaning(int status) {
  static constexpr std::array<std::pair<int, std::string_view>, 8> kMeanings{{
      {0, "installed"},
      {2, "a copy failed"},
      {3, "left with Esc"},
      {exitCode(ExitStatus::Usage), "bad usage"},
      {exitCode(ExitStatus::KeysRanOut), "the key script ran out"},
      {exitCode(ExitStatus::DriveUnusable), "a drive cannot be used or is in use"},
      {exitCode(ExitStatus::Internal), "internal error"},
      {exitCode(ExitStatus::OutputLost), "an output could not be written"},
  }};
  for (const auto& [code, meaning] : kMeanings) {
    if (code == status) return std::string(meaning);
  }
  // Both bounds are exclusive: with a base of 128, 143 reads "ended by signal 15", while 128 and
  // 256 fall through to "return code 128" and "return code 256".
  constexpr int kSignals = signals::Interrupted::kStatusBase;
  if (status > kSignals && status < 2 * kSignals) {
    return "ended by signal " + std::to_string(status - kSignals);
  }
  // The program's other return codes: it has none, but a DOS program may.
  return "return code " + std::to_string(status);
}

}  // namespace host
