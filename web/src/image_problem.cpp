/*
 * Explains in a few words why a file cannot serve as a disk, or returns nothing when locateVolume
 * finds a volume in it. After that the first sector is examined from the most telling signs to the
 * least: archive signatures, a boot sector's jump, a partition table, and last a CD's descriptor.
 * A boot sector is described by volumeProblem, whether it starts the file or the first partition.
 */
#include "image_problem.h"

#include <array>
#include <cstring>
#include <string_view>

namespace web {

namespace {

constexpr std::size_t kSector = 512;
constexpr std::size_t kSignature = 510;
constexpr std::size_t kFirstPartition = 0x1BE;
// ISO 9660 descriptors begin at sector 16 of 2,048 bytes, offset 32,768; the text follows one type
// byte, hence 32,769.
constexpr std::uint64_t kCdSignature = 0x8001;  // "CD001" of an ISO 9660 volume descriptor

using Sector = std::array<std::uint8_t, kSector>;

// Nothing checks the range: `at` plus the text's length must stay within the 512 bytes.
bool holds(const Sector& sector, std::size_t at, std::string_view text) {
  return std::memcmp(sector.data() + at, text.data(), text.size()) == 0;
}

// Low byte first: 34h followed by 12h gives 1234h.
std::uint32_t le16(const Sector& b, std::size_t at) {
  return std::uint32_t{b[at]} | std::uint32_t{b[at + 1]} << 8;
}

std::uint32_t le32(const Sector& b, std::size_t at) {
  return le16(b, at) | le16(b, at + 2) << 16;
}

// Either a short jump followed by a NOP, whose middle byte is the distance and may be anything, or
// a near jump.
bool startsWithJump(const Sector& sector) {
  return (sector[0] == 0xEB && sector[2] == 0x90) || sector[0] == 0xE9;
}

std::string hexByte(std::uint8_t value) {
  constexpr std::string_view kDigits = "0123456789ABCDEF";
  return {kDigits[value >> 4], kDigits[value & 0x0F], 'h'};
}

std::string bytes(std::uint64_t count) {
  std::string digits = std::to_string(count);
  for (auto at = static_cast<std::ptrdiff_t>(digits.size()) - 3; at > 0; at -= 3) {
    digits.insert(static_cast<std::size_t>(at), ",");
  }
  return digits + (count == 1 ? " byte" : " bytes");
}

// What a boot sector, which begins with a jump, holds instead of a FAT12 or
// FAT16 volume that fits in the room the file leaves it.
std::string volumeProblem(const Sector& sector, std::uint64_t room) {
  // The names are tested before the FAT32 fields because an NTFS boot sector also has zero in the
  // 16-bit FAT size at offset 22.
  if (holds(sector, 3, "EXFAT   ")) return "an exFAT volume, which DOS does not read";
  if (holds(sector, 3, "NTFS    ")) return "an NTFS volume, which DOS does not read";
  const bool fat32 = holds(sector, 82, "FAT32") || (le16(sector, 22) == 0 && le32(sector, 36) != 0);
  if (fat32) return "a FAT32 volume, which this DOS does not read (only FAT12 and FAT16)";
  // Reached only after locateVolume has refused the file, so a sector that still parses is
  // reported as describing more than the file holds.
  if (const auto geometry = pc::kernel::parseBootSector(sector)) {
    return "a FAT volume cut short (" + bytes(geometry->volumeBytes()) +
           ", of which the file has " + bytes(room) + ")";
  }
  return "a boot sector that describes no FAT12 or FAT16 volume";
}

std::string partitionProblem(const pc::kernel::ImageReader& read, const Sector& record,
                             std::uint64_t fileBytes) {
  const std::uint8_t type = record[kFirstPartition + 4];
  if (type == 0) return "a hard disk whose first partition entry is empty";
  // Widened before multiplying: a start at sector 8,388,608 is already 4 GiB, which 32 bits cannot
  // hold.
  const std::uint64_t start = std::uint64_t{le32(record, kFirstPartition + 8)} * kSector;
  Sector sector{};
  // A start of zero would read the partition record itself again, and one past the end would make
  // fileBytes - start wrap around.
  if (start > 0 && start < fileBytes && read(start, sector) && startsWithJump(sector)) {
    return "a hard disk whose first partition holds " + volumeProblem(sector, fileBytes - start);
  }
  return "a hard disk whose first partition is not FAT12 or FAT16 (type " + hexByte(type) + ")";
}

}  // namespace

std::optional<std::string> diskImageProblem(const pc::kernel::ImageReader& read,
                                            std::uint64_t fileBytes) {
  if (pc::kernel::locateVolume(read, fileBytes)) return std::nullopt;
  if (fileBytes == 0) return "the file is empty";
  Sector sector{};
  if (fileBytes < kSector || !read(0, sector)) {
    return "too small for a disk (" + bytes(fileBytes) + ")";
  }
  if (holds(sector, 0, "\x1F\x8B")) return "it is compressed with gzip: unpack it first";
  if (holds(sector, 0, "PK\x03\x04")) return "it is a zip archive: take the image out of it first";
  if (startsWithJump(sector)) return volumeProblem(sector, fileBytes);
  // Tested after the jump, since a volume's own boot sector commonly ends in the same 55h AAh.
  if (sector[kSignature] == 0x55 && sector[kSignature + 1] == 0xAA) {
    return partitionProblem(read, sector, fileBytes);
  }
  std::array<std::uint8_t, 5> cd{};
  if (read(kCdSignature, cd) && std::memcmp(cd.data(), "CD001", cd.size()) == 0) {
    return "a CD image, not a floppy or a hard disk";
  }
  return "no boot sector: the file does not begin as a disk does";
}

}  // namespace web
