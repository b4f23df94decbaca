/*
 * Puts a scenario's fixture on the host as a directory tree or a FAT image, duplicates a built
 * medium, and reads one back as a sorted list of entries. buildMedium and hostView both branch on
 * isImage: images go through mtools and dosfstools, directories through plain file calls. The
 * build helpers report success as "" and failure as text, so the first non-empty string they
 * return ends the build and reaches the caller. Fixture entries are made in order, so a directory
 * must stand before the files inside it. On a hard disk the volume starts 63 sectors in, which
 * both mtools and fsck.fat have to be told or spared.
 */
#include "dos_compare/medium.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <system_error>

#include "dos_compare/tool_run.h"

namespace dos_compare {

namespace fs = std::filesystem;

namespace {

// The tools work in UTC, as the whole comparison does, and mtools writes
// no long names beside the 8.3 ones.
const std::vector<std::string> kToolEnvironment = {"TZ=UTC", "MTOOLS_SKIP_CHECK=1",
                                                   "MTOOLS_NO_VFAT=1"};

// A tool that fails silently still yields a message, because callers take "" as success.
std::string tool(std::vector<std::string> argv) {
  const ToolResult result = runTool(std::move(argv), kToolEnvironment);
  if (result.ok()) return "";
  return result.output.empty() ? "a tool failed" : result.output;
}

// The image as mtools addresses it: the partition of a hard-disk image.
std::string mtoolsImage(Medium medium, const fs::path& image) {
  if (medium != Medium::hardDisk) return image.string();
  // The suffix is a byte offset: 63 sectors of 512 bytes give "@@32256".
  return image.string() + "@@" + std::to_string(kPartitionStart * 512);
}

// "SUB\\INNER.TXT" becomes "SUB/INNER.TXT" and "SUB\\" becomes "SUB". The trailing separator marks
// a directory, so isDirectory has to look at the original path.
std::string hostPath(const std::string& dosPath) {
  std::string path = dosPath;
  std::replace(path.begin(), path.end(), '\\', '/');
  while (!path.empty() && path.back() == '/') path.pop_back();
  return path;
}

bool isDirectory(const FixtureEntry& entry) {
  return !entry.path.empty() && entry.path.back() == '\\';
}

std::string writePattern(const fs::path& file, std::uint32_t size) {
  std::string content(size, '\0');
  // The cast keeps the low eight bits, so the bytes run 7, 20, 33 and wrap at offset 20, where 267
  // becomes 11. Size 0 makes an empty file.
  for (std::uint32_t i = 0; i < size; ++i) content[i] = static_cast<char>(patternByte(i));
  std::ofstream out(file, std::ios::binary);
  out << content;
  return out ? "" : "cannot write " + file.string();
}

std::string stampWithFixtureTime(const fs::path& path) {
  std::tm when{};
  when.tm_year = 2001 - 1900;
  when.tm_mon = 1;
  when.tm_mday = 3;
  when.tm_hour = 4;
  when.tm_min = 5;
  when.tm_sec = 6;
  // timegm reads the fields as UTC, whatever the host's zone. The values must match kFixtureDate
  // and kFixtureTime; the month counts from 0, and the even second survives DOS's two-second
  // units.
  const timespec time{.tv_sec = ::timegm(&when), .tv_nsec = 0};
  const timespec times[2] = {time, time};
  if (::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW) == 0) return "";
  return "cannot set the time of " + path.string();
}

std::string buildDirectory(const std::vector<FixtureEntry>& fixture, const fs::path& root) {
  std::error_code error;
  fs::create_directories(root, error);
  if (error) return "cannot make " + root.string();
  std::vector<fs::path> directories;
  for (const FixtureEntry& entry : fixture) {
    const fs::path path = root / hostPath(entry.path);
    if (isDirectory(entry)) {
      fs::create_directories(path, error);
      // Stamped only after the loop, since making an entry inside a directory changes that
      // directory's modification time.
      directories.push_back(path);
    } else if (std::string failure = writePattern(path, entry.size); !failure.empty()) {
      return failure;
    } else if (failure = stampWithFixtureTime(path); !failure.empty()) {
      return failure;
    }
    // The host's own way to keep the DOS attributes that it has no mode
    // bit for; read-only is the owner's write bit.
    const std::uint8_t special = entry.attributes & 0x06;
    if (special != 0) {
      char value[8];
      // Files also get the archive bit: a hidden file is stored as "0x22", a hidden directory as
      // "0x2".
      std::snprintf(value, sizeof value, "0x%x", isDirectory(entry) ? special : 0x20 | special);
      // This comes before the write bits are removed, because setting a user attribute needs write
      // permission on the file. The length leaves out the terminating zero.
      if (::setxattr(path.c_str(), "user.DOSATTRIB", value, std::strlen(value), 0) != 0) {
        return "no extended attributes on " + root.string();
      }
    }
    if (entry.attributes & 0x01) {
      fs::permissions(path,
                      fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                      fs::perm_options::remove, error);
    }
  }
  // Deepest first, so that stamping a directory is not undone by its children.
  std::sort(directories.rbegin(), directories.rend());
  for (const fs::path& directory : directories) {
    if (std::string failure = stampWithFixtureTime(directory); !failure.empty()) return failure;
  }
  return "";
}

// A partition table of one FAT16 entry (type 06h) covering the partition.
std::string writePartitionTable(const fs::path& image) {
  // Opening for both reading and writing keeps the formatted volume; opening for output alone
  // would truncate the image.
  std::fstream file(image, std::ios::binary | std::ios::in | std::ios::out);
  const std::uint64_t sectors = kDiskSectors - kPartitionStart;
  const std::uint8_t lastCylinder = kDiskCylinders - 1;
  // Start and end are given as head, sector and cylinder: 1, 1, 0 is sector 63, and 15, 63, 31 is
  // the last sector of the disk. Cylinder 31 fits in its byte, so the sector byte carries no high
  // cylinder bits.
  std::uint8_t entry[16] = {0x80,        1, 1, 0, 0x06, kDiskHeads - 1, kDiskSectorsPerTrack,
                            lastCylinder};
  // The start and the length follow as little-endian 32-bit numbers: 63 is 3F 00 00 00, and 32193
  // is C1 7D 00 00.
  for (int i = 0; i < 4; ++i) {
    entry[8 + i] = static_cast<std::uint8_t>(kPartitionStart >> (8 * i));
    entry[12 + i] = static_cast<std::uint8_t>(sectors >> (8 * i));
  }
  file.seekp(0x1BE);
  file.write(reinterpret_cast<const char*>(entry), sizeof entry);
  file.seekp(510);
  file.write("\x55\xAA", 2);
  return file ? "" : "cannot write the partition table of " + image.string();
}

std::string formatImage(Medium medium, const fs::path& image) {
  switch (medium) {
    case Medium::floppy:
      return tool({"mformat", "-C", "-f", "1440", "-i", image.string(), "::"});
    case Medium::smallFloppy:
      return tool({"mformat", "-C", "-f", "160", "-i", image.string(), "::"});
    case Medium::hardDisk: {
      std::error_code error;
      { std::ofstream(image, std::ios::binary); }
      // Growing the empty file fills it with zeros, which leaves the three unused partition
      // entries blank.
      fs::resize_file(image, kDiskSectors * 512, error);
      if (error) return "cannot make " + image.string();
      // mkfs.fat counts in blocks of 1024 bytes, so 32193 sectors become 16096 blocks and the odd
      // last sector stays outside the file system.
      const std::string sectors = std::to_string((kDiskSectors - kPartitionStart) / 2);
      std::string failure =
          tool({"mkfs.fat", "-F", "16", "--offset", std::to_string(kPartitionStart), "-h",
                std::to_string(kPartitionStart), image.string(), sectors});
      return failure.empty() ? writePartitionTable(image) : failure;
    }
    case Medium::directory:
    case Medium::readOnlyDirectory:
      break;
  }
  return "not an image";
}

std::string buildImage(Medium medium, const Scenario& scenario, const fs::path& image) {
  if (std::string failure = formatImage(medium, image); !failure.empty()) return failure;
  const std::string target = mtoolsImage(medium, image);
  if (!scenario.label.empty()) {
    if (std::string failure = tool({"mlabel", "-i", target, "::" + scenario.label});
        !failure.empty()) {
      return failure;
    }
  }
  const std::vector<FixtureEntry>& fixture = scenario.fixture;
  // One host file beside the image serves as the source of each copy and is rewritten for each
  // fixture file.
  const fs::path content = image.string() + ".content";
  for (const FixtureEntry& entry : fixture) {
    const std::string inImage = "::/" + hostPath(entry.path);
    std::string failure;
    if (isDirectory(entry)) {
      failure = tool({"mmd", "-i", target, inImage});
    } else if (failure = writePattern(content, entry.size); failure.empty()) {
      failure = stampWithFixtureTime(content);
      if (failure.empty()) failure = tool({"mcopy", "-m", "-i", target, content.string(), inImage});
    }
    if (failure.empty() && entry.attributes != 0) {
      std::vector<std::string> argv = {"mattrib", "-i", target};
      if (entry.attributes & 0x01) argv.push_back("+r");
      if (entry.attributes & 0x02) argv.push_back("+h");
      if (entry.attributes & 0x04) argv.push_back("+s");
      argv.push_back(inImage);
      failure = tool(argv);
    }
    if (!failure.empty()) return failure;
  }
  std::error_code ignored;
  fs::remove(content, ignored);
  return "";
}

std::uint64_t digestOf(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  // This is 64-bit FNV-1a: each byte is XORed in before the multiplication. An empty file gives
  // the starting value, and the unsigned cast keeps bytes from 80h up from being sign-extended.
  std::uint64_t hash = 14695981039346656037ull;
  char c = 0;
  while (in.get(c)) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 1099511628211ull;
  }
  return hash;
}

