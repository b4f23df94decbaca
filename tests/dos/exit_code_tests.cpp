/*
 * Checks that a code given to SetExitCode reaches the parent although the program itself always
 * ends with 0. SetExitCode puts a hook on INT 21h that replaces the code in the terminate request;
 * the tests see the result in the ProgramExit the machine throws. They also check that the hook is
 * installed once, is gone after the exit, and leaves the other requests they make unchanged.
 */
#include "dos_fixture.h"
#include "pc/program_exit.h"

namespace dos_test {
namespace {

struct ExitCode : DosFixture {
  ExitCode() {
    mount(C);
    kernel.setCurrentDrive(C);
  }

  // The program's ordinary end always asks for 0.
  int end() {
    pc::Registers request;
    // AH = 4Ch is the terminate request and AL = 0 its return code, so any other code that comes
    // out was put in by the hook.
    request.ax = 0x4C00;
    try {
      machine.interrupt(0x21, request);
    } catch (const pc::ProgramExit& exit) {
      return exit.returnCode;
    }
    ADD_FAILURE() << "the terminate request returned";
    return -1;
  }
};

TEST_F(ExitCode, TheParentSeesTheLastCodeSetOrZero) {
  struct Case {
    std::vector<std::int16_t> codes;
    int returned;
  };
  // The parent sees only the low byte: 258 is 0x0102 and returns 2, and -1 returns 255.
  const Case cases[] = {
      {.codes = {}, .returned = 0},     {.codes = {3}, .returned = 3},
      {.codes = {2, 3}, .returned = 3}, {.codes = {256}, .returned = 0},
      {.codes = {258}, .returned = 2},  {.codes = {-1}, .returned = 255},
  };
  for (const Case& c : cases) {
    // Each case needs its own machine, as a hook left by an earlier case would spoil the one that
    // sets no code. That is also why end(), which uses the fixture's machine, does not serve here.
    DosWorld fresh;
    for (const std::int16_t code : c.codes) fresh.services.SetExitCode(code);
    pc::Registers request;
    request.ax = 0x4C00;
    int returned = -1;
    try {
      fresh.machine.interrupt(0x21, request);
    } catch (const pc::ProgramExit& exit) {
      returned = exit.returnCode;
    }
    EXPECT_EQ(returned, c.returned) << "after " << c.codes.size() << " codes";
  }
}

TEST_F(ExitCode, TheHookGoesInOnceAndLeavesBeforeTheTerminateRequest) {
  const pc::Vector dos = machine.vector(0x21);
  services.SetExitCode(2);
  const pc::Vector hook = machine.vector(0x21);
  EXPECT_NE(hook, dos);
  services.SetExitCode(3);
  EXPECT_EQ(machine.vector(0x21), hook) << "a second call only stores the code";
  EXPECT_EQ(end(), 3);
  EXPECT_EQ(machine.vector(0x21), dos);
}

TEST_F(ExitCode, TheHookOutlivesTheServices) {
  // It shares the fixture's machine, so end() still runs into its hook after the object is gone;
  // the code must not live in the object.
  auto other = std::make_unique<dos::DosServices>(machine);
  other->SetExitCode(3);
  other.reset();
  EXPECT_EQ(end(), 3);
}

// The same work with and without the hook: DOS must answer every request
// alike, and the hook must add no request of its own.
TEST_F(ExitCode, EveryOtherRequestPassesThroughUnchanged) {
  const auto run = [](bool hooked) {
    DosWorld fresh;
    // Fixed figures keep DiskFree the same in both runs, whatever happens to the host's free space
    // in between.
    fresh.mount(C, sized(1'000'000, 500'000));
    fresh.kernel.setCurrentDrive(C);
    if (hooked) fresh.services.SetExitCode(3);
    // Requests made while the hook goes in, if any, must not count as a difference between the
    // runs.
    fresh.log.entries.clear();
    std::string buffer(4096, ' ');
    std::int16_t stage = 0;
    std::vector<std::int32_t> results = {
        fresh.services.CurrentDrive(), fresh.services.DriveValid("C"), fresh.services.DiskFree("C"),
        fresh.services.DirExists("C:\\FK3")};
    fresh.services.MakeDir("C:\\FK3");
    results.push_back(fresh.services.WhichError());
    // The directory now exists, so this call fails and the error path is compared as well.
    fresh.services.MakeDir("C:\\FK3");
    results.push_back(fresh.services.WhichError());
    results.push_back(fresh.services.FileExists("C:\\NONE.TXT"));
    results.push_back(fresh.services.WhichError());
    fresh.services.CopyFile("C:\\NONE.TXT", "C:\\FK3\\NONE.TXT", buffer, stage);
    results.push_back(fresh.services.WhichError());
    fresh.services.ChangeDir("C:\\FK3");
    results.push_back(fresh.services.WhichError());
    std::vector<std::uint16_t> answers;
    for (const RequestLog::Entry& e : fresh.log.entries) {
      answers.insert(answers.end(), {e.function, e.out.ax, e.out.bx, e.out.cx, e.out.dx,
                                     static_cast<std::uint16_t>(e.out.carry)});
    }
    return std::pair(results, answers);
  };
  const auto plain = run(false);
  const auto hooked = run(true);
  EXPECT_EQ(hooked.first, plain.first);
  EXPECT_EQ(hooked.second, plain.second);
  // Two empty logs would be equal too, so make sure that something was compared.
  EXPECT_FALSE(plain.second.empty());
}

}  // namespace
}  // namespace dos_test
