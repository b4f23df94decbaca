// Directory searches: find first and find next through the disk transfer area.

#include <algorithm>

#include "pc/kernel/kernel_internal.h"

namespace pc::kernel {

namespace {

// Searches kept for find-next; a program that starts more at once loses
// the oldest, whose next find then ends with "no more files".
constexpr std::size_t kSearchSlots = 16;

// Offsets in DOS's own part of the search record, where this kernel keeps
// the drive, the pattern, the mask, the index of the last match and which
// of its searches the record belongs to.
constexpr std::size_t kDrive = 0x00, kPattern = 0x01, kMask = 0x0C, kIndex = 0x0D, kSlot = 0x0F,
                      kSerial = 0x11;
using search_record::kAttribute, search_record::kDate, search_record::kName, search_record::kSize,
    search_record::kTime;
constexpr std::size_t kDtaBytes = search_record::kBytes;

void put16(std::span<std::uint8_t> dta, std::size_t at, std::uint16_t value) {
  dta[at] = static_cast<std::uint8_t>(value);
  dta[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

void put32(std::span<std::uint8_t> dta, std::size_t at, std::uint32_t value) {
  put16(dta, at, static_cast<std::uint16_t>(value));
  put16(dta, at + 2, static_cast<std::uint16_t>(value >> 16));
}

std::uint32_t get16(std::span<const std::uint8_t> dta, std::size_t at) {
  return dta[at] | (std::uint32_t{dta[at + 1]} << 8);
}

// The search attribute rules: read-only, archive and device bits of the mask
// do not matter; a mask of just the volume bit asks for the label alone;
// otherwise an entry's hidden, system and directory bits must all be asked
// for, and a label comes only when the mask has the volume bit too.
bool attributesMatch(std::uint8_t mask, std::uint8_t attributes) {
  const std::uint8_t wanted = mask & ~(attr::readOnly | attr::archive | attr::device);
  if (wanted == attr::volume) return attributes & attr::volume;
  if (attributes & attr::volume) return wanted & attr::volume;
  const std::uint8_t special = attributes & (attr::hidden | attr::system | attr::directory);
  return (special & ~wanted) == 0;
}

}  // namespace

bool Kernel::fillDta(const Search& search, std::uint16_t index) {
  if (dta_.size() < kDtaBytes || index >= search.matches.size()) return false;
  const DirEntry& entry = search.matches[index];
  std::fill(dta_.begin(), dta_.begin() + kDtaBytes, std::uint8_t{0});
  dta_[kDrive] = static_cast<std::uint8_t>(search.drive + 1);
  std::copy(search.pattern.begin(), search.pattern.end(), dta_.begin() + kPattern);
  dta_[kMask] = search.mask;
  put16(dta_, kIndex, index);
  const auto slot = static_cast<std::uint16_t>(search.serial % kSearchSlots);
  put16(dta_, kSlot, slot);
  put32(dta_, kSerial, search.serial);
  dta_[kAttribute] = entry.attributes;
  put16(dta_, kTime, entry.stamp.time);
  put16(dta_, kDate, entry.stamp.date);
  put32(dta_, kSize, entry.size);
  const std::size_t length = std::min<std::size_t>(entry.name.size(), 12);
  std::copy_n(entry.name.begin(), length, dta_.begin() + kName);
  return true;
}

void Kernel::findFirst(Registers& r) {
  // DOS 3 and later report every bad name or path in a search as path not
  // found; "no match" is a code of its own.
  std::optional<Target> target = resolve(r, Wildcards::allowed, BadName::pathNotFound);
  if (!target) return;
  Search search;
  search.serial = ++searchSerial_;
  search.drive = target->drive;
  search.mask = r.cl();
  Path directory = target->path;
  search.pattern.fill(' ');
  if (!target->trailingSeparator && !directory.empty()) {
    search.pattern = toFcb(directory.back());
    directory.pop_back();
  }
  const bool labelOnly =
      (search.mask & ~(attr::readOnly | attr::archive | attr::device)) == attr::volume;
  if (labelOnly) directory.clear();
  std::vector<DirEntry> entries;
  Drive& drive = *target->backend;
  if (target->device) {
    // The device is found whatever the mask asks for, as DOS finds it.
    if (!settle(r, deviceDirectory(*target))) return;
    search.matches.push_back(deviceEntry(*target));
  } else {
    const Result listed =
        guarded(target->drive, ReadyCheck::first, [&] { return drive.list(directory, entries); });
    if (listed.outcome == Outcome::refused) return refuse(r, error::pathNotFound);
    if (!settle(r, listed)) return;
  }
  for (DirEntry& entry : entries) {
    if (fcbMatches(search.pattern, toFcb(entry.name)) &&
        attributesMatch(search.mask, entry.attributes)) {
      search.matches.push_back(std::move(entry));
    }
  }
  if (search.matches.empty() || dta_.size() < kDtaBytes) return refuse(r, error::noMoreFiles);
  fillDta(search, 0);
  const std::size_t slot = search.serial % kSearchSlots;
  if (searches_.size() < kSearchSlots) searches_.resize(kSearchSlots);
  searches_[slot] = std::move(search);
  r.carry = false;
}

void Kernel::findNext(Registers& r) {
  if (dta_.size() < kDtaBytes || searches_.empty()) return refuse(r, error::noMoreFiles);
  const std::uint32_t serial = get16(dta_, kSerial) | (get16(dta_, kSerial + 2) << 16);
  const Search& search = searches_[get16(dta_, kSlot) % kSearchSlots];
  if (serial == 0 || search.serial != serial) return refuse(r, error::noMoreFiles);
  const auto next = static_cast<std::uint16_t>(get16(dta_, kIndex) + 1);
  if (!fillDta(search, next)) return refuse(r, error::noMoreFiles);
  r.carry = false;
}

}  // namespace pc::kernel