std::vector<HostEntry> walk(const fs::path& root) {
  std::vector<HostEntry> entries;
  std::error_code error;
  for (auto it = fs::recursive_directory_iterator(root, error);
       it != fs::recursive_directory_iterator(); it.increment(error)) {
    HostEntry entry;
    entry.path = fs::relative(it->path(), root).generic_string();
    entry.directory = it->is_directory();
    // Directories keep size 0 and digest 0, so no host-specific directory size gets into the
    // result.
    if (!entry.directory) {
      entry.size = it->file_size();
      entry.digest = digestOf(it->path());
    }
    entries.push_back(entry);
  }
  // Directory iteration has no fixed order, so sorting is what makes two views comparable.
  std::sort(entries.begin(), entries.end(),
            [](const HostEntry& a, const HostEntry& b) { return a.path < b.path; });
  return entries;
}

// fsck.fat reads a whole volume, so a partition is copied out first.
std::string checkImage(Medium medium, const fs::path& image, const fs::path& scratch) {
  fs::path volume = image;
  if (medium == Medium::hardDisk) {
    volume = scratch / "partition.img";
    std::ifstream in(image, std::ios::binary);
    in.seekg(static_cast<std::streamoff>(kPartitionStart * 512));
    // The stream closes at the end of this block, which flushes the copy before fsck.fat opens it.
    std::ofstream out(volume, std::ios::binary);
    out << in.rdbuf();
  }
  const ToolResult result = runTool({"fsck.fat", "-n", volume.string()});
  // Only the hard disk has a temporary copy; for a floppy, volume is the image itself and must
  // stay.
  if (medium == Medium::hardDisk) fs::remove(volume);
  if (result.ok()) return "";
  return result.output.empty() ? "fsck.fat failed" : result.output;
}

}  // namespace

