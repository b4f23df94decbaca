/*
 * Checks how failures become error numbers and messages, and the character count used on strings.
 * Two translations turn a failure code or a device code into an error number; the services keep
 * one such number, which SetError stores and DosError and WhichError report. ErrorMessage finds
 * the text for a number in a packed byte table, whose layout is checked separately by walking its
 * bytes. No test here needs a drive or a DOS kernel.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "dos/dos_services.h"
#include "dos/error_tables.h"
#include "dos/message_table.h"
#include "pc/clock.h"
#include "pc/machine.h"

namespace {

struct Translation {
  std::uint16_t code;
  std::int16_t errorNumber;
};

TEST(FailureTable, TranslatesDosCodesAndTheProgramsOwn) {
  // Codes above 32 give the catch-all 127, and the code counts as a whole word: cut to its low
  // byte, 256 would become 0 and report no error at all. Different codes may share a number, as 2
  // and 18 do with 53.
  const Translation cases[] = {
      {.code = 0, .errorNumber = 0},        {.code = 1, .errorNumber = 127},
      {.code = 2, .errorNumber = 53},       {.code = 3, .errorNumber = 76},
      {.code = 4, .errorNumber = 78},       {.code = 5, .errorNumber = 75},
      {.code = 6, .errorNumber = 52},       {.code = 7, .errorNumber = 127},
      {.code = 8, .errorNumber = 127},      {.code = 9, .errorNumber = 127},
      {.code = 10, .errorNumber = 127},     {.code = 11, .errorNumber = 127},
      {.code = 12, .errorNumber = 127},     {.code = 13, .errorNumber = 127},
      {.code = 14, .errorNumber = 127},     {.code = 15, .errorNumber = 77},
      {.code = 16, .errorNumber = 75},      {.code = 17, .errorNumber = 74},
      {.code = 18, .errorNumber = 53},      {.code = 19, .errorNumber = 64},
      {.code = 20, .errorNumber = 58},      {.code = 21, .errorNumber = 61},
      {.code = 22, .errorNumber = 67},      {.code = 23, .errorNumber = 62},
      {.code = 24, .errorNumber = 80},      {.code = 25, .errorNumber = 81},
      {.code = 26, .errorNumber = 82},      {.code = 27, .errorNumber = 83},
      {.code = 28, .errorNumber = 84},      {.code = 29, .errorNumber = 73},
      {.code = 30, .errorNumber = 85},      {.code = 31, .errorNumber = 86},
      {.code = 32, .errorNumber = 87},      {.code = 33, .errorNumber = 127},
      {.code = 34, .errorNumber = 127},     {.code = 82, .errorNumber = 127},
      {.code = 255, .errorNumber = 127},    {.code = 256, .errorNumber = 127},
      {.code = 0x8000, .errorNumber = 127}, {.code = 0xFFFF, .errorNumber = 127},
  };
  for (const Translation& c : cases) {
    EXPECT_EQ(dos::TranslateFailure(c.code), c.errorNumber) << "code " << c.code;
  }
}

TEST(DeviceErrorTable, TranslatesTheLowByteOfTheDeviceCode) {
  // Here the high byte must be ignored, unlike in TranslateFailure: 0x0102 is looked up as 2 and
  // gives 71, 0xFF00 as 0 and gives 70. Low bytes above 12 give 127.
  const Translation cases[] = {
      {.code = 0, .errorNumber = 70},      {.code = 1, .errorNumber = 68},
      {.code = 2, .errorNumber = 71},      {.code = 3, .errorNumber = 57},
      {.code = 4, .errorNumber = 57},      {.code = 5, .errorNumber = 57},
      {.code = 6, .errorNumber = 57},      {.code = 7, .errorNumber = 72},
      {.code = 8, .errorNumber = 57},      {.code = 9, .errorNumber = 27},
      {.code = 10, .errorNumber = 25},     {.code = 11, .errorNumber = 57},
      {.code = 12, .errorNumber = 57},     {.code = 13, .errorNumber = 127},
      {.code = 14, .errorNumber = 127},    {.code = 15, .errorNumber = 127},
      {.code = 255, .errorNumber = 127},   {.code = 0x0102, .errorNumber = 71},
      {.code = 0xFF00, .errorNumber = 70}, {.code = 0x010D, .errorNumber = 127},
  };
  for (const Translation& c : cases) {
    EXPECT_EQ(dos::TranslateDeviceError(c.code), c.errorNumber) << "code " << c.code;
  }
}

// The machine has no kernel on it, so tests on this fixture must keep to calls that need no answer
// from DOS. The clock comes first because the machine is built on it, and the services on the
// machine.
struct ServicesWithoutDisk : ::testing::Test {
  pc::VirtualClock clock;
  pc::Machine machine{clock};
  dos::DosServices services{machine};
};

TEST_F(ServicesWithoutDisk, SetErrorIsWhatDosErrorAndWhichErrorReport) {
  EXPECT_EQ(services.DosError(), 0);
  EXPECT_EQ(services.WhichError(), 0);
  // WhichError returns the number unchanged, even when it is negative or too large for a byte,
  // while DosError reduces it to a flag: 300 gives 300 and -1. The final 0 shows that a stored
  // error can be cleared.
  for (const std::int16_t number : std::initializer_list<std::int16_t>{5, -1, 300, 0}) {
    services.SetError(number);
    EXPECT_EQ(services.WhichError(), number);
    EXPECT_EQ(services.DosError(), number != 0 ? -1 : 0) << number;
  }
}

TEST_F(ServicesWithoutDisk, ErrorMessageGivesTheRowsTextOrTheFallback) {
  struct Case {
    std::int16_t number;
    const char* text;
  };
  // 127, the number both translations give for codes they do not know, has no row of its own, so
  // such failures read as the fallback text.
  const Case cases[] = {
      {.number = 53, .text = "File not found"},
      {.number = 100, .text = "Insufficient number of elements"},
      {.number = 7, .text = "Out of string space"},
      {.number = 14, .text = "Out of memory"},
      {.number = 87, .text = "Read-only conflict"},
      {.number = 84, .text = "Current directory renamed"},
      {.number = 0, .text = "Undefined error"},
      {.number = 1, .text = "Undefined error"},
      {.number = 127, .text = "Undefined error"},
      {.number = 128, .text = "Undefined error"},
      {.number = 300, .text = "Undefined error"},
      {.number = -1, .text = "Undefined error"},
      {.number = 59, .text = "Undefined error"},
      // 256 + 53 would find row 53 if the key were cut to a byte.
      {.number = 309, .text = "Undefined error"},
  };
  // 71 is none of the numbers looked up below, so a lookup that stored its argument would show.
  services.SetError(71);
  for (const Case& c : cases) {
    EXPECT_EQ(services.ErrorMessage(c.number), c.text) << c.number;
    EXPECT_EQ(services.WhichError(), 71) << "ErrorMessage leaves the error state alone";
  }
}

TEST_F(ServicesWithoutDisk, EveryNumberedRowIsFoundByItsNumber) {
  for (const auto& row : dos::message_rows::kNumbered) {
    EXPECT_EQ(services.ErrorMessage(row.number), row.text) << int{row.number};
  }
}

// The byte search is only sound while every number byte is 156 or more and
// every length and text byte below 128; walk the stored rows to see that they
// keep that shape and end exactly where the fallback row begins.
TEST(MessageTable, RowsKeepTheShapeTheSearchReliesOn) {
  // A numbered row is one byte holding 256 minus the number, one byte holding the length, then the
  // text. "File not found", number 53, is stored as 203, 14 and 14 text bytes.
  const auto& table = dos::MessageTable;
  ASSERT_EQ(table.size(), 614u);
  std::size_t at = 0;
  int rows = 0;
  int previousNumber = 0;
  while (at < dos::kNumberedRowBytes) {
    const std::uint8_t stored = table[at];
    // 156 stands for number 100, the highest a row can have. The walk stops at a wrong byte, since
    // every later position depends on this one.
    ASSERT_GE(stored, 156) << "at " << at;
    const int number = 256 - stored;
    EXPECT_GT(number, previousNumber) << "rows ascend";
    previousNumber = number;
    const std::uint8_t length = table[at + 1];
    EXPECT_GE(length, 12);
    EXPECT_LE(length, 31);
    for (std::size_t i = 0; i < length; ++i) EXPECT_LT(table[at + 2 + i], 128);
    // The 2 covers the number and length bytes, so a row with 14 text bytes moves the walk on by
    // 16.
    at += 2 + length;
    ++rows;
  }
  EXPECT_EQ(at, 598u);
  EXPECT_EQ(rows, 32);
  // The fallback row has no number byte: its length is at 598 and its 15 characters start at 599,
  // which makes up the 614 bytes.
  EXPECT_EQ(table[598], 15);
  EXPECT_EQ(std::string(table.begin() + 599, table.end()), "Undefined error");
}

TEST(CountChars, CountsEachTextByteThatOccursInTheSet) {
  // The colon, the backslash and the dot are not in this set, so an ordinary path such as C:\FK3
  // counts 0.
  const std::string bad = "/[]|<>+=;,*? \"";
  struct Case {
    std::string text;
    std::string set;
    std::int16_t count;
  };
  // What counts is positions in the text, not distinct characters: "aaa" gives 3, and repeating a
  // character in the set changes nothing. Case matters, and a zero byte or one above 127 is
  // compared like any other. The strings with a zero byte are built with an explicit length,
  // because a plain literal would end there.
  const Case cases[] = {
      {.text = "C:\\FK3", .set = bad, .count = 0},
      {.text = "C:\\MY DIR", .set = bad, .count = 1},
      {.text = "C:\\A+B;C", .set = bad, .count = 2},
      {.text = "C:\\A  B", .set = bad, .count = 2},
      {.text = "", .set = bad, .count = 0},
      {.text = "C:\\A B", .set = "", .count = 0},
      {.text = "c", .set = "C", .count = 0},
      {.text = "aaa", .set = "aa", .count = 3},
      {.text = "abc", .set = "cba", .count = 3},
      {.text = std::string("a\0b", 3), .set = std::string("\0", 1), .count = 1},
      {.text = "\xFF\x80", .set = "\x80", .count = 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(dos::DosServices::CountChars(c.text, c.set), c.count) << c.text;
  }
}

}  // namespace
