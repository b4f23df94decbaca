/*
 * Turns an interrupt number and an AH value into a short phrase. RequestName first settles the
 * interrupts that have no function number, then looks the pair up in a table that names() builds
 * on first use. A pair without a row yields an empty view, so an unknown request is an ordinary
 * result and not an error. The views point at string literals and stay valid for the whole run.
 */
#include <map>
#include <utility>

#include "pc/requests.h"

namespace pc {
namespace {

using Key = std::pair<std::uint8_t, std::uint8_t>;

// The interrupt number has to be part of the key because AH values repeat between interrupts: 02h
// is "set cursor position" under video, "shift flags" under keyboard and "display character" under
// dos.
const std::map<Key, std::string_view>& names() {
  namespace v = video_fn;
  namespace k = keyboard_fn;
  namespace d = dos_fn;
  constexpr std::uint8_t video = interrupt::video;
  constexpr std::uint8_t keyboard = interrupt::keyboard;
  constexpr std::uint8_t dos = interrupt::dos;
  // Being local and static, the map is built once, on the first call, and does not depend on the
  // order in which other files initialise their globals. Keys are unique, so a pair listed twice
  // would lose one of its rows silently.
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
      {{dos, d::displayCharacter}, "display character"},
      {{dos, d::directConsole}, "direct console"},
      {{dos, d::displayString}, "display string"},
      {{dos, d::selectDrive}, "select drive"},
      {{dos, d::currentDrive}, "current drive"},
      {{dos, d::setTransferArea}, "set transfer area"},
      {{dos, d::setVector}, "set vector"},
      {{dos, d::getDate}, "get date"},
      {{dos, d::getTime}, "get time"},
      {{dos, d::version}, "DOS version"},
      {{dos, d::getVector}, "get vector"},
      {{dos, d::diskFreeSpace}, "disk free space"},
      {{dos, d::makeDirectory}, "make directory"},
      {{dos, d::removeDirectory}, "remove directory"},
      {{dos, d::changeDirectory}, "change directory"},
      {{dos, d::create}, "create file"},
      {{dos, d::open}, "open file"},
      {{dos, d::close}, "close"},
      {{dos, d::read}, "read"},
      {{dos, d::write}, "write"},
      {{dos, d::remove}, "delete file"},
      {{dos, d::seek}, "seek"},
      {{dos, d::attributes}, "file attributes"},
      {{dos, d::currentDirectory}, "current directory"},
      {{dos, d::terminate}, "terminate"},
      {{dos, d::findFirst}, "find first"},
      {{dos, d::findNext}, "find next"},
      {{dos, d::rename}, "rename"},
      {{dos, d::fileTimes}, "file date and time"},
      {{dos, d::extendedError}, "extended error"},
  };
  return table;
}

}  // namespace

std::string_view RequestName(std::uint8_t number, std::uint8_t function) {
  // These return before the lookup because AH holds whatever the interrupted code left there; as
  // table rows each would need 256 entries.
  switch (number) {
    case interrupt::criticalError:
      return "critical error";
    case interrupt::timerTick:
      return "timer tick";
    case interrupt::userTimerTick:
      return "user timer tick";
    default:
      break;
  }
  // Number 21h with function 3Dh finds "open file"; 10h with 3Dh finds nothing.
  const auto found = names().find({number, function});
  // The default view has a null data pointer, so test it with empty() before handing data() to
  // anything that expects a C string.
  return found == names().end() ? std::string_view{} : found->second;
}

}  // namespace pc
