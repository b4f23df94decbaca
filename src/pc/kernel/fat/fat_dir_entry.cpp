/*
 * Converts between the raw bytes of one directory entry and the names, stamps, cluster and size
 * the driver works with, numbers being little-endian. Setters change only the bytes in memory;
 * nothing here writes them to a disk.
 */
#include "pc/kernel/fat/fat_dir_entry.h"

#include <algorithm>

namespace pc::kernel {

FcbName FatDirEntry::fcbName() const {
  FcbName name;
  std::copy_n(bytes.begin(), name.size(), name.begin());
  if (name[0] == 0x05) name[0] = kDeleted;
  return name;
}

std::uint8_t FatDirEntry::shortNameChecksum() const {
  std::uint8_t sum = 0;
  for (std::size_t i = 0; i < 11; ++i) {
    // Rotates the sum right by one bit, then adds the stored byte modulo 256: from 01h, adding 41h
    // gives 80h + 41h = C1h.
    sum = static_cast<std::uint8_t>(((sum & 1) << 7) + (sum >> 1) + bytes[i]);
  }
  return sum;
}

void FatDirEntry::setFcbName(const FcbName& name) {
  std::copy(name.begin(), name.end(), bytes.begin());
  // Left as E5h, the first byte would mark a live entry as a free slot.
  if (bytes[0] == kDeleted) bytes[0] = 0x05;
}

std::optional<std::string> FatDirEntry::dosName() const {
  const FcbName name = fcbName();
  if (isVolumeLabel()) return fromFcb(name);
  static constexpr FcbName kDot = {'.', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
  static constexpr FcbName kDotDot = {'.', '.', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
  if (name == kDot || name == kDotDot) return fromFcb(name);
  if (name[0] == ' ') return std::nullopt;
  for (const std::uint8_t byte : name) {
    // Blanks pad the name, and one between other characters passes too.
    if (byte == ' ') continue;
    if (endsName(byte) || isWildcard(byte) || dosUpper(byte) != byte) return std::nullopt;
  }
  return fromFcb(name);
}

void FatDirEntry::setStamp(Stamp stamp) {
  setField16(22, stamp.time);
  setField16(24, stamp.date);
}

void FatDirEntry::setFirstCluster(std::uint32_t cluster) {
  setField16(26, cluster);
}

void FatDirEntry::setSize(std::uint32_t size) {
  // Each call keeps 16 bits: 00012345h is stored as 45h 23h, then 01h 00h.
  setField16(28, size);
  setField16(30, size >> 16);
}

FatDirEntry FatDirEntry::make(const FcbName& name, std::uint8_t attributes, Stamp stamp,
                              std::uint32_t cluster) {
  FatDirEntry entry;
  entry.setFcbName(name);
  entry.setAttributes(attributes);
  entry.setField16(14, stamp.time);  // created
  entry.setField16(16, stamp.date);
  entry.setField16(18, stamp.date);  // last access
  entry.setStamp(stamp);
  entry.setFirstCluster(cluster);
  return entry;
}

}  // namespace pc::kernel
