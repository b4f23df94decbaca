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
  const Translation cases[] = {
      {0, 0},    {1, 127},   {2, 53},    {3, 76},       {4, 78},       {5, 75},   {6, 52},
      {7, 127},  {8, 127},   {9, 127},   {10, 127},     {11, 127},     {12, 127}, {13, 127},
      {14, 127}, {15, 77},   {16, 75},   {17, 74},      {18, 53},      {19, 64},  {20, 58},
      {21, 61},  {22, 67},   {23, 62},   {24, 80},      {25, 81},      {26, 82},  {27, 83},
      {28, 84},  {29, 73},   {30, 85},   {31, 86},      {32, 87},      {33, 127}, {34, 127},
      {82, 127}, {255, 127}, {256, 127}, {0x8000, 127}, {0xFFFF, 127},
  };
  for (const Translation& c : cases) {
    EXPECT_EQ(dos::TranslateFailure(c.code), c.errorNumber) << "code " << c.code;
  }
}

TEST(DeviceErrorTable, TranslatesTheLowByteOfTheDeviceCode) {
  const Translation cases[] = {
      {0, 70},   {1, 68},   {2, 71},    {3, 57},      {4, 57},      {5, 57},       {6, 57},
      {7, 72},   {8, 57},   {9, 27},    {10, 25},     {11, 57},     {12, 57},      {13, 127},
      {14, 127}, {15, 127}, {255, 127}, {0x0102, 71}, {0xFF00, 70}, {0x010D, 127},
  };
  for (const Translation& c : cases) {
    EXPECT_EQ(dos::TranslateDeviceError(c.code), c.errorNumber) << "code " << c.code;
  }
}

struct ServicesWithoutDisk : ::testing::Test {
  pc::VirtualClock clock;
  pc::Machine machine{clock};
  dos::DosServices services{machine};
};

TEST_F(ServicesWithoutDisk, SetErrorIsWhatDosErrorAndWhichErrorReport) {
  EXPECT_EQ(services.DosError(), 0);
  EXPECT_EQ(services.WhichError(), 0);
  for (const std::int16_t number : {5, -1, 300, 0}) {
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
  const Case cases[] = {
      {53, "File not found"},
      {100, "Insufficient number of elements"},
      {7, "Out of string space"},
      {14, "Out of memory"},
      {87, "Read-only conflict"},
      {84, "Current directory renamed"},
      {0, "Undefined error"},
      {1, "Undefined error"},
      {127, "Undefined error"},
      {128, "Undefined error"},
      {300, "Undefined error"},
      {-1, "Undefined error"},
      {59, "Undefined error"},
      // 256 + 53 would find row 53 if the key were cut to a byte.
      {309, "Undefined error"},
  };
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
  const auto& table = dos::MessageTable;
  ASSERT_EQ(table.size(), 614u);
  std::size_t at = 0;
  int rows = 0;
  int previousNumber = 0;
  while (at < dos::kNumberedRowBytes) {
    const std::uint8_t stored = table[at];
    ASSERT_GE(stored, 156) << "at " << at;
    const int number = 256 - stored;
    EXPECT_GT(number, previousNumber) << "rows ascend";
    previousNumber = number;
    const std::uint8_t length = table[at + 1];
    EXPECT_GE(length, 12);
    EXPECT_LE(length, 31);
    for (std::size_t i = 0; i < length; ++i) EXPECT_LT(table[at + 2 + i], 128);
    at += 2 + length;
    ++rows;
  }
  EXPECT_EQ(at, 598u);
  EXPECT_EQ(rows, 32);
  EXPECT_EQ(table[598], 15);
  EXPECT_EQ(std::string(table.begin() + 599, table.end()), "Undefined error");
}

TEST(CountChars, CountsEachTextByteThatOccursInTheSet) {
  const std::string bad = "/[]|<>+=;,*? \"";
  struct Case {
    std::string text;
    std::string set;
    std::int16_t count;
  };
  const Case cases[] = {
      {"C:\\FK3", bad, 0},
      {"C:\\MY DIR", bad, 1},
      {"C:\\A+B;C", bad, 2},
      {"C:\\A  B", bad, 2},
      {"", bad, 0},
      {"C:\\A B", "", 0},
      {"c", "C", 0},
      {"aaa", "aa", 3},
      {"abc", "cba", 3},
      {std::string("a\0b", 3), std::string("\0", 1), 1},
      {"\xFF\x80", "\x80", 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(dos::DosServices::CountChars(c.text, c.set), c.count) << c.text;
  }
}

}  // namespace
