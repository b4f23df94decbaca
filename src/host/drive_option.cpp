/*
 * Parses the text of a drive option into a DriveOption and checks DOS file names and drive
 * letters. The text is cut at its commas: the first piece gives letter and directory, and each
 * later one goes through applyOption, which fills in the same DriveOption. Bad input leaves by a
 * UsageError, so a caller gets a complete result or none. Nothing here looks at the host's disk.
 */
#include "host/drive_option.h"

#include <charconv>

#include "host/usage_error.h"
#include "pc/dos_interface.h"

namespace host {
namespace {

char upper(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

bool isLetter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

[[noreturn]] void refuse(std::string_view text, const std::string& why) {
  throw UsageError("--drive " + std::string(text) + ": " + why);
}

// Takes plain decimal digits only: from_chars skips no spaces and reports overflow, and the stop
// != end test refuses a tail, as in "360K", where it stops at the K.
std::uint64_t parseBytes(std::string_view whole, std::string_view key, std::string_view value) {
  std::uint64_t bytes = 0;
  const char* end = value.data() + value.size();
  auto [stop, error] = std::from_chars(value.data(), end, bytes);
  if (value.empty() || error != std::errc() || stop != end) {
    refuse(whole, std::string(key) + " needs a number of bytes, not '" + std::string(value) + "'");
  }
  return bytes;
}

// A repeated size= or free= replaces the earlier value, while each bad= adds another file. A flag
// given a value, such as "floppy=1", matches no branch and is refused as unknown.
void applyOption(DriveOption& drive, std::string_view whole, std::string_view option) {
  const auto equals = option.find('=');
  const std::string_view key = option.substr(0, equals);
  const std::string_view value =
      equals == std::string_view::npos ? std::string_view() : option.substr(equals + 1);
  const bool hasValue = equals != std::string_view::npos;

  if (key == "floppy" && !hasValue) {
    drive.floppy = true;
  } else if (key == "readonly" && !hasValue) {
    drive.readOnly = true;
  } else if (key == "size" && hasValue) {
    drive.sizeBytes = parseBytes(whole, "size=", value);
  } else if (key == "free" && hasValue) {
    drive.freeBytes = parseBytes(whole, "free=", value);
  } else if (key == "bad" && hasValue) {
    // bad=NAME fails every read of the file; bad=NAME@OFFSET only the reads
    // that reach that byte, as a bad sector further into the file does.
    const auto at = value.find('@');
    const std::string_view fileName = value.substr(0, at);
    if (!isDosFileName(fileName)) {
      refuse(whole, "bad= needs a DOS file name (8.3), not '" + std::string(fileName) + "'");
    }
    pc::kernel::BadFile bad;
    for (char c : fileName) bad.name += upper(c);
    if (at != std::string_view::npos) {
      const std::uint64_t offset = parseBytes(whole, "bad=NAME@", value.substr(at + 1));
      // Compared while still 64 bits wide, because the cast below would silently drop the high
      // bits.
      if (offset > pc::kMaxDosFileSize) refuse(whole, "bad=NAME@ needs an offset below 4 GiB");
      bad.offset = static_cast<std::uint32_t>(offset);
    }
    drive.badFiles.push_back(bad);
  } else {
    refuse(whole, "unknown drive option '" + std::string(option) + "'");
  }
}

}  // namespace

// The split is at the first dot, so "A.B.C" has the extension "B.C", which passes the length test
// and is refused for its dot.
bool isDosFileName(std::string_view name) {
  static constexpr std::string_view kRefused = "\"*+,./:;<=>?[\\]| ";
  const auto dot = name.find('.');
  const std::string_view base = name.substr(0, dot);
  const std::string_view extension =
      dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
  if (base.empty() || base.size() > 8 || extension.size() > 3) return false;
  if (dot != std::string_view::npos && extension.empty()) return false;
  auto plain = [](std::string_view part) {
    // Unsigned, so that bytes from 0x80 up are not negative and taken for control characters where
    // char is signed.
    for (unsigned char c : part) {
      if (c < 0x21 || c == 0x7F || kRefused.find(static_cast<char>(c)) != std::string_view::npos) {
        return false;
      }
    }
    return true;
  };
  return plain(base) && plain(extension);
}

DriveOption parseDriveOption(std::string_view text) {
  if (text.size() < 3 || !isLetter(text[0]) || text[1] != '=') {
    refuse(text, "expected L=DIR[,OPTION...] with a drive letter A to Z");
  }
  DriveOption drive;
  drive.letter = upper(text[0]);

  // Everything up to the first comma is the directory; each later piece is
  // one option.
  std::string_view rest = text.substr(2);
  auto comma = rest.find(',');
  drive.path = std::string(rest.substr(0, comma));
  if (drive.path.empty()) refuse(text, "the directory is missing");
  // A trailing comma still gives one more, empty piece: "C=dir," is refused, not read as "C=dir".
  while (comma != std::string_view::npos) {
    rest = rest.substr(comma + 1);
    comma = rest.find(',');
    const std::string_view option = rest.substr(0, comma);
    if (option.empty()) refuse(text, "an empty drive option");
    applyOption(drive, text, option);
  }

  // Tested after the loop, so the two may come in either order; equal values pass, as an empty
  // disk.
  if (drive.sizeBytes && drive.freeBytes && *drive.freeBytes > *drive.sizeBytes) {
    refuse(text, "free= is larger than size=");
  }
  return drive;
}

char parseDriveLetter(std::string_view text, std::string_view option) {
  std::string_view letter = text;
  if (letter.size() == 2 && letter[1] == ':') letter = letter.substr(0, 1);
  if (letter.size() != 1 || !isLetter(letter[0])) {
    throw UsageError(std::string(option) + " " + std::string(text) +
                     ": expected a drive letter A to Z");
  }
  return upper(letter[0]);
}

}  // namespace host
