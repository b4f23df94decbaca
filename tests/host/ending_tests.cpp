/*
 * Checks how the end of a run becomes an Ending: first the wording for a status, then the status
 * and complaint that failedEnding draws from an exception, then the result of whole runs. Those
 * runs queue their keys, mount a sample disk and a temporary directory, and call programEnding,
 * whose Ending carries the target and the outcomes of the files. A digest maker passed in by one
 * test records which bytes the copy read.
 */
#include "host/ending.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>

#include "host/display.h"
#include "host/drive_unusable.h"
#include "host/program_ending.h"
#include "host/signals/interrupted.h"
#include "host/usage_error.h"
#include "pc/bios/display_config.h"
#include "pc/kernel/host/host_drive.h"
#include "test_support/host_files.h"
#include "test_support/pc_fixture.h"
#include "test_support/temp_dir.h"

namespace host {
namespace {

TEST(Ending, EveryStatusHasItsMeaning) {
  struct Case {
    int status;
    const char* meaning;
  };
  // A signal's status is 128 plus its number, so 130 reads as signal 2 and 143 as signal 15; 5 has
  // no meaning of its own and falls back to the bare number.
  const Case cases[] = {
      {0, "installed"},
      {2, "a copy failed"},
      {3, "left with Esc"},
      {64, "bad usage"},
      {65, "the key script ran out"},
      {66, "a drive cannot be used or is in use"},
      {70, "internal error"},
      {74, "an output could not be written"},
      {130, "ended by signal 2"},
      {143, "ended by signal 15"},
      {5, "return code 5"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(exitMeaning(c.status), c.meaning) << c.status;
    Ending ending;
    ending.status = c.status;
    EXPECT_EQ(ending.meaning(), c.meaning) << c.status;
  }
}

template <class Failure>
Ending endingOf(const Failure& failure) {
  // The pointer holds a copy typed as Failure, so failedEnding meets the same type a throw would
  // give it; even a plain int can pass through.
  return failedEnding(std::make_exception_ptr(failure));
}

TEST(Ending, WhatEndedARunBeforeTheProgramDid) {
  const Ending usage = endingOf(UsageError("--drive X: expected L=DIR"));
  EXPECT_EQ(usage.status, 64);
  EXPECT_EQ(usage.complaint, "--drive X: expected L=DIR") << "the hint to --help is the caller's";
  const Ending drive = endingOf(DriveUnusable("drive C: /nowhere: no such directory"));
  EXPECT_EQ(drive.status, 66);
  EXPECT_EQ(drive.complaint, "drive C: /nowhere: no such directory");
  const Ending signal = endingOf(signals::Interrupted{15});
  EXPECT_EQ(signal.status, 143);
  EXPECT_EQ(signal.complaint, "");
  const Ending error = endingOf(std::runtime_error("out of order"));
  EXPECT_EQ(error.status, 70);
  EXPECT_EQ(error.complaint, "internal error: out of order");
  // An int has no what(), so the complaint stops after "internal error", whereas the runtime_error
  // above adds its text.
  const Ending unknown = endingOf(42);
  EXPECT_EQ(unknown.status, 70);
  EXPECT_EQ(unknown.complaint, "internal error");
  EXPECT_FALSE(unknown.target.has_value());
}

TEST(Display, EveryPresetHasItsLookAndAnUnknownOneIsRefusedWithTheNames) {
  for (std::string_view name : pc::bios::displayPresetNames()) {
    const Display display = lookUpDisplay(std::string(name));
    EXPECT_EQ(display.name, name);
    EXPECT_GT(display.look.cellHeight, 0) << name;
  }
  EXPECT_EQ(lookUpDisplay("mda").config.mode, 7);
  try {
    // FAIL returns from the test at once. The exact text expected below lists the adapter names,
    // so a new preset changes it.
    lookUpDisplay("svga");
    FAIL() << "svga was taken";
  } catch (const UsageError& error) {
    EXPECT_STREQ(error.what(),
                 "--display svga: unknown adapter (one of mda, hercules, cga, ega, ega-mono, "
                 "ega-std, vga, vga-mono, mcga)");
  }
}

// The program itself on a PC with a sample disk in A: and an empty C:, as
// every front end runs it.
class ProgramEndingTest : public ::testing::Test {
 protected:
  // The keys go in before the program starts, since it runs to its end inside programEnding. Each
  // call builds its own kernel, while the PC and the temporary directory last for the whole test.
  // Left empty, digests means that none are taken.
  Ending run(const std::vector<pc::KeyStroke>& keys, const DigestStarter& digests = {}) {
    for (const pc::KeyStroke& key : keys) pc_.keys.push(key);
    pc::kernel::Kernel kernel(pc_.machine);
    DrivePlan plan;
    plan.drives.resize(2);
    plan.drives[0].letter = 'A';
    plan.drives[0].host.path = FK3_SAMPLE_DISK;
    plan.drives[0].host.floppy = true;
    plan.drives[0].host.readOnly = true;
    plan.drives[1].letter = 'C';
    plan.drives[1].host.path = temp_.path();
    mountDrives(plan, kernel);
    return programEnding(pc_.machine, kernel, plan, {}, digests);
  }

  test_support::TempDir temp_{"fk3-ending"};
  test_support::BasicPc<> pc_;
};

constexpr pc::KeyStroke kEnter{0x0D, 0x1C};
constexpr pc::KeyStroke kEsc{0x1B, 0x01};

TEST_F(ProgramEndingTest, AnInstallationSaysWhereItsFilesWent) {
  // The four Enters accept the target directory, the source drive, the disk prompt and the
  // completion message.
  const Ending ending = run({kEnter, kEnter, kEnter, kEnter});
  EXPECT_EQ(ending.status, 0);
  EXPECT_EQ(ending.complaint, "");
  ASSERT_TRUE(ending.target.has_value());
  EXPECT_EQ(ending.target->dosPath, "C:\\FK3");
  EXPECT_EQ(ending.target->host, temp_.path() / "FK3");
  EXPECT_TRUE(std::filesystem::exists(temp_.path() / "FK3" / "README.DOC"));
  // No digests were asked for, so none were taken.
  for (const FileOutcome& file : ending.files) EXPECT_FALSE(file.productDigest) << file.name;
}

// Keeps the bytes it is given, in order, so that a test sees exactly what
// was digested.
class KeptBytes final : public RunningDigest {
 public:
  void add(std::span<const std::uint8_t> bytes) override {
    kept_.append(bytes.begin(), bytes.end());
  }
  // The sha256 field carries the raw bytes instead of a hash, so a test can compare them with the
  // file itself.
  Digest finish() override { return {kept_.size(), kept_}; }

 private:
  std::string kept_;
};

TEST_F(ProgramEndingTest, EachProductFileIsDigestedFromTheBytesTheCopyRead) {
  int started = 0;
  const Ending ending = run({kEnter, kEnter, kEnter, kEnter}, [&started] {
    ++started;
    return std::make_unique<KeptBytes>();
  });
  EXPECT_EQ(ending.status, 0);
  EXPECT_EQ(started, 36) << "one digest for each product file opened";
  for (const FileOutcome& file : ending.files) {
    // ASSERT, because the lines below dereference the optional digest.
    ASSERT_TRUE(file.productDigest) << file.name;
    const std::string bytes =
        test_support::readFile(std::filesystem::path(FK3_SAMPLE_DISK) / file.name);
    EXPECT_EQ(file.productDigest->size, bytes.size()) << file.name;
    // A comparison inside EXPECT_TRUE keeps the contents of both files out of the failure message.
    EXPECT_TRUE(file.productDigest->sha256 == bytes)
        << file.name << ": not the file's bytes in order";
  }
}

TEST_F(ProgramEndingTest, LeftWithEsc) {
  const Ending left = run({kEsc});
  EXPECT_EQ(left.status, 3);
  EXPECT_FALSE(left.target.has_value()) << "nothing was created";
}

TEST_F(ProgramEndingTest, TheKeysRanOut) {
  const Ending ranOut = run({});
  EXPECT_EQ(ranOut.status, 65);
  EXPECT_NE(ranOut.complaint.find("key script ran out"), std::string::npos) << ranOut.complaint;
}

}  // namespace
}  // namespace host