// A Medium not named here is built and read as a host directory, so a new image kind has to be
// added both here and in formatImage.
bool isImage(Medium medium) {
  return medium == Medium::floppy || medium == Medium::smallFloppy || medium == Medium::hardDisk;
}

// Keep the list in step with the image programs that the helpers above run.
bool imageToolsPresent() {
  for (const char* program :
       {"mkfs.fat", "fsck.fat", "mformat", "mcopy", "mmd", "mattrib", "mlabel"}) {
    if (!onPath(program)) return false;
  }
  return true;
}

// A read-only directory is built just like a writable one, and the scenario's label is used for
// images alone.
std::string buildMedium(Medium medium, const Scenario& scenario, const fs::path& where) {
  return isImage(medium) ? buildImage(medium, scenario, where)
                         : buildDirectory(scenario.fixture, where);
}

std::string copyMedium(const fs::path& from, const fs::path& to) {
  // The "--" keeps a path that begins with a dash from being read as an option.
  return tool({"cp", "-a", "--", from.string(), to.string()});
}

std::vector<HostEntry> hostView(Medium medium, const fs::path& where, const fs::path& scratch,
                                std::string& imageCheck) {
  imageCheck.clear();
  if (!isImage(medium)) return walk(where);
  imageCheck = checkImage(medium, where, scratch);
  const fs::path unpacked = scratch / "unpacked";
  fs::create_directories(unpacked);
  const std::string failure =
      tool({"mcopy", "-s", "-n", "-i", mtoolsImage(medium, where), "::/", unpacked.string()});
  // Added after what fsck.fat reported, so neither message hides the other; the walk still lists
  // whatever was unpacked.
  if (!failure.empty()) imageCheck += "mcopy: " + failure;
  return walk(unpacked);
}

}  // namespace dos_compare
