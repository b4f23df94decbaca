/*
 * Turns an interrupt number and the function in AH into a short readable name. The lookup goes
 * from the interrupts that ignore AH, to the DOS function table, to a map for video and keyboard
 * requests. A request found in none of them gets an empty view.
 */
#include <map>
#include <utility>

#include "pc/requests.h"

namespace pc {
namespace {

using Key = std::pair<std::uint8_t, std::uint8_t>;

// The key needs both numbers because the interrupts reuse function codes: 01h is "set cursor
// shape" under INT 10h but "key waiting" under INT 16h. The table is built on the first call and
// then shared, and its views point at string literals, so they stay valid.
const std::map<Key, std::string_view>& names() {
  namespace v = video_fn;
  namespace k = keyboard_fn;
  constexpr std::uint8_t video = interrupt::video;
  constexpr std::uint8_t keyboard = interrupt::keyboard;
  static const std::map<Key, std::string_view> table = {
      {{video, v::setMode}, "set video mode"},
      {{video, v::setCursorShape}, "set cursor shape"},
      {{video, v::setCursorPosition}, "set cursor position"},
      {{video, v::readCursor}, "read cursor"},
      {{video, v::selectPage}, "select page"},
      {{video, v::scrollUp}, "scroll up"},
      {{video, v::scrollDown}, "scroll down"},
      {{video, v::readCharacter}, "read character"},
      {{video, v::writeCharacterAndAttribute}, "write character and attribute"},
      {{video, v::writeCharacter}, "write character"},
      {{video, v::teletype}, "teletype"},
      {{video, v::getMode}, "get video mode"},
      {{video, v::alternateSelect}, "alternate select"},
      {{video, v::displayCombination}, "display combination"},
      {{keyboard, k::readKey}, "read key"},
      {{keyboard, k::keyWaiting}, "key waiting"},
      {{keyboard, k::shiftFlags}, "shift flags"},
      {{keyboard, k::readExtendedKey}, "read extended key"},
      {{keyboard, k::extendedKeyWaiting}, "extended key waiting"},
  };
  return table;
}

}  // namespace

std::string_view RequestName(std::uint8_t number, std::uint8_t function) {
  // The interrupts that take no function number, whatever AH holds.
  constexpr std::pair<std::uint8_t, std::string_view> kWholeInterrupts[] = {
      {interrupt::timerTick, "timer tick"},
      {interrupt::userTimerTick, "user timer tick"},
      {interrupt::criticalError, "critical error"},
  };
  // This comes first so that AH cannot matter: 1Ch gives "user timer tick" even with AH = 10h.
  for (const auto& [whole, name] : kWholeInterrupts) {
    if (number == whole) return name;
  }
  if (number == interrupt::dos) {
    const DosFunction* dos = FindDosFunction(function);
    return dos ? dos->name : std::string_view{};
  }
  // For example, 10h with 0Eh gives "teletype", while 10h with 04h has no entry and gives an empty
  // view.
  const auto found = names().find({number, function});
  return found == names().end() ? std::string_view{} : found->second;
}

}  // namespace pc
