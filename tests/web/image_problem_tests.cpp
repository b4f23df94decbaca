/*
 * Builds disk images and other files in memory and checks what diskImageProblem says of them:
 * nothing for a volume it accepts, otherwise the reason for refusal. problemOf gives it the length
 * and a reader over the bytes. Most volumes start from floppy(), are spoiled by changing a few
 * fields, and may be wrapped by hardDisk().
 */
#include "image_problem.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace web {
namespace {

using Bytes = std::vector<std::uint8_t>;

std::optional<std::string> problemOf(const Bytes& file) {
  const auto read = [&](std::uint64_t offset, std::span<std::uint8_t> buffer) {
    // A read that runs past the end fails whole and copies nothing: 512 bytes at offset 0 of a
    // 12-byte file return false.
    if (offset + buffer.size() > file.size()) return false;
    std::memcpy(buffer.data(), file.data() + offset, buffer.size());
    return true;
  };
  return diskImageProblem(read, file.size());
}

// Low byte first, as on the disk: 512 (0200h) is stored as 00 02. The caller makes sure that both
// bytes lie inside the buffer.
void put16(Bytes& b, std::size_t at, std::uint32_t value) {
  b[at] = static_cast<std::uint8_t>(value);
  b[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

void put32(Bytes& b, std::size_t at, std::uint32_t value) {
  put16(b, at, value & 0xFFFF);
  put16(b, at + 2, value >> 16);
}

void text(Bytes& b, std::size_t at, const char* what) {
  std::memcpy(b.data() + at, what, std::strlen(what));
}

// The boot sector of a 720K floppy as mkfs.fat writes it, at `at`.
void floppyBootSector(Bytes& b, std::size_t at) {
  // A short jump over the parameter block, to offset 2 + 3Ch = 62, then a NOP.
  b[at] = 0xEB;
  b[at + 1] = 0x3C;
  b[at + 2] = 0x90;
  put16(b, at + 11, 512);
  b[at + 13] = 2;        // sectors per cluster
  put16(b, at + 14, 1);  // reserved
  b[at + 16] = 2;        // FATs
  put16(b, at + 17, 112);
  // Total sectors: 1440 * 512 = 737,280 bytes, the size that floppy() allocates.
  put16(b, at + 19, 1440);
  b[at + 21] = 0xF9;
  put16(b, at + 22, 3);
}

Bytes floppy() {
  // The rest stays zero, bytes 510 and 511 too, so this floppy is accepted without the 55h AAh
  // signature.
  Bytes b(737280);
  floppyBootSector(b, 0);
  return b;
}

// A hard disk's master boot record with one partition of this type at
// sector 1, whose first sector is `volume`'s.
Bytes hardDisk(std::uint8_t type, const Bytes& volume) {
  Bytes b(512 + volume.size());
  b[510] = 0x55;
  b[511] = 0xAA;
  // The first partition entry starts at 1BEh, with its type at +4, first sector at +8 and sector
  // count at +12.
  b[0x1BE + 4] = type;
  put32(b, 0x1BE + 8, 1);
  put32(b, 0x1BE + 12, static_cast<std::uint32_t>(volume.size() / 512));
  std::copy(volume.begin(), volume.end(), b.begin() + 512);
  return b;
}

TEST(DiskImageProblem, NothingForTheVolumesTheDriverReads) {
  EXPECT_EQ(problemOf(floppy()), std::nullopt);
  EXPECT_EQ(problemOf(hardDisk(0x01, floppy())), std::nullopt);
}

TEST(DiskImageProblem, SaysWhyAFileIsNoDisk) {
  Bytes fat32 = floppy();
  // FAT32 has zero in the 16-bit FAT size and keeps the size in 32 bits at offset 36.
  put16(fat32, 22, 0);
  put32(fat32, 36, 1000);
  text(fat32, 82, "FAT32   ");
  // Their parameter blocks lie elsewhere: the FAT figures are zero.
  Bytes exfat(65536);
  // The literal is split because \x90 would otherwise take the E of EXFAT as another hex digit.
  text(exfat, 0,
       "\xEB\x76\x90"
       "EXFAT   ");
  Bytes ntfs(65536);
  text(ntfs, 0,
       "\xEB\x52\x90"
       "NTFS    ");
  put16(ntfs, 11, 512);
  ntfs[13] = 8;
  Bytes cutShort = floppy();
  // Half the file goes, but the boot sector still claims 1440 sectors.
  cutShort.resize(368640);
  Bytes nonsense = floppy();
  put16(nonsense, 11, 300);  // bytes per sector
  Bytes cd(40000);
  // A CD's first descriptor is in sector 16 of 2048 bytes, at 8000h, with its mark one byte in.
  text(cd, 0x8001, "CD001");
  Bytes gzip(1000);
  gzip[0] = 0x1F;
  gzip[1] = 0x8B;
  Bytes zip(1000);
  text(zip, 0, "PK\x03\x04");
  Bytes notes(2000, 'x');
  text(notes, 0, "Shopping list\r\n");

  struct Case {
    const char* what;
    Bytes file;
    std::string said;
  };
  const Case cases[] = {
      {"empty", {}, "the file is empty"},
      {"short", Bytes(12, 'a'), "too small for a disk (12 bytes)"},
      {"text", notes, "no boot sector: the file does not begin as a disk does"},
      {"gzip", gzip, "it is compressed with gzip: unpack it first"},
      {"zip", zip, "it is a zip archive: take the image out of it first"},
      {"fat32", fat32, "a FAT32 volume, which this DOS does not read (only FAT12 and FAT16)"},
      {"exfat", exfat, "an exFAT volume, which DOS does not read"},
      {"ntfs", ntfs, "an NTFS volume, which DOS does not read"},
      {"cut short", cutShort,
       "a FAT volume cut short (737,280 bytes, of which the file has 368,640 bytes)"},
      {"nonsense", nonsense, "a boot sector that describes no FAT12 or FAT16 volume"},
      {"cd", cd, "a CD image, not a floppy or a hard disk"},
      {"linux partition", hardDisk(0x83, Bytes(4096)),
       "a hard disk whose first partition is not FAT12 or FAT16 (type 83h)"},
      {"fat32 partition", hardDisk(0x0C, fat32),
       "a hard disk whose first partition holds a FAT32 volume, which this DOS does not read "
       "(only FAT12 and FAT16)"},
      {"no partition", hardDisk(0x00, Bytes(4096)),
       "a hard disk whose first partition entry is empty"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(problemOf(c.file), c.said) << c.what;
  }
}

}  // namespace
}  // namespace web
