// Which INT 21h functions the kernel serves, against what a trace names.

#include "kernel_fixture.h"
#include "pc/requests.h"

namespace kernel_test {
namespace {

// A function the kernel does not serve is an invalid function, with the
// name of a file in DS:DX or without, and whatever lists of codes DOS has
// for it: nothing on the disk changes.
TEST_F(KernelTest, FunctionsItDoesNotServeAreInvalidFunctions) {
  writeHost(c() / "OLD.TXT", "old");
  fs::create_directory(c() / "SUB");
  namespace fn = pc::dos_fn;
  for (const std::uint8_t function :
       {fn::displayString, fn::getDate, fn::removeDirectory, fn::seek, fn::currentDirectory,
        fn::rename, fn::createNew, std::uint8_t{0x00}, std::uint8_t{0x6C}, std::uint8_t{0xFF}}) {
    SCOPED_TRACE(int{function});
    for (const char* name : {"C:\\SUB", "C:\\OLD.TXT", "C:\\NEW.TXT"}) {
      const pc::Registers r = call(static_cast<std::uint16_t>(function << 8), name);
      EXPECT_TRUE(r.carry);
      EXPECT_EQ(r.ax, pc::error::invalidFunction);
      EXPECT_EQ(extendedCode(), pc::error::invalidFunction);
    }
  }
  EXPECT_TRUE(fs::is_directory(c() / "SUB"));
  EXPECT_EQ(readHost(c() / "OLD.TXT"), "old");
  EXPECT_FALSE(fs::exists(c() / "NEW.TXT"));
}

// Every function the kernel answers other than as an invalid function has
// a name in a trace, so no request it serves is traced as "unknown".
TEST_F(KernelTest, EveryFunctionItServesHasATraceName) {
  // Also the transfer area, once 1Ah has made it one: it outlives the loop.
  std::array<std::uint8_t, 128> area{};
  for (int function = 0; function < 256; ++function) {
    if (function == pc::dos_fn::terminate) continue;  // ends the program
    pc::Registers r = pc::Request(static_cast<std::uint8_t>(function));
    r.dsDx = area;
    r = call(r);
    const bool invalid = r.carry && r.ax == pc::error::invalidFunction;
    EXPECT_EQ(pc::RequestName(pc::interrupt::dos, static_cast<std::uint8_t>(function)).empty(),
              invalid && !pc::FindDosFunction(static_cast<std::uint8_t>(function)))
        << std::hex << function;
  }
  EXPECT_FALSE(pc::RequestName(pc::interrupt::dos, pc::dos_fn::terminate).empty());
}

}  // namespace
}  // namespace kernel_test
