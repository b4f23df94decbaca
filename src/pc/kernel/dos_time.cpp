/*
 * Converts between host time and packed DOS stamps by way of the local calendar, clamping years
 * that the 7-bit year field cannot hold.
 */
#include "pc/kernel/dos_time.h"

namespace pc::kernel {

Stamp stampOf(std::time_t time) {
  std::tm local{};
  localtime_r(&time, &local);
  const int year = local.tm_year + 1900;
  if (year < 1980) return Stamp{0, (1 << 5) | 1};
  // This is 31 December 2107, 23:59:58: seconds are stored halved, so 29 stands for 58.
  if (year > 2107) return Stamp{(23 << 11) | (59 << 5) | 29, (127 << 9) | (12 << 5) | 31};
  Stamp stamp;
  stamp.time =
      static_cast<std::uint16_t>(local.tm_hour << 11 | local.tm_min << 5 | local.tm_sec / 2);
  stamp.date =
      static_cast<std::uint16_t>((year - 1980) << 9 | (local.tm_mon + 1) << 5 | local.tm_mday);
  return stamp;
}

std::time_t timeOf(Stamp stamp) {
  std::tm local{};
  local.tm_year = (stamp.date >> 9) + 80;
  // tm_mon counts from 0, so a stored month 0 becomes -1, which mktime turns into December of the
  // year before.
  local.tm_mon = ((stamp.date >> 5) & 0x0F) - 1;
  local.tm_mday = stamp.date & 0x1F;
  local.tm_hour = stamp.time >> 11;
  local.tm_min = (stamp.time >> 5) & 0x3F;
  local.tm_sec = (stamp.time & 0x1F) * 2;
  // A stamp does not record daylight saving time; -1 makes mktime work it out.
  local.tm_isdst = -1;
  return std::mktime(&local);
}

}  // namespace pc::kernel
