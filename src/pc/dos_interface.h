#pragma once

#include <cstddef>
#include <cstdint>

// The numbers of the DOS interface: what INT 21h and INT 24h leave in the
// registers and in the records they fill. The program reads them and the
// emulated DOS writes them, so both sides of the interrupt take them from
// here.
namespace pc {

// The codes of a failed request: in AX with carry set, and as the extended
// error of function 59h.
namespace error {
inline constexpr std::uint16_t invalidFunction = 1;
inline constexpr std::uint16_t fileNotFound = 2;
inline constexpr std::uint16_t pathNotFound = 3;
inline constexpr std::uint16_t tooManyOpenFiles = 4;
inline constexpr std::uint16_t accessDenied = 5;
inline constexpr std::uint16_t invalidHandle = 6;
inline constexpr std::uint16_t insufficientMemory = 8;
inline constexpr std::uint16_t invalidAccess = 12;
inline constexpr std::uint16_t invalidData = 13;
inline constexpr std::uint16_t invalidDrive = 15;
inline constexpr std::uint16_t noMoreFiles = 18;
// A device error code d reaches 59h as 19 + d.
inline constexpr std::uint16_t firstDeviceError = 19;
inline constexpr std::uint16_t unknownMediaType = 26;
inline constexpr std::uint16_t sharingViolation = 32;
inline constexpr std::uint16_t lockViolation = 33;
inline constexpr std::uint16_t invalidDiskChange = 34;
inline constexpr std::uint16_t cannotMake = 82;
inline constexpr std::uint16_t failOnCritical = 83;
}  // namespace error

// The device error codes of a critical error: the low byte of DI when DOS
// calls INT 24h.
namespace device {
inline constexpr std::uint8_t writeProtect = 0x00;
inline constexpr std::uint8_t notReady = 0x02;
inline constexpr std::uint8_t dataError = 0x04;
inline constexpr std::uint8_t unknownMedia = 0x07;
inline constexpr std::uint8_t sectorNotFound = 0x08;
inline constexpr std::uint8_t writeFault = 0x0A;
inline constexpr std::uint8_t readFault = 0x0B;
inline constexpr std::uint8_t generalFailure = 0x0C;
inline constexpr std::uint8_t invalidDiskChange = 0x0F;
}  // namespace device

// The bits of AH when DOS calls INT 24h, beside the area in bits 2-1.
namespace critical_flags {
inline constexpr std::uint8_t write = 0x01;  // the failed transfer was a write
inline constexpr std::uint8_t failAllowed = 0x08;
inline constexpr std::uint8_t retryAllowed = 0x10;
inline constexpr std::uint8_t ignoreAllowed = 0x20;
}  // namespace critical_flags

// What an INT 24h handler answers in AL.
namespace critical_answer {
inline constexpr std::uint8_t ignore = 0;
inline constexpr std::uint8_t retry = 1;
inline constexpr std::uint8_t abort = 2;
inline constexpr std::uint8_t fail = 3;
}  // namespace critical_answer

// AL of function 3Dh: the access in bits 0-2, the sharing mode in bits 4-6.
namespace open_mode {
inline constexpr std::uint8_t read = 0;
inline constexpr std::uint8_t write = 1;
inline constexpr std::uint8_t readWrite = 2;
inline constexpr std::uint8_t accessBits = 0x07;
inline constexpr std::uint8_t sharingShift = 4;
inline constexpr std::uint8_t sharingBits = 0x07;
inline constexpr std::uint8_t lastSharingMode = 4;  // deny none
}  // namespace open_mode

// The attribute bits of a directory entry, as CX of functions 3Ch, 43h and
// 4Eh takes them and the search record holds them.
namespace attr {
inline constexpr std::uint8_t readOnly = 0x01;
inline constexpr std::uint8_t hidden = 0x02;
inline constexpr std::uint8_t system = 0x04;
inline constexpr std::uint8_t volume = 0x08;
inline constexpr std::uint8_t directory = 0x10;
inline constexpr std::uint8_t archive = 0x20;
inline constexpr std::uint8_t device = 0x40;
}  // namespace attr

// The record that find first and find next fill in at the transfer area.
// Its first 21 bytes are DOS's own, for the next search.
namespace search_record {
inline constexpr std::size_t kBytes = 43;
inline constexpr std::size_t kAttribute = 21;
inline constexpr std::size_t kTime = 22;  // word
inline constexpr std::size_t kDate = 24;  // word
inline constexpr std::size_t kSize = 26;  // double word
inline constexpr std::size_t kName = 30;  // "NAME.EXT", zero-terminated
}  // namespace search_record

// A time stamp in the packed form of directory entries and of function 57h.
struct Stamp {
  std::uint16_t time = 0;  // hour << 11 | minute << 5 | second / 2
  std::uint16_t date = 0;  // (year - 1980) << 9 | month << 5 | day
  bool operator==(const Stamp&) const = default;
};

// The four figures of function 36h.
struct DiskFigures {
  std::uint16_t sectorsPerCluster = 0;
  std::uint16_t freeClusters = 0;
  std::uint16_t bytesPerSector = 0;
  std::uint16_t totalClusters = 0;
};

// The largest file DOS can hold: its sizes and positions are 32 bits.
inline constexpr std::uint64_t kMaxDosFileSize = 0xFFFFFFFFu;

}  // namespace pc
