#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "harness.h"

// A library costs every run that loads it a part of its start and its
// memory, so those that only some runs use (SDL for the sound system, libpng
// for pictures of the screen, terminfo for a terminal, libmd for the
// digests of a report) are loaded by the runs that use them alone.
namespace e2e {
namespace {

namespace fs = std::filesystem;

// What the dynamic linker loaded, told by its own log, which goes to files
// of its own: the program keeps standard error quiet while the sound system
// opens.
std::string loadedBy(const std::vector<std::string>& arguments, const fs::path& scratch,
                     std::map<std::string, std::string> env, int status) {
  const fs::path log = scratch / "linker";
  fs::remove_all(log);
  fs::create_directory(log);
  env["LD_DEBUG"] = "files";
  env["LD_DEBUG_OUTPUT"] = (log / "log").string();
  const Outcome o = runProgramAsGiven(arguments, scratch, env);
  EXPECT_EQ(o.status, status) << o.err;
  std::string logged;
  for (const auto& file : fs::directory_iterator(log)) logged += readFile(file.path());
  EXPECT_NE(logged.find("file="), std::string::npos) << "the linker logged nothing";
  return logged;
}

TEST(LoadedLibraries, ARunLoadsEachLibraryOnlyToUseIt) {
  TempDir temp;
  const fs::path driveC = temp.path() / "c";
  const std::map<std::string, std::string> env = {
      {"SDL_AUDIODRIVER", "disk"}, {"SDL_DISKAUDIOFILE", (temp.path() / "heard.raw").string()}};
  const std::string sampleDisk = std::string(FK3_SOURCE_DIR) + "/sample-disk";
  struct Case {
    std::vector<std::string> more;
    bool installs;  // else a refused drive sounds the alert tune, and Esc ends the run
    bool sdl;
    bool png;
    bool md = false;
  };
  const std::string wav = "wav:" + (temp.path() / "tune.wav").string();
  const std::string report = (temp.path() / "report.json").string();
  const std::string text = (temp.path() / "last.txt").string();
  const std::string picture = (temp.path() / "last.png").string();
  for (const Case& c : std::vector<Case>{{{}, false, false, false},
                                         {{"--sound", "off"}, false, false, false},
                                         {{"--sound", "bell"}, false, false, false},
                                         {{"--sound", wav}, false, false, false},
                                         {{"--sound", "audio"}, false, true, false},
                                         {{"--screen", text}, false, false, false},
                                         {{"--screen", picture}, false, false, true},
                                         {{}, true, false, false},
                                         {{"--report", report}, true, false, false, true}}) {
    SCOPED_TRACE(c.more.empty() ? std::string(c.installs ? "an installation" : "scripted")
                                : c.more.front() + " " + c.more.back());
    fs::remove_all(driveC);
    fs::create_directory(driveC);
    std::vector<std::string> arguments = {"--drive", "C=" + driveC.string()};
    if (c.installs) {
      arguments.insert(arguments.end(), {"--drive", "A=" + sampleDisk + ",floppy,readonly",
                                         "--keys", "{Enter}{Enter}x{Enter}"});
    } else {
      arguments.insert(arguments.end(), {"--keys", "{Alt+C}Q:\\X{Enter}{Esc}"});
    }
    arguments.insert(arguments.end(), c.more.begin(), c.more.end());
    const std::string loaded = loadedBy(arguments, temp.path(), env, c.installs ? 0 : 3);
    EXPECT_EQ(loaded.find("file=libSDL2") != std::string::npos, c.sdl);
    EXPECT_EQ(loaded.find("file=libpng") != std::string::npos, c.png);
    // SDL's own dependencies bring libmd along.
    if (!c.sdl) {
      EXPECT_EQ(loaded.find("file=libmd") != std::string::npos, c.md);
    }
    // A scripted run reads no terminfo.
    EXPECT_EQ(loaded.find("file=libtinfo"), std::string::npos);
  }
}

}  // namespace
}  // namespace e2e
