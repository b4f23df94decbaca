#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "pc/kernel/dos_name.h"
#include "pc/kernel/drive.h"

// One 32-byte entry of a FAT directory. The bytes are kept whole, so that
// rewriting an entry keeps the fields this driver does not use.
namespace pc::kernel {

struct FatDirEntry {
  std::array<std::uint8_t, 32> bytes{};

  static constexpr std::uint8_t kEnd = 0x00;      // first byte: no entry here or after
  static constexpr std::uint8_t kDeleted = 0xE5;  // first byte: a free slot
  static constexpr std::uint8_t kLongName = 0x0F;

  bool isEnd() const { return bytes[0] == kEnd; }
  bool isDeleted() const { return bytes[0] == kDeleted; }
  bool isFree() const { return isEnd() || isDeleted(); }
  bool isLongNamePart() const { return (bytes[11] & 0x3F) == kLongName; }
  bool isDirectory() const { return (bytes[11] & attr::directory) != 0; }
  bool isVolumeLabel() const { return !isLongNamePart() && (bytes[11] & attr::volume) != 0; }

  // Other systems put the parts of a long name just before the 8.3 entry
  // they name, the part next to it numbered 1, each carrying the checksum
  // of the 8.3 name.
  std::uint8_t shortNameChecksum() const;
  unsigned longNameOrdinal() const { return bytes[0] & 0x1F; }
  bool isLastLongNamePart() const { return (bytes[0] & 0x40) != 0; }
  std::uint8_t longNameChecksum() const { return bytes[13]; }

  // The name as stored, with the stand-in 05h for a leading E5h undone.
  FcbName fcbName() const;
  void setFcbName(const FcbName& name);

  // "NAME.EXT", if DOS can name the entry: no control bytes, wildcards,
  // name-ending characters or lower-case letters, and a base that does not
  // begin with a blank. The volume label is named as it stands.
  std::optional<std::string> dosName() const;

  std::uint8_t attributes() const { return bytes[11]; }
  void setAttributes(std::uint8_t value) { bytes[11] = value; }
  Stamp stamp() const { return {field16(22), field16(24)}; }
  void setStamp(Stamp stamp);
  std::uint32_t firstCluster() const { return field16(26); }
  void setFirstCluster(std::uint32_t cluster);
  std::uint32_t size() const { return field16(28) | std::uint32_t{field16(30)} << 16; }
  void setSize(std::uint32_t size);

  // A fresh entry: the name, attributes, a stamp for creation and last
  // write alike, no cluster and no size.
  static FatDirEntry make(const FcbName& name, std::uint8_t attributes, Stamp stamp,
                          std::uint32_t cluster);

 private:
  std::uint16_t field16(std::size_t at) const {
    return static_cast<std::uint16_t>(bytes[at] | bytes[at + 1] << 8);
  }
  void setField16(std::size_t at, std::uint32_t value) {
    bytes[at] = static_cast<std::uint8_t>(value);
    bytes[at + 1] = static_cast<std::uint8_t>(value >> 8);
  }
};

}  // namespace pc::kernel
