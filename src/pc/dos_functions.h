#pragma once

#include <algorithm>
#include <cstdint>
#include <span>
#include <string_view>

#include "pc/dos_interface.h"

namespace pc {

// INT 21h functions, by AH: the ones the kernel serves and the others a
// program may still ask for, so a trace can name every request.
namespace dos_fn {
inline constexpr std::uint8_t displayCharacter = 0x02;
inline constexpr std::uint8_t directConsole = 0x06;
inline constexpr std::uint8_t displayString = 0x09;
inline constexpr std::uint8_t selectDrive = 0x0E;
inline constexpr std::uint8_t currentDrive = 0x19;
inline constexpr std::uint8_t setTransferArea = 0x1A;
inline constexpr std::uint8_t setVector = 0x25;
inline constexpr std::uint8_t getDate = 0x2A;
inline constexpr std::uint8_t getTime = 0x2C;
inline constexpr std::uint8_t version = 0x30;
inline constexpr std::uint8_t getVector = 0x35;
inline constexpr std::uint8_t diskFreeSpace = 0x36;
inline constexpr std::uint8_t makeDirectory = 0x39;
inline constexpr std::uint8_t removeDirectory = 0x3A;
inline constexpr std::uint8_t changeDirectory = 0x3B;
inline constexpr std::uint8_t create = 0x3C;
inline constexpr std::uint8_t open = 0x3D;
inline constexpr std::uint8_t close = 0x3E;
inline constexpr std::uint8_t read = 0x3F;
inline constexpr std::uint8_t write = 0x40;
inline constexpr std::uint8_t remove = 0x41;
inline constexpr std::uint8_t seek = 0x42;
inline constexpr std::uint8_t attributes = 0x43;
inline constexpr std::uint8_t currentDirectory = 0x47;
inline constexpr std::uint8_t terminate = 0x4C;
inline constexpr std::uint8_t findFirst = 0x4E;
inline constexpr std::uint8_t findNext = 0x4F;
inline constexpr std::uint8_t rename = 0x56;
inline constexpr std::uint8_t fileTimes = 0x57;
inline constexpr std::uint8_t extendedError = 0x59;
inline constexpr std::uint8_t createNew = 0x5B;
}  // namespace dos_fn

// Whether the emulated DOS serves a function. Those it does not are refused
// as invalid functions.
enum class DosService : std::uint8_t { served, refused };

// Whether DS:DX holds the zero-terminated name of a file or directory.
enum class DosName : std::uint8_t { none, inDsDx };

// What both sides of INT 21h know of one of its functions.
struct DosFunction {
  std::uint8_t number = 0;
  std::string_view name;  // as a trace prints it
  DosService service = DosService::refused;
  DosName takes = DosName::none;
  // The codes DOS documents for the function's failures, in DOS's order;
  // it reports any other as the last of them. Empty: every code as it is.
  std::span<const std::uint16_t> errors;
};

namespace dos_function_errors {
using namespace pc::error;
inline constexpr std::uint16_t kMakeDirectory[] = {pathNotFound, fileNotFound, accessDenied};
inline constexpr std::uint16_t kChangeDirectory[] = {fileNotFound, pathNotFound};
inline constexpr std::uint16_t kCreate[] = {pathNotFound, fileNotFound, tooManyOpenFiles,
                                            accessDenied};
inline constexpr std::uint16_t kOpen[] = {pathNotFound,     fileNotFound,     invalidAccess,
                                          tooManyOpenFiles, unknownMediaType, accessDenied};
inline constexpr std::uint16_t kClose[] = {invalidHandle};
inline constexpr std::uint16_t kReadWrite[] = {invalidHandle, accessDenied};
inline constexpr std::uint16_t kRemove[] = {pathNotFound, fileNotFound, accessDenied};
inline constexpr std::uint16_t kAttributes[] = {pathNotFound, fileNotFound, invalidFunction,
                                                accessDenied};
inline constexpr std::uint16_t kFindFirst[] = {pathNotFound, fileNotFound, noMoreFiles};
inline constexpr std::uint16_t kFindNext[] = {noMoreFiles};
inline constexpr std::uint16_t kFileTimes[] = {invalidHandle, insufficientMemory, invalidData,
                                               invalidFunction};
}  // namespace dos_function_errors

// Every INT 21h function a program may ask for, in the order of AH.
inline constexpr DosFunction kDosFunctions[] = {
    // clang-format off
    {dos_fn::displayCharacter, "display character", DosService::refused, DosName::none, {}},
    {dos_fn::directConsole,    "direct console",    DosService::refused, DosName::none, {}},
    {dos_fn::displayString,    "display string",    DosService::refused, DosName::none, {}},
    {dos_fn::selectDrive,      "select drive",      DosService::served,  DosName::none, {}},
    {dos_fn::currentDrive,     "current drive",     DosService::served,  DosName::none, {}},
    {dos_fn::setTransferArea,  "set transfer area", DosService::served,  DosName::none, {}},
    {dos_fn::setVector,        "set vector",        DosService::served,  DosName::none, {}},
    {dos_fn::getDate,          "get date",          DosService::refused, DosName::none, {}},
    {dos_fn::getTime,          "get time",          DosService::refused, DosName::none, {}},
    {dos_fn::version,          "DOS version",       DosService::served,  DosName::none, {}},
    {dos_fn::getVector,        "get vector",        DosService::served,  DosName::none, {}},
    {dos_fn::diskFreeSpace,    "disk free space",   DosService::served,  DosName::none, {}},
    {dos_fn::makeDirectory,    "make directory",    DosService::served,  DosName::inDsDx,
     dos_function_errors::kMakeDirectory},
    {dos_fn::removeDirectory,  "remove directory",  DosService::refused, DosName::inDsDx, {}},
    {dos_fn::changeDirectory,  "change directory",  DosService::served,  DosName::inDsDx,
     dos_function_errors::kChangeDirectory},
    {dos_fn::create,           "create file",       DosService::served,  DosName::inDsDx,
     dos_function_errors::kCreate},
    {dos_fn::open,             "open file",         DosService::served,  DosName::inDsDx,
     dos_function_errors::kOpen},
    {dos_fn::close,            "close",             DosService::served,  DosName::none,
     dos_function_errors::kClose},
    {dos_fn::read,             "read",              DosService::served,  DosName::none,
     dos_function_errors::kReadWrite},
    {dos_fn::write,            "write",             DosService::served,  DosName::none,
     dos_function_errors::kReadWrite},
    {dos_fn::remove,           "delete file",       DosService::served,  DosName::inDsDx,
     dos_function_errors::kRemove},
    {dos_fn::seek,             "seek",              DosService::refused, DosName::none, {}},
    {dos_fn::attributes,       "file attributes",   DosService::served,  DosName::inDsDx,
     dos_function_errors::kAttributes},
    {dos_fn::currentDirectory, "current directory", DosService::refused, DosName::none, {}},
    {dos_fn::terminate,        "terminate",         DosService::served,  DosName::none, {}},
    {dos_fn::findFirst,        "find first",        DosService::served,  DosName::inDsDx,
     dos_function_errors::kFindFirst},
    {dos_fn::findNext,         "find next",         DosService::served,  DosName::none,
     dos_function_errors::kFindNext},
    {dos_fn::rename,           "rename",            DosService::refused, DosName::inDsDx, {}},
    {dos_fn::fileTimes,        "file date and time", DosService::served, DosName::none,
     dos_function_errors::kFileTimes},
    {dos_fn::extendedError,    "extended error",    DosService::served,  DosName::none, {}},
    {dos_fn::createNew,        "create new file",   DosService::refused, DosName::inDsDx, {}},
    // clang-format on
};

// In the order of AH, each number once, so that a lookup can stop early and
// no function has two rows.
// (The classic algorithms rather than std::ranges: the web build's library
// lacks the ranges versions.)
static_assert(std::adjacent_find(std::begin(kDosFunctions), std::end(kDosFunctions),
                                 [](const DosFunction& a, const DosFunction& b) {
                                   return a.number >= b.number;
                                 }) == std::end(kDosFunctions));
// DOS's codes are listed only for the functions the kernel serves: for the
// others it answers 1 (invalid function) whatever a list would say.
static_assert(std::none_of(std::begin(kDosFunctions), std::end(kDosFunctions),
                           [](const DosFunction& function) {
                             return function.service == DosService::refused &&
                                    !function.errors.empty();
                           }));

// The row of the function with this number, or null where the table has none.
constexpr const DosFunction* FindDosFunction(std::uint8_t number) {
  for (const DosFunction& function : kDosFunctions) {
    if (function.number == number) return &function;
    if (function.number > number) break;
  }
  return nullptr;
}

}  // namespace pc
