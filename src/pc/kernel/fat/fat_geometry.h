#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>

// Where a FAT volume lies in an image file and how it is laid out, read
// from its boot sector (or, for the first single- and double-sided disks,
// which carry no parameter block, from the media byte and the disk's size).
// Every figure is checked against every other and against the image, so
// nothing derived from a geometry can point outside the volume.
namespace pc::kernel {

struct FatGeometry {
  std::uint32_t bytesPerSector = 0;
  std::uint32_t sectorsPerCluster = 0;
  std::uint32_t reservedSectors = 0;
  std::uint32_t fatCount = 0;
  std::uint32_t rootEntries = 0;
  std::uint32_t totalSectors = 0;
  std::uint32_t sectorsPerFat = 0;
  std::uint8_t media = 0;

  // Derived from the above.
  std::uint32_t rootSectors = 0;
  std::uint32_t firstDataSector = 0;
  std::uint32_t clusterCount = 0;
  unsigned fatBits = 0;  // 12 or 16

  std::uint32_t clusterBytes() const { return bytesPerSector * sectorsPerCluster; }
  // The clusters that hold this many bytes of a file.
  std::uint64_t clustersFor(std::uint64_t bytes) const {
    return (bytes + clusterBytes() - 1) / clusterBytes();
  }
  std::uint64_t volumeBytes() const { return std::uint64_t{totalSectors} * bytesPerSector; }
  // Byte offsets inside the volume.
  std::uint64_t fatOffset(std::uint32_t copy) const {
    return (std::uint64_t{reservedSectors} + std::uint64_t{copy} * sectorsPerFat) * bytesPerSector;
  }
  std::uint64_t rootOffset() const { return fatOffset(fatCount); }
  // The data of cluster 2 .. clusterCount + 1.
  std::uint64_t clusterOffset(std::uint32_t cluster) const {
    return (std::uint64_t{firstDataSector} + std::uint64_t{cluster - 2} * sectorsPerCluster) *
           bytesPerSector;
  }
  std::uint32_t lastCluster() const { return clusterCount + 1; }
};

// The parameter block of a boot sector (at least 512 bytes), if it describes
// a FAT12 or FAT16 volume that makes sense.
std::optional<FatGeometry> parseBootSector(std::span<const std::uint8_t> sector);

// The fixed layouts of the 160K, 180K, 320K and 360K disks, which the first
// DOS versions formatted without a parameter block: known by the media byte
// at the start of the FAT and the size of the disk.
std::optional<FatGeometry> standardFloppy(std::uint8_t media, std::uint64_t imageBytes);

struct VolumeLocation {
  std::uint64_t offset = 0;  // of the boot sector in the image file
  FatGeometry geometry;
};

// Reads `buffer.size()` bytes at a byte offset of the image; false when the
// image does not hold them.
using ImageReader = std::function<bool(std::uint64_t offset, std::span<std::uint8_t> buffer)>;

// Finds the volume of an image: a bare FAT volume (a floppy or a hard-disk
// partition copied alone), a parameter-less early floppy, or a hard disk
// whose first partition in the master boot record is FAT12 or FAT16.
// Nothing when the image holds none of these, or the volume would run past
// the image's end.
std::optional<VolumeLocation> locateVolume(const ImageReader& read, std::uint64_t imageBytes);

// Whether the image holds a FAT32 volume, which DOS before version 7.1 does
// not know: a boot sector that says so, or a master boot record whose first
// partition in use is of a FAT32 type (0Bh, 0Ch). Lets a refusal name what
// the image is instead of calling it no FAT image at all.
bool holdsFat32(const ImageReader& read);

}  // namespace pc::kernel
