// Device names in paths: DOS finds CON, AUX, COMn, PRN, LPTn, NUL and CLOCK$
// in any directory, with any extension, before it looks at the disk, so no
// request makes, opens or deletes a host entry of such a name.

#include "kernel_fixture.h"

namespace kernel_test {
namespace {

class DeviceNamesTest : public KernelTest {
 protected:
  void SetUp() override { fs::create_directories(c() / "SUB"); }

  // The host directory holds SUB and nothing else.
  void expectNothingMade() {
    std::vector<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(c())) {
      names.push_back(fs::relative(entry.path(), c()).string());
    }
    EXPECT_EQ(names, std::vector<std::string>{"SUB"});
  }
};

TEST_F(DeviceNamesTest, PathFunctionsMeetTheDeviceNotTheDisk) {
  struct Case {
    std::uint16_t ax;
    const char* name;
    std::uint16_t code;  // 0 when the call succeeds
  };
  const Case cases[] = {
      {.ax = 0x3900, .name = "C:\\NUL", .code = 5},
      {.ax = 0x3900, .name = "C:\\SUB\\CON.TXT", .code = 5},
      {.ax = 0x3900, .name = "C:\\NOSUCH\\NUL", .code = 3},
      {.ax = 0x3900, .name = "C:\\NUL\\FK3", .code = 3},
      {.ax = 0x3900, .name = "C:\\SUB\\FILE.TXT\\AUX", .code = 3},
      {.ax = 0x3B00, .name = "C:\\COM1", .code = 3},
      {.ax = 0x3B00, .name = "C:\\NUL\\", .code = 3},
      {.ax = 0x4100, .name = "C:\\LPT1", .code = 5},
      {.ax = 0x4100, .name = "C:\\SUB\\PRN.DOC", .code = 5},
      {.ax = 0x4100, .name = "C:\\NOSUCH\\PRN", .code = 3},
      {.ax = 0x4300, .name = "C:\\AUX", .code = 2},
      {.ax = 0x4301, .name = "C:\\CLOCK$", .code = 2},
      {.ax = 0x3D00, .name = "C:\\NOSUCH\\NUL", .code = 3},
      {.ax = 0x3C00, .name = "C:\\NUL\\X.TXT", .code = 3},
      {.ax = 0x3D02, .name = "C:\\SUB\\COM4.BAT", .code = 0},
      {.ax = 0x3C00, .name = "C:\\SUB\\NUL.TXT", .code = 0},
      {.ax = 0x3C00, .name = "LPT3", .code = 0},
  };
  writeHost(c() / "SUB" / "FILE.TXT", "");
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    const pc::Registers r = call(k.ax, k.name);
    EXPECT_EQ(failure(r), k.code);
    if (!r.carry && (k.ax >> 8) != 0x43) handleCall(0x3E00, r.ax);
  }
  fs::remove(c() / "SUB" / "FILE.TXT");
  expectNothingMade();
}

TEST_F(DeviceNamesTest, AHandleOnNulTakesEveryWriteAndReadsNothing) {
  const std::uint16_t handle = create("C:\\SUB\\NUL.DAT");
  std::vector<std::uint8_t> data(300, 'x');
  EXPECT_EQ(handleCall(0x4000, handle, 300, data).ax, 300);
  const pc::Registers read = handleCall(0x3F00, handle, 300, data);
  EXPECT_FALSE(read.carry);
  EXPECT_EQ(read.ax, 0);
  EXPECT_FALSE(handleCall(0x3E00, handle).carry);
  expectNothingMade();
}

TEST_F(DeviceNamesTest, FindFirstFindsTheDeviceOnlyByItsName) {
  std::array<std::uint8_t, 43> dta{};
  pc::Registers setDta;
  setDta.ax = 0x1A00;
  setDta.dsDx = dta;
  call(setDta);
  // Whatever the mask, the device is found, with the device bit.
  ASSERT_EQ(failure(call(0x4E00, "C:\\SUB\\CLOCK$.X", 0x10)), 0);
  EXPECT_EQ(dta[0x15], 0x40);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&dta[0x1E])), "CLOCK$");
  pc::Registers next;
  next.ax = 0x4F00;
  EXPECT_EQ(failure(call(next)), 18);
  EXPECT_EQ(failure(call(0x4E00, "C:\\NOSUCH\\NUL", 0x16)), 3);
  // A pattern lists the disk, where no device lives.
  EXPECT_EQ(failure(call(0x4E00, "C:\\SUB\\*.*", 0x06)), 18);
}

TEST_F(DeviceNamesTest, NamesThatOnlyResembleDevicesAreFiles) {
  for (const char* name : {"C:\\NULL", "C:\\CONFIG.SYS", "C:\\COM5", "C:\\LPT4.TXT", "C:\\AUXX",
                           "C:\\CLOCK", "C:\\PRNX\\"}) {
    SCOPED_TRACE(name);
    const std::string text = name;
    if (text.back() == '\\') {
      EXPECT_EQ(failure(call(0x3900, text.substr(0, text.size() - 1))), 0);
      EXPECT_TRUE(fs::is_directory(c() / text.substr(3, text.size() - 4)));
    } else {
      handleCall(0x3E00, create(name));
      EXPECT_TRUE(fs::is_regular_file(c() / text.substr(3)));
    }
  }
}

}  // namespace
}  // namespace kernel_test
