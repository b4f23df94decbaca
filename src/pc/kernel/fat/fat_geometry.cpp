#include "pc/kernel/fat/fat_geometry.h"

#include <algorithm>
#include <array>
#include <bit>
#include <string_view>

namespace pc::kernel {

namespace {

std::uint32_t le16(std::span<const std::uint8_t> b, std::size_t at) {
  return std::uint32_t{b[at]} | std::uint32_t{b[at + 1]} << 8;
}

std::uint32_t le32(std::span<const std::uint8_t> b, std::size_t at) {
  return le16(b, at) | le16(b, at + 2) << 16;
}

bool validMedia(std::uint8_t media) {
  return media == 0xF0 || media >= 0xF8;
}

// Fills in the derived figures; false when the figures contradict each other.
// Counts that FAT32 would need are refused: this driver reads FAT12 and
// FAT16 only.
bool complete(FatGeometry& g) {
  const bool powerOfTwo =
      std::has_single_bit(g.bytesPerSector) && std::has_single_bit(g.sectorsPerCluster);
  if (!powerOfTwo || g.bytesPerSector < 512 || g.bytesPerSector > 4096) return false;
  if (g.sectorsPerCluster > 128 || g.reservedSectors == 0) return false;
  if (g.fatCount == 0 || g.fatCount > 4 || g.rootEntries == 0 || g.sectorsPerFat == 0) {
    return false;
  }
  if (!validMedia(g.media)) return false;

  const std::uint64_t rootSectors =
      (std::uint64_t{g.rootEntries} * 32 + g.bytesPerSector - 1) / g.bytesPerSector;
  const std::uint64_t firstData =
      g.reservedSectors + std::uint64_t{g.fatCount} * g.sectorsPerFat + rootSectors;
  if (firstData >= g.totalSectors) return false;
  const std::uint64_t clusters = (g.totalSectors - firstData) / g.sectorsPerCluster;
  if (clusters == 0 || clusters >= 65525) return false;

  g.rootSectors = static_cast<std::uint32_t>(rootSectors);
  g.firstDataSector = static_cast<std::uint32_t>(firstData);
  g.clusterCount = static_cast<std::uint32_t>(clusters);
  g.fatBits = clusters < 4085 ? 12 : 16;

  // Every cluster needs its entry in the FAT, and the two reserved ones too.
  const std::uint64_t fatBitsAvailable = std::uint64_t{g.sectorsPerFat} * g.bytesPerSector * 8;
  return fatBitsAvailable >= (clusters + 2) * g.fatBits;
}

bool isFatPartition(std::uint8_t type) {
  constexpr std::array<std::uint8_t, 8> kTypes = {0x01, 0x04, 0x06, 0x0E, 0x11, 0x14, 0x16, 0x1E};
  for (const std::uint8_t t : kTypes) {
    if (t == type) return true;
  }
  return false;
}

std::optional<VolumeLocation> volumeAt(const ImageReader& read, std::uint64_t offset,
                                       std::uint64_t limit) {
  std::array<std::uint8_t, 512> sector{};
  if (!read(offset, sector)) return std::nullopt;
  auto geometry = parseBootSector(sector);
  if (!geometry || geometry->volumeBytes() > limit) return std::nullopt;
  return VolumeLocation{offset, *geometry};
}

}  // namespace

std::optional<FatGeometry> parseBootSector(std::span<const std::uint8_t> s) {
  if (s.size() < 512) return std::nullopt;
  // A parameter block follows a jump over it; without the jump the bytes
  // are code or data that only happen to look like figures.
  const bool jump = (s[0] == 0xEB && s[2] == 0x90) || s[0] == 0xE9;
  if (!jump) return std::nullopt;
  FatGeometry g;
  g.bytesPerSector = le16(s, 11);
  g.sectorsPerCluster = s[13];
  g.reservedSectors = le16(s, 14);
  g.fatCount = s[16];
  g.rootEntries = le16(s, 17);
  g.totalSectors = le16(s, 19) != 0 ? le16(s, 19) : le32(s, 32);
  g.media = s[21];
  g.sectorsPerFat = le16(s, 22);
  if (!complete(g)) return std::nullopt;
  return g;
}

std::optional<FatGeometry> standardFloppy(std::uint8_t media, std::uint64_t imageBytes) {
  struct Layout {
    std::uint8_t media;
    std::uint32_t sectors, sectorsPerCluster, rootEntries, sectorsPerFat;
  };
  constexpr std::array<Layout, 4> kLayouts = {{
      {0xFE, 320, 1, 64, 1},   // 160K
      {0xFC, 360, 1, 64, 2},   // 180K
      {0xFF, 640, 2, 112, 1},  // 320K
      {0xFD, 720, 2, 112, 2},  // 360K
  }};
  for (const Layout& l : kLayouts) {
    if (l.media != media || imageBytes != std::uint64_t{l.sectors} * 512) continue;
    FatGeometry g;
    g.bytesPerSector = 512;
    g.sectorsPerCluster = l.sectorsPerCluster;
    g.reservedSectors = 1;
    g.fatCount = 2;
    g.rootEntries = l.rootEntries;
    g.totalSectors = l.sectors;
    g.sectorsPerFat = l.sectorsPerFat;
    g.media = l.media;
    if (complete(g)) return g;
  }
  return std::nullopt;
}

std::optional<VolumeLocation> locateVolume(const ImageReader& read, std::uint64_t imageBytes) {
  if (auto bare = volumeAt(read, 0, imageBytes)) return bare;

  std::array<std::uint8_t, 512> first{};
  if (!read(0, first)) return std::nullopt;

  // An early floppy: its FAT begins in the second sector with the media byte
  // followed by two FFh bytes.
  std::array<std::uint8_t, 3> fatStart{};
  if (read(512, fatStart) && fatStart[1] == 0xFF && fatStart[2] == 0xFF) {
    if (auto g = standardFloppy(fatStart[0], imageBytes)) return VolumeLocation{0, *g};
  }

  // A master boot record: signature, sane boot flags, and the first entry
  // in use must be a FAT12 or FAT16 partition.
  if (first[510] != 0x55 || first[511] != 0xAA) return std::nullopt;
  for (std::size_t entry = 0x1BE; entry < 0x1FE; entry += 16) {
    if (first[entry] != 0x00 && first[entry] != 0x80) return std::nullopt;
  }
  for (std::size_t entry = 0x1BE; entry < 0x1FE; entry += 16) {
    const std::uint8_t type = first[entry + 4];
    if (type == 0) continue;
    if (!isFatPartition(type)) return std::nullopt;
    const std::uint64_t start = std::uint64_t{le32(first, entry + 8)} * 512;
    const std::uint64_t length = std::uint64_t{le32(first, entry + 12)} * 512;
    if (start == 0 || start >= imageBytes) return std::nullopt;
    std::uint64_t limit = imageBytes - start;
    if (length != 0 && length < limit) limit = length;
    return volumeAt(read, start, limit);
  }
  return std::nullopt;
}

bool holdsFat32(const ImageReader& read) {
  std::array<std::uint8_t, 512> first{};
  if (!read(0, first) || first[510] != 0x55 || first[511] != 0xAA) return false;
  // The FAT32 boot sector's file-system type, where FAT12 and FAT16 keep
  // their volume label; their 16-bit FAT size is 0 there.
  constexpr std::string_view kFat32 = "FAT32   ";
  const bool bootSector =
      le16(first, 22) == 0 && std::equal(kFat32.begin(), kFat32.end(), first.begin() + 82);
  if (bootSector) return true;
  for (std::size_t entry = 0x1BE; entry < 0x1FE; entry += 16) {
    const std::uint8_t type = first[entry + 4];
    if (type != 0) return type == 0x0B || type == 0x0C;
  }
  return false;
}

}  // namespace pc::kernel
