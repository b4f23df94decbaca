// Installing into a FAT16 disk image: the scripted installation of a 36-file
// disk of 316 MiB (files of 8.0 to 9.6 MiB) onto C: as an image file, against mcopy -s of the same
// directory into the same kind of image. Every run gets an image freshly
// made by mkfs.fat (not timed) and starts after sync, in rounds whose order
// turns; afterwards both images must pass fsck.fat -n and hold the files.

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/figures.h"
#include "support/install_command.h"
#include "support/interleaved.h"
#include "support/process.h"
#include "support/source_disk.h"
#include "test_support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

struct Settings {
  std::uint64_t bytesPerFile = 8 << 20;
  int rounds = 11;
};

Settings parse(int argc, char** argv) {
  Settings s;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string option = argv[i];
    if (option == "--file-bytes")
      s.bytesPerFile = std::strtoull(argv[i + 1], nullptr, 10);
    else if (option == "--rounds")
      s.rounds = std::atoi(argv[i + 1]);
  }
  s.rounds = std::max(s.rounds, 5);
  return s;
}

// Room for the files with a quarter to spare, within FAT16's reach.
std::string imageKilobytes(std::uint64_t dataBytes) {
  return std::to_string(std::max<std::uint64_t>(dataBytes / 1024 * 5 / 4 + 16384, 32768));
}

void freshImage(const fs::path& image, const std::string& kilobytes) {
  fs::remove(image);
  bench::runChecked({"mkfs.fat", "-C", "-F", "16", image.string(), kilobytes});
  ::sync();
}

std::string contents(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// The image is sound and README.DOC, the last file copied, came through whole.
void checkImage(const fs::path& image, const fs::path& source, const fs::path& scratch) {
  bench::runChecked({"fsck.fat", "-n", image.string()});
  const fs::path out = scratch / "README.DOC.out";
  fs::remove(out);
  bench::runChecked({"mcopy", "-n", "-i", image.string(), "::/FK3/README.DOC", out.string()});
  if (contents(out) != contents(source / "README.DOC")) {
    throw std::runtime_error(image.string() + " does not hold README.DOC as it was");
  }
}

}  // namespace

int main(int argc, char** argv) try {
  const Settings settings = parse(argc, argv);
  // Plain 8.3 entries, as the installer writes, and no complaint about the
  // geometry of an image that is not a floppy.
  ::setenv("MTOOLS_NO_VFAT", "1", 1);
  ::setenv("MTOOLS_SKIP_CHECK", "1", 1);
  test_support::TempDir scratch("fk3-bench-image");
  const fs::path source = scratch.path() / "disk-a";
  const std::uint64_t total = bench::makeProductDisk(source, settings.bytesPerFile);
  const std::string kilobytes = imageKilobytes(total);
  std::printf("36 files of %llu bytes in all into FAT16 images of %s KiB, %d rounds, in %s\n",
              static_cast<unsigned long long>(total), kilobytes.c_str(), settings.rounds,
              scratch.path().c_str());
  const std::string keys = bench::kInstallKeys;
  const fs::path installed = scratch.path() / "install.img";
  const fs::path copied = scratch.path() / "mcopy.img";

  const std::vector<bench::Contender> contenders = {
      {"install",
       [&] {
         freshImage(installed, kilobytes);
         return bench::runChecked(bench::installCommand(source, installed, &keys)).wall.count();
       }},
      {"mcopy",
       [&] {
         freshImage(copied, kilobytes);
         return bench::runChecked({"mcopy", "-s", "-i", copied.string(), source.string(), "::/FK3"})
             .wall.count();
       }},
  };
  const bench::Interleaved runs(contenders, settings.rounds, 2, 1000, " ms");
  checkImage(installed, source, scratch.path());
  checkImage(copied, source, scratch.path());

  bench::reportContext("image_install_ms", runs.median("install") * 1000, "ms");
  bench::reportContext("image_mcopy_ms", runs.median("mcopy") * 1000, "ms");
  return bench::reportFigure("image_install_vs_mcopy", runs.medianRatio("install", "mcopy"), "x",
                             "<=", 1.10)
             ? 0
             : 1;
} catch (const std::exception& e) {
  std::fprintf(stderr, "install into an image: %s\n", e.what());
  return 2;
}
