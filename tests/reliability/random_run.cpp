#include "random_run.h"

#include <algorithm>
#include <array>
#include <random>
#include <string_view>
#include <system_error>

#include "fat_images.h"
#include "sandbox.h"

namespace reliability {
namespace fs = std::filesystem;

namespace {

using Random = std::mt19937_64;

bool chance(Random& random, double p) {
  return std::bernoulli_distribution(p)(random);
}

template <class T>
const T& pick(Random& random, const std::vector<T>& items) {
  return items[std::uniform_int_distribution<std::size_t>(0, items.size() - 1)(random)];
}

int between(Random& random, int low, int high) {
  return std::uniform_int_distribution<int>(low, high)(random);
}

// Keys and typed pieces, each with its weight: the keys that move the
// dialogue on come often enough that many scripts reach the copy loop.
struct Piece {
  std::string_view text;
  int weight;
};
constexpr std::array kPieces = {
    Piece{"{Enter}", 30},    Piece{"{Esc}", 2},  Piece{"Y", 8},        Piece{"y", 3},
    Piece{"N", 3},           Piece{"n", 2},      Piece{"x", 6},        Piece{"{Space}", 2},
    Piece{"{Backspace}", 3}, Piece{"{Del}", 2},  Piece{"{Ins}", 2},    Piece{"{Left}", 2},
    Piece{"{Right}", 2},     Piece{"{Home}", 2}, Piece{"{End}", 2},    Piece{"{Tab}", 2},
    Piece{"{Up}", 1},        Piece{"{Down}", 1}, Piece{"{PgUp}", 1},   Piece{"{PgDn}", 1},
    Piece{":\\", 3},         Piece{"\\", 2},     Piece{"..", 2},       Piece{"C:\\", 3},
    Piece{"D:\\", 1},        Piece{"A:\\", 1},   Piece{"\\..\\..", 2}, Piece{"FK3", 2},
    Piece{"\"", 1},          Piece{"*?", 1},     Piece{"é", 1},        Piece{"{{", 1},
};

std::string oneKey(Random& random) {
  const int roll = between(random, 0, 99);
  if (roll < 70) {
    int total = 0;
    for (const Piece& piece : kPieces) total += piece.weight;
    int at = between(random, 0, total - 1);
    for (const Piece& piece : kPieces) {
      if (at < piece.weight) return std::string(piece.text);
      at -= piece.weight;
    }
  }
  if (roll < 80) return std::string(1, static_cast<char>(between(random, 'A', 'Z')));
  if (roll < 84) return std::string(1, static_cast<char>(between(random, '0', '9')));
  if (roll < 88) return "{F" + std::to_string(between(random, 1, 12)) + "}";
  if (roll < 92) return std::string("{Alt+") + static_cast<char>(between(random, 'A', 'Z')) + "}";
  if (roll < 96) return std::string("{Ctrl+") + static_cast<char>(between(random, 'A', 'Z')) + "}";
  return "{Char " + std::to_string(between(random, 0, 255)) + "}";
}

void layOutSource(Random& random, const fs::path& a, RandomRun& run,
                  std::vector<std::string>& options) {
  run.sourceComplete = true;
  if (chance(random, 0.05)) {
    run.sourceComplete = false;  // the floppy drive is empty
    return;
  }
  copySampleDisk(a);
  if (chance(random, 0.10)) {
    fs::remove(a / pick(random, expectedManifest()));
    run.sourceComplete = false;
  }
  if (chance(random, 0.25)) options.push_back("readonly");
  if (chance(random, 0.10)) {
    const std::string& bad = pick(random, expectedManifest());
    options.push_back("bad=" + bad);
    // An empty file has no sector to be bad in, and copies all the same.
    std::error_code missing;
    if (fs::file_size(a / bad, missing) > 0 || missing) run.sourceComplete = false;
  }
}

// The target disk, with traps a careless resolver would follow out of it:
// links that leave the drive's directory, to a directory and to a file.
void layOutTarget(Random& random, const fs::path& root, const fs::path& c,
                  std::vector<std::string>& options) {
  fs::create_directories(c);
  const fs::path outside = root / "outside";
  if (chance(random, 0.30)) {
    fs::create_directories(c / "FK3");
    writeFile(c / "FK3" / "FK.HLP", "an older help file");
    if (chance(random, 0.3)) fs::permissions(c / "FK3" / "FK.HLP", fs::perms::owner_read);
  }
  if (chance(random, 0.15)) {
    fs::remove_all(c / "FK3");
    fs::create_directory_symlink(outside, c / "FK3");
  }
  if (chance(random, 0.10)) {
    fs::create_directories(c / "FK3");
    if (!fs::exists(c / "FK3" / "FK.COM"))
      fs::create_symlink(outside / "VICTIM.TXT", c / "FK3" / "FK.COM");
  }
  if (chance(random, 0.10)) fs::create_directory_symlink("../..", c / "UP");
  // Host names DOS matches without regard to case, and ones it cannot see.
  if (!fs::exists(fs::symlink_status(c / "FK3"))) {
    if (chance(random, 0.05)) writeFile(c / "FK3", "a file where the directory should be");
    if (chance(random, 0.05)) fs::create_directories(c / "fk3");
  }
  if (chance(random, 0.05)) fs::create_directories(c / "Long Host Name");
  const std::vector<std::string> frees = {"", "", "362496", "362495", "420000", "2000000"};
  if (const std::string& free = pick(random, frees); !free.empty()) {
    options.push_back("free=" + free);
    if (chance(random, 0.5)) options.push_back("size=3000000");
  }
  if (chance(random, 0.08)) options.push_back("readonly");
}

// A FAT image as drive C, now and then with the installer's directory and an
// older file in it already. True when it holds that directory.
bool layOutTargetImage(Random& random, const fs::path& image, const fs::path& scratch,
                       std::vector<std::string>& options) {
  struct Format {
    int kilobytes;
    int fatBits;
  };
  // Too small for the product, a floppy that holds it, a hard disk.
  const std::vector<Format> formats = {{380, 12}, {1440, 12}, {16384, 16}};
  const Format& format = pick(random, formats);
  makeImage(image, format.kilobytes, format.fatBits);
  bool hasDirectory = false;
  if (chance(random, 0.3)) {
    fs::create_directories(scratch);
    writeFile(scratch / "FK.HLP", "an older help file");
    hasDirectory = copyIntoImage(image, scratch, "FK3");
    fs::remove_all(scratch);
  }
  if (chance(random, 0.08)) options.push_back("readonly");
  return hasDirectory;
}

// Host links DOS cannot tell from files: target names that are links to the
// product disk's files, to each other or to a file outside every drive, and
// source names that lead into the target. Each name must get a file of its
// own, and nothing a link leads to may change.
void layOutLinks(Random& random, const fs::path& root, RandomRun& run) {
  const fs::path fk3 = run.target / "FK3";
  if (!fs::exists(fs::symlink_status(fk3)) && chance(random, 0.7)) fs::create_directories(fk3);
  if (!fs::is_directory(fs::symlink_status(fk3)) || run.source == fk3) return;
  const auto vacant = [](const fs::path& path) { return !fs::exists(fs::symlink_status(path)); };
  const auto isFile = [](const fs::path& path) {
    return fs::is_regular_file(fs::symlink_status(path));
  };
  const bool sourceHere = fs::is_directory(run.source);
  if (sourceHere && chance(random, 0.3)) {
    const fs::path from = run.source / pick(random, expectedManifest());
    const fs::path to = fk3 / pick(random, expectedManifest());
    if (isFile(from) && vacant(to)) fs::create_hard_link(from, to);
  }
  if (sourceHere && chance(random, 0.3)) {
    // Relative, it stays inside drive C when the disk lies there too.
    const fs::path from = run.source / pick(random, expectedManifest());
    const fs::path to = fk3 / pick(random, expectedManifest());
    if (vacant(to)) fs::create_symlink(chance(random, 0.5) ? from : fs::relative(from, fk3), to);
  }
  if (sourceHere && chance(random, 0.1)) {
    // A link on the source disk that leads out of it is no file to DOS.
    const std::string name = pick(random, expectedManifest());
    if (isFile(run.source / name)) {
      if (vacant(fk3 / name)) fs::copy_file(run.source / name, fk3 / name);
      fs::remove(run.source / name);
      fs::create_symlink(fk3 / name, run.source / name);
      run.sourceComplete = false;
    }
  }
  if (chance(random, 0.25)) {
    const fs::path to = fk3 / pick(random, expectedManifest());
    if (vacant(to)) fs::create_hard_link(root / "outside" / "VICTIM.TXT", to);
  }
  if (chance(random, 0.25)) {
    const std::string first = pick(random, expectedManifest());
    const std::string second = pick(random, expectedManifest());
    if (first != second && vacant(fk3 / second)) {
      if (vacant(fk3 / first)) writeFile(fk3 / first, "an older file");
      if (chance(random, 0.5)) {
        fs::create_symlink(first, fk3 / second);
      } else if (isFile(fk3 / first)) {
        fs::create_hard_link(fk3 / first, fk3 / second);
      }
    }
  }
}

// A destination that fails after earlier writes went through: a host file
// may grow only so far, as under `ulimit -f`.
std::uint64_t drawFileSizeLimit(Random& random) {
  if (!chance(random, 0.1)) return 0;
  const std::vector<std::uint64_t> limits = {4096, 30000, 49152, 61439, 200000};
  return pick(random, limits);
}

// Another process at work on a drive's disk: what it does, and to which
// drive. The floppy's disk, when it lies outside drive C, or drive C's.
std::optional<RandomRun::HostChange> drawHostChange(Random& random, const RandomRun& run,
                                                    const fs::path& sourceDrive,
                                                    const fs::path& root) {
  RandomRun::HostChange change;
  change.operation = static_cast<unsigned>(between(random, 1, 200));
  const bool sourceOutsideC =
      fs::exists(sourceDrive) && fs::relative(sourceDrive, run.target).string().starts_with("..");
  const bool onA = sourceOutsideC && chance(random, 0.5);
  change.drive = onA ? 'A' : 'C';
  const fs::path disk = onA ? sourceDrive : run.target;
  const bool image = onA ? fs::is_regular_file(disk) : run.targetIsImage;
  const std::string whose = std::string("drive ") + change.drive + "'s ";
  if (onA) change.touched = {fs::relative(disk, root), fs::relative(disk, root) += ".gone"};
  const int kind = between(random, 0, image ? 3 : 1);
  if (image && kind == 0) {
    change.what = whose + "image cut to nothing";
    change.make = [disk] { fs::resize_file(disk, 0); };
  } else if (image && kind == 1) {
    change.what = whose + "image cut in half";
    change.make = [disk] { fs::resize_file(disk, fs::file_size(disk) / 2); };
  } else if (image && kind == 2) {
    change.what = whose + "image renamed over by a copy of it";
    change.make = [disk] {
      const fs::path copy = disk.string() + ".gone";
      fs::copy_file(disk, copy);
      fs::rename(copy, disk);
    };
  } else if (kind == 0 || image) {
    // Drive C's directory holds the floppy's when it lies there.
    if (!onA && !image && !sourceOutsideC) return std::nullopt;
    change.what = whose + (image ? "image removed" : "directory removed");
    change.make = [disk] { fs::remove_all(disk); };
  } else {
    if (!onA) return std::nullopt;  // drive C's directory renamed would be outside the target
    change.what = whose + "directory renamed";
    change.make = [disk] { fs::rename(disk, disk.string() + ".gone"); };
  }
  return change;
}

// Outputs named inside the drives: in the floppy's directory (which the run
// must refuse) or in drive C's (which it must keep apart from DOS).
void drawOutputs(Random& random, const fs::path& sourceDrive, bool targetReadOnly, RandomRun& run) {
  const std::vector<std::string> options = {"--screen", "--trace"};
  const std::string& option = pick(random, options);
  const bool intoA = fs::exists(sourceDrive) && chance(random, 0.4);
  fs::path path;
  if (intoA && fs::is_directory(sourceDrive)) {
    path = sourceDrive / (chance(random, 0.5) ? pick(random, expectedManifest()) : "NEW.TXT");
    run.outputsRefused = true;
  } else if (intoA) {
    path = sourceDrive;  // the floppy's image itself
    run.outputsRefused = true;
  } else if (run.targetIsImage) {
    return;
  } else {
    if (fs::is_directory(fs::symlink_status(run.target / "FK3")) && chance(random, 0.5)) {
      path = run.target / "FK3" / pick(random, expectedManifest());
    }
    // An output follows links as any file the user names does: one named
    // through a link to a file outside the drives writes that file, as
    // asked, which is no fault of the run.
    std::error_code error;
    if (path.empty() || fs::is_symlink(fs::symlink_status(path)) ||
        (fs::exists(path, error) && fs::hard_link_count(path, error) > 1)) {
      path = run.target / "LAST.TXT";
    }
  }
  // Drive C write-protected takes no output either, nor the floppy's
  // directory where it lies in drive C.
  const std::string below = fs::relative(path, sourceDrive).string();
  if (targetReadOnly || (fs::is_directory(sourceDrive) && !below.starts_with(".."))) {
    run.outputsRefused = true;
  }
  run.outputs.push_back({option, path});
}

std::string joined(const fs::path& directory, const std::vector<std::string>& options) {
  std::string text = directory.string();
  for (const std::string& option : options) text += "," + option;
  return text;
}

}  // namespace

std::string randomKeyScript(std::uint64_t seed, int maxKeys, bool targetExists) {
  Random random(seed ^ 0x6b65797363726970ULL);
  std::string script;
  int count = between(random, 1, maxKeys);
  auto noise = [&](double rate) {
    while (count > 0 && chance(random, rate)) {
      std::string key = oneKey(random);
      // Esc ends most waits at once; let it through only now and then so
      // that the later screens are reached too.
      if (key == "{Esc}" && !chance(random, 0.2)) continue;
      script += key;
      --count;
    }
  };
  // Most scripts follow the way through the dialogue with noise between
  // its steps; the rest are noise alone.
  if (chance(random, 0.7)) {
    const double rate = std::uniform_real_distribution<double>(0.2, 0.6)(random);
    static const std::vector<std::string> kTargets = {"",
                                                      "",
                                                      "{End}\\SUB",
                                                      "{End}\\",
                                                      "{End}\\A\\B",
                                                      "{Home}D",
                                                      "{End}{Backspace}{Backspace}{Backspace}",
                                                      "{End}\\..\\..\\UP\\X"};
    const std::string& target = pick(random, kTargets);
    // Yes is needed where the directory is already there, which only the
    // default's layout tells for sure.
    const double yes = target.empty() ? (targetExists ? 0.85 : 0.15) : 0.5;
    const std::vector<std::string> steps = {
        target, "{Enter}", chance(random, yes) ? "Y" : "", "{Enter}", "x", "x", "x"};
    // Noise in only some of the gaps, so that a fair share of the scripts
    // gets past each screen.
    for (const std::string& step : steps) {
      if (chance(random, 0.4)) noise(rate);
      script += step;
    }
    noise(rate);
    return script;
  }
  while (count-- > 0) script += oneKey(random);
  return script;
}

RandomRun makeRandomRun(std::uint64_t seed, const fs::path& root) {
  Random random(seed);
  RandomRun run;
  const fs::path drives = root / "l1" / "l2";
  run.source = drives / "a";
  run.target = drives / "c";
  fs::create_directories(drives);
  fs::create_directories(root / "outside");
  writeFile(root / "outside" / "VICTIM.TXT", "must never change");
  writeFile(root / "l1" / "NOTE.TXT", "beside the drives");

  std::vector<std::string> sourceOptions = {"floppy"};
  layOutSource(random, run.source, run, sourceOptions);
  // The disk as an image: the directory stays as the record of its files.
  fs::path sourceDrive = run.source;
  if (fatToolsPresent() && chance(random, 0.12)) {
    sourceDrive = drives / "a.img";
    if (fs::exists(run.source)) {
      makeImage(sourceDrive, 720, 12);
      copyIntoImage(sourceDrive, run.source);
    }
  }
  std::vector<std::string> targetOptions;
  bool targetExists = false;
  if (fatToolsPresent() && chance(random, 0.15)) {
    run.target = drives / "c.img";
    run.targetIsImage = true;
    targetExists = layOutTargetImage(random, run.target, root / "scratch", targetOptions);
  } else {
    layOutTarget(random, root, run.target, targetOptions);
    // Now and then the floppy drive reaches the very directory the
    // installer writes to, so that a copy meets its own source, or a
    // directory beside it on the same drive.
    if (sourceDrive == run.source && fs::exists(run.source) && chance(random, 0.10)) {
      const bool itself = chance(random, 0.6);
      if (itself) fs::remove_all(run.target / "FK3");
      run.source = run.target / (itself ? "FK3" : "SRC");
      sourceDrive = run.source;
      copySampleDisk(run.source);
      run.sourceComplete = true;
      for (const std::string& option : sourceOptions) {
        if (option.starts_with("bad=") && fs::file_size(run.source / option.substr(4)) > 0) {
          run.sourceComplete = false;
        }
      }
    }
    if (sourceDrive == run.source && chance(random, 0.5)) layOutLinks(random, root, run);
    targetExists = fs::exists(fs::symlink_status(run.target / "FK3"));
  }
  run.fileSizeLimit = drawFileSizeLimit(random);

  // What this round added draws from a generator of its own, so that the
  // layouts above stay those each seed gave before.
  Random more(seed ^ 0x686f7374636861ULL);
  fs::path targetDrive = run.target;
  std::vector<std::string> beside;
  if (run.targetIsImage && chance(more, 0.3) && !test_support::whyNoLoopDevices()) {
    run.loop = std::make_shared<test_support::LoopDevice>(run.target);
    if (run.loop->attached()) {
      targetDrive = run.loop->path();
      if (chance(more, 0.5)) {
        beside = {"--drive", "E=" + run.target.string() + (chance(more, 0.5) ? ",readonly" : "")};
      }
    } else {
      run.loop.reset();
    }
  }
  // The other process is not under the run's file-size limit, which the
  // test process takes on while the run goes.
  if (!run.loop && run.fileSizeLimit == 0 && chance(more, 0.25)) {
    run.change = drawHostChange(more, run, sourceDrive, root);
  } else if (chance(more, 0.15) && run.fileSizeLimit == 0) {
    const bool readOnly =
        std::find(targetOptions.begin(), targetOptions.end(), "readonly") != targetOptions.end();
    drawOutputs(more, sourceDrive, readOnly, run);
  }

  run.arguments = {"--drive", "A=" + joined(sourceDrive, sourceOptions), "--drive",
                   "C=" + joined(targetDrive, targetOptions)};
  run.arguments.insert(run.arguments.end(), beside.begin(), beside.end());
  for (const RandomRun::Output& output : run.outputs) {
    run.arguments.insert(run.arguments.end(), {output.option, output.path.string()});
  }
  if (chance(random, 0.3)) run.arguments.insert(run.arguments.end(), {"--no-disk", "B"});
  if (chance(random, 0.3)) {
    fs::create_directories(drives / "d");
    writeFile(drives / "d" / "FK.COM", "a hard disk that holds only the first file");
    run.arguments.insert(run.arguments.end(),
                         {"--drive", "D=" + (drives / "d").string() + ",readonly"});
  }
  if (chance(random, 0.15)) run.arguments.insert(run.arguments.end(), {"--current", "C"});
  const std::vector<std::string> displays = {"vga", "vga",      "mda",     "hercules", "cga",
                                             "ega", "ega-mono", "ega-std", "vga-mono", "mcga"};
  run.arguments.insert(run.arguments.end(), {"--display", pick(random, displays)});
  const std::vector<std::string> versions = {"5.0", "5.0", "2.11", "3.0", "3.3", "4.0", "6.22"};
  run.arguments.insert(run.arguments.end(), {"--dos-version", pick(random, versions)});

  const int maxKeys = chance(random, 0.2) ? 200 : 40;
  run.arguments.insert(run.arguments.end(),
                       {"--keys", randomKeyScript(seed, maxKeys, targetExists)});
  return run;
}

}  // namespace reliability
