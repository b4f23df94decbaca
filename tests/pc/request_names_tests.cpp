#include <gtest/gtest.h>

#include <string_view>

#include "pc/requests.h"

namespace {

// A trace names a request by its interrupt and AH. The ticks and the
// critical-error call take no function number, so AH, whatever it holds,
// changes nothing; a request the PC does not know has no name.
TEST(RequestName, NamesEachRequestAndNoUnknownOne) {
  namespace i = pc::interrupt;
  struct Case {
    std::uint8_t number, function;
    std::string_view name;
  };
  for (const Case& c : {
           Case{i::timerTick, 0x00, "timer tick"},
           Case{i::timerTick, 0xFF, "timer tick"},
           Case{i::userTimerTick, 0x3D, "user timer tick"},
           Case{i::criticalError, 0x1A, "critical error"},
           Case{i::video, pc::video_fn::setMode, "set video mode"},
           Case{i::keyboard, pc::keyboard_fn::readKey, "read key"},
           Case{i::dos, pc::dos_fn::open, "open file"},
           Case{i::video, 0x99, ""},
           Case{i::dos, 0xFF, ""},
           Case{0x13, 0x00, ""},
       }) {
    EXPECT_EQ(pc::RequestName(c.number, c.function), c.name)
        << std::hex << int{c.number} << " " << int{c.function};
  }
}

}  // namespace
