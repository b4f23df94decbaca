// The ending of a run whose drive C image another process changes: while
// the copy goes on, or while the completion message waits for its key, when
// no request follows that could see it. The run looks at the host once more
// before it tells its ending, so it never says that it removed files it did
// not remove, nor tells where the files are on a disk that is gone.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "fat_images.h"
#include "host/drive_setup.h"
#include "host/ending_words.h"
#include "host/key_script.h"
#include "host/options.h"
#include "host/program_ending.h"
#include "host/run_picture.h"
#include "host/screen_dump.h"
#include "host/second_look.h"
#include "host/sound/null_sound.h"
#include "pc/bios/bios.h"
#include "pc/bios/scripted_keys.h"
#include "pc/kernel/kernel.h"
#include "pc/requests.h"
#include "sandbox.h"

namespace reliability {
namespace {

namespace fs = std::filesystem;

// Makes the change once, after the program's n-th file was created.
class AfterCreates final : public pc::InterruptObserver {
 public:
  AfterCreates(unsigned creates, std::function<void()> change)
      : remaining_(creates), change_(std::move(change)) {}
  void requested(std::uint8_t, const pc::Registers&) override {}
  void answered(std::uint8_t number, const pc::Registers& in, const pc::Registers& out) override {
    if (number != pc::interrupt::dos || in.ah() != pc::dos_fn::create || out.carry) return;
    if (remaining_ > 0 && --remaining_ == 0) change_();
  }

 private:
  unsigned remaining_;
  std::function<void()> change_;
};

enum class When { afterFiveFiles, atTheCompletionMessage };

struct ChangedRun {
  int status = -1;
  host::Ending ending;
  std::vector<std::string> words;
};

// The installer into a fresh image, composed as the command line composes
// it, with `change` made to the image at `when`.
ChangedRun installWithChange(const fs::path& image, When when,
                             const std::function<void()>& change) {
  const host::Options options = host::parseOptions(
      {"--drive", "A=" + test_support::sampleDiskPath().string() + ",floppy,readonly", "--drive",
       "C=" + image.string(), "--keys", "{Enter}{Enter}{Enter}{Enter}"});
  const host::DrivePlan plan = host::planDrives(options);
  const host::RunPicture picture = host::RunPicture::take(options, plan);
  pc::VirtualClock clock;
  pc::Machine machine(clock);
  pc::bios::ScriptedKeys scripted;
  for (const auto& key : host::parseKeyScript(*options.keys)) scripted.push(key.key, key.typed);
  host::sound::NullSound sound;
  pc::bios::Bios bios(machine, *pc::bios::displayPreset("vga"), scripted, sound);
  pc::kernel::Kernel kernel(machine);
  host::mountDrives(plan, kernel);
  AfterCreates afterFive(when == When::afterFiveFiles ? 5 : 0, change);
  machine.addObserver(afterFive);
  const auto atCompletion = [&](const pc::bios::ScreenSnapshot& screen) {
    const bool complete =
        host::formatScreenText(screen).find("Copying Complete") != std::string::npos;
    if (when == When::atTheCompletionMessage && complete) change();
  };
  ChangedRun run;
  run.ending = host::programEnding(machine, kernel, plan, atCompletion);
  machine.removeObserver(afterFive);
  host::lookAgainAtTheHost(run.ending, picture);
  run.status = run.ending.status;
  run.words = host::endingLines(run.ending);
  return run;
}

struct Change {
  const char* name;
  std::function<void(const fs::path&)> make;
  const char* told;  // how the ending says what became of the image
};

std::vector<Change> changes() {
  return {
      {"CutToNothing", [](const fs::path& image) { fs::resize_file(image, 0); },
       "it was cut short"},
      {"RenamedOver",
       [](const fs::path& image) {
         const fs::path other = image.parent_path() / "other.img";
         writeFile(other, std::string(4096, 'x'));
         fs::rename(other, image);
       },
       "it is another file now"},
      {"Removed", [](const fs::path& image) { fs::remove(image); }, "it is no longer there"},
  };
}

class ChangedDiskEnding : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!fatToolsPresent()) GTEST_SKIP() << "mkfs.fat and mtools are not installed";
  }

  // A fresh image in place of whatever the last case left.
  bool freshImage() {
    fs::remove(image_);
    return makeImage(image_, 16384, 16);
  }

  TempDir temp_{"fk3-changed-disk"};
  fs::path image_ = temp_.path() / "c.img";
};

TEST_F(ChangedDiskEnding, DuringTheCopyTheEndingTellsTheChangeAndNoFileIsCalledRemoved) {
  for (const Change& change : changes()) {
    SCOPED_TRACE(change.name);
    ASSERT_TRUE(freshImage());
    const ChangedRun run =
        installWithChange(image_, When::afterFiveFiles, [&] { change.make(image_); });
    EXPECT_EQ(run.status, 2);
    for (const host::FileOutcome& file : run.ending.files) {
      EXPECT_NE(file.status, host::FileStatus::Removed) << file.name << ": the run removed nothing";
    }
    ASSERT_EQ(run.words.size(), 2u);
    EXPECT_EQ(run.words[1], "Another process changed the disk image " + image_.string() +
                                " during the run: " + change.told +
                                ". The run cannot tell what C:\\FK3 holds now; 4 files had been "
                                "copied to it.");
  }
}

TEST_F(ChangedDiskEnding, AtTheCompletionMessageTheInstallationIsToldAsChangedAfterTheCopy) {
  for (const Change& change : changes()) {
    SCOPED_TRACE(change.name);
    ASSERT_TRUE(freshImage());
    const ChangedRun run =
        installWithChange(image_, When::atTheCompletionMessage, [&] { change.make(image_); });
    // The installer completed: 0 is its status, and the words say the rest.
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.words,
              std::vector<std::string>{"C:\\FK3 was installed, but another process "
                                       "changed the disk image " +
                                       image_.string() + " after the copy: " + change.told +
                                       ". The run cannot tell what C:\\FK3 holds now."});
  }
}

TEST_F(ChangedDiskEnding, AnImageLeftAloneIsWhereTheFilesAre) {
  ASSERT_TRUE(freshImage());
  const ChangedRun run = installWithChange(image_, When::atTheCompletionMessage, [] {});
  EXPECT_EQ(run.status, 0);
  EXPECT_FALSE(run.ending.diskChange.has_value());
  EXPECT_EQ(run.words,
            std::vector<std::string>{"C:\\FK3 is in the disk image " + image_.string() + "."});
}

}  // namespace
}  // namespace reliability
