#include "flow/flow.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "dos/dos_services.h"
#include "input/field_editor.h"
#include "pc/bios/bios.h"
#include "pc/bios/scripted_keys.h"
#include "pc/clock.h"
#include "pc/kernel/host/host_drive.h"
#include "pc/kernel/kernel.h"
#include "pc/program_exit.h"
#include "screen/console.h"
#include "screen/video.h"
#include "test_support/expected_manifest.h"
#include "test_support/pc_fixture.h"
#include "test_support/temp_dir.h"

namespace flow {
namespace {

namespace fs = std::filesystem;

constexpr pc::KeyStroke kEnter{13, 0x1C};
constexpr pc::KeyStroke kEsc{27, 0x01};
constexpr pc::KeyStroke kKey{'x', 0x2D};
constexpr pc::KeyStroke kAltC{0, 0x2E};

// The installer on an emulated PC of its own: a product disk in A:, an
// empty hard disk in C:, scripted keys and a virtual clock.
class FlowTest : public ::testing::Test {
 protected:
  FlowTest() {
    fs::create_directories(root / "a");
    fs::create_directories(root / "c");
    for (const std::string& name : test_support::expectedManifest()) {
      std::ofstream(root / "a" / name) << name;
    }
    pc::kernel::DriveOptions a;
    a.path = root / "a";
    a.floppy = true;
    a.readOnly = true;
    kernel.mount(0, std::make_unique<pc::kernel::HostDrive>(a));
    pc::kernel::DriveOptions c;
    c.path = root / "c";
    kernel.mount(2, std::make_unique<pc::kernel::HostDrive>(c));
  }
  // Runs the installer to its end with these keys; the return code.
  int run(std::initializer_list<pc::KeyStroke> script) {
    for (const pc::KeyStroke& key : script) keys.push(key);
    screen::Console console(machine);
    screen::Video video(machine);
    input::FieldEditor editor(video);
    dos::DosServices dos(machine);
    Services services{machine, console, video, editor, dos};
    try {
      flow::Install(services);
    } catch (const pc::ProgramExit& exit) {
      return exit.returnCode;
    }
    return -1;
  }

  void type(const std::string& text) {
    for (char c : text) keys.push({static_cast<std::uint8_t>(c), 0});
  }

  std::string currentDirectory(std::uint8_t drive) const {
    std::string path;
    for (const std::string& part : kernel.currentDirectory(drive)) path += "\\" + part;
    return path;
  }

  test_support::TempDir temp{"fk3-flow"};
  const fs::path root = temp.path();
  test_support::Pc computer;
  pc::Machine& machine = computer.machine;
  pc::bios::ScriptedKeys& keys = computer.keys;
  pc::bios::Bios& bios = computer.bios;
  pc::kernel::Kernel kernel{machine};
};

// Nothing on the screen tells which drive and directory DOS is left with.
TEST_F(FlowTest, CompletionLeavesTheTargetCurrent) {
  EXPECT_EQ(run({kEnter, kEnter, kEnter, kKey}), 0);
  EXPECT_EQ(kernel.currentDrive(), 2);
  EXPECT_EQ(currentDirectory(2), "\\FK3");
}

TEST_F(FlowTest, EscAtCompletionLeavesTheTargetCurrentToo) {
  EXPECT_EQ(run({kEnter, kEnter, kEnter, kEsc}), 3);
  EXPECT_EQ(kernel.currentDrive(), 2);
  EXPECT_EQ(currentDirectory(2), "\\FK3");
}

TEST_F(FlowTest, EarlierEndsLeaveTheDrivesAsTheyWere) {
  struct Case {
    const char* where;
    std::vector<pc::KeyStroke> keys;
    int code;
  };
  const Case cases[] = {
      {.where = "target field", .keys = {kEsc}, .code = 3},
      {.where = "source field", .keys = {kEnter, kEsc}, .code = 3},
      {.where = "disk prompt", .keys = {kEnter, kEnter, kEsc}, .code = 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    fs::remove_all(root / "c" / "FK3");
    for (const pc::KeyStroke& key : c.keys) keys.push(key);
    EXPECT_EQ(run({}), c.code);
    EXPECT_EQ(kernel.currentDrive(), 0);
    EXPECT_EQ(currentDirectory(2), "");
  }
}

TEST_F(FlowTest, ProposesTheDriveCurrentAtStart) {
  // Started from C: the source field proposes C, which the target refuses,
  // until A is typed.
  kernel.setCurrentDrive(2);
  EXPECT_EQ(run({kEnter, kEnter, {'A', 0x1E}, kEnter, kEsc}), 3);
  const auto screen = bios.screen().active();
  // Row 4, moved up by the scroll of "ESC EXIT".
  EXPECT_EQ(screen.rowText(2).substr(0, 26), "     Loading files from A:");
  EXPECT_EQ(kernel.currentDrive(), 2);
}

TEST_F(FlowTest, FailedCreationMakesNothingAndLeadsBack) {
  keys.push(kAltC);
  type("C:\\FK3\\SUB");
  // C:\FK3 is missing, so C:\FK3\SUB cannot be created; a key leads back to
  // a fresh screen, where Esc ends the run.
  EXPECT_EQ(run({kEnter, kKey, kEsc}), 3);
  EXPECT_FALSE(fs::exists(root / "c" / "FK3"));
}

}  // namespace
}  // namespace flow
