/*
 * Narrows an error to a code the called function may report, and gives a code its class, action
 * and locus. Narrowing relies on the order of a function's error list, whose last entry stands for
 * codes the list lacks. The lookup scans a constant table and keeps no state.
 */
#include "pc/kernel/dos_errors.h"

#include <algorithm>
#include <span>

#include "pc/dos_functions.h"

namespace pc::kernel {

namespace {

std::span<const std::uint16_t> codesOf(std::uint8_t function) {
  const DosFunction* found = FindDosFunction(function);
  return found ? found->errors : std::span<const std::uint16_t>{};
}

struct Row {
  std::uint16_t code;
  std::uint8_t errorClass, action, locus;  // locus 0: the call's
};

constexpr Row kRows[] = {
    {1, 7, 4, 0},   {2, 8, 3, 2},   {3, 8, 3, 2},   {4, 1, 4, 1},   {5, 3, 3, 0},  {6, 7, 4, 1},
    {7, 7, 5, 5},   {8, 1, 4, 5},   {9, 7, 4, 5},   {10, 7, 4, 5},  {11, 9, 3, 1}, {12, 7, 4, 1},
    {13, 9, 4, 1},  {15, 8, 3, 2},  {16, 3, 3, 2},  {17, 13, 3, 2}, {18, 8, 3, 2}, {19, 11, 7, 2},
    {20, 4, 5, 1},  {21, 5, 7, 0},  {22, 4, 5, 1},  {23, 11, 4, 2}, {24, 4, 5, 1}, {25, 5, 1, 2},
    {26, 11, 7, 2}, {27, 11, 4, 2}, {28, 2, 7, 4},  {29, 5, 4, 0},  {30, 5, 4, 0}, {31, 13, 4, 0},
    {32, 10, 2, 2}, {33, 10, 2, 2}, {34, 11, 7, 2}, {35, 7, 4, 1},  {36, 1, 4, 5}, {80, 12, 3, 2},
    {82, 1, 4, 2},  {83, 13, 4, 1}, {87, 9, 3, 1},
};

}  // namespace

std::uint16_t codeForFunction(std::uint8_t function, std::uint16_t code) {
  const auto codes = codesOf(function);
  // With no list to narrow to, the code passes unchanged, whereas fallbackCode answers 5.
  if (codes.empty()) return code;
  return std::find(codes.begin(), codes.end(), code) != codes.end() ? code : codes.back();
}

std::uint16_t fallbackCode(std::uint8_t function) {
  const auto codes = codesOf(function);
  return codes.empty() ? error::accessDenied : codes.back();
}

ExtendedError extendedErrorFor(std::uint16_t code, std::uint8_t callLocus) {
  for (const Row& row : kRows) {
    if (row.code == code) {
      // Code 5 has locus 0 in its row, so the default callLocus yields 5, 3, 3, 2.
      return {code, row.errorClass, row.action, row.locus == 0 ? callLocus : row.locus};
    }
  }
  // A code without a row, such as 14, lands here.
  return {code, 13, 5, callLocus};
}

}  // namespace pc::kernel
