/*
 * Narrows an error code to one that a given function may return, and looks up the class, action
 * and locus that go with a code. The first job uses a code list per function, the second a table
 * with one row per code. Neither lookup fails: each has an answer for what its table does not
 * list.
 */
#include "pc/kernel/dos_errors.h"

#include <algorithm>
#include <span>

#include "pc/requests.h"

namespace pc::kernel {

namespace {

struct FunctionCodes {
  std::uint8_t function;
  std::span<const std::uint16_t> codes;
};

// The last code of each list doubles as the answer for errors outside it, so appending a code to a
// list changes its fallback.
constexpr std::uint16_t kMkdir[] = {3, 2, 5};
constexpr std::uint16_t kRmdir[] = {16, 3, 2, 5};
constexpr std::uint16_t kChdir[] = {2, 3};
constexpr std::uint16_t kCreate[] = {3, 2, 4, 5};
constexpr std::uint16_t kOpen[] = {3, 2, 12, 4, 26, 5};
constexpr std::uint16_t kClose[] = {6};
constexpr std::uint16_t kReadWrite[] = {6, 5};
constexpr std::uint16_t kUnlink[] = {3, 2, 5};
constexpr std::uint16_t kAttributes[] = {3, 2, 1, 5};
// Access denied (5) is not in this list, so a search that meets it reports 18.
constexpr std::uint16_t kFindFirst[] = {3, 2, 18};
constexpr std::uint16_t kFindNext[] = {18};
constexpr std::uint16_t kFileTimes[] = {6, 8, 13, 1};
constexpr std::uint16_t kCreateNew[] = {80, 3, 2, 4, 5};

constexpr FunctionCodes kFunctions[] = {
    {dos_fn::makeDirectory, kMkdir},
    {dos_fn::removeDirectory, kRmdir},
    {dos_fn::changeDirectory, kChdir},
    {dos_fn::create, kCreate},
    {dos_fn::open, kOpen},
    {dos_fn::close, kClose},
    {dos_fn::read, kReadWrite},
    {dos_fn::write, kReadWrite},
    {dos_fn::remove, kUnlink},
    {dos_fn::attributes, kAttributes},
    {dos_fn::findFirst, kFindFirst},
    {dos_fn::findNext, kFindNext},
    {dos_fn::fileTimes, kFileTimes},
    {dos_fn::createNew, kCreateNew},
};

// An empty span means that the function has no list. Callers must test for that before they use
// back().
std::span<const std::uint16_t> codesOf(std::uint8_t function) {
  for (const FunctionCodes& entry : kFunctions) {
    if (entry.function == function) return entry.codes;
  }
  return {};
}

struct Row {
  std::uint16_t code;
  std::uint8_t errorClass, action, locus;  // locus 0: the call's
};

// Code 5 has locus 0 here and so takes the caller's locus, while code 2 gives locus 2 whatever the
// caller passes.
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
  // A function without a list passes its code through unchanged.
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
      return {code, row.errorClass, row.action, row.locus == 0 ? callLocus : row.locus};
    }
  }
  // A code without a row, such as 14, still gets an answer: class 13, action 5 and the locus of
  // the call.
  return {code, 13, 5, callLocus};
}

}  // namespace pc::kernel
