/*
 * Checks the text and JSON forms of a screen dump against one sample snapshot, chosen to need
 * escaping, multi-byte glyphs and a distinct last cell.
 */
#include "host/screen_dump.h"

#include <gtest/gtest.h>

#include <sstream>

namespace host {
namespace {

pc::bios::ScreenSnapshot sample() {
  pc::bios::ScreenSnapshot s;
  for (auto& row : s.rows) row = std::string(80, ' ');
  for (auto& row : s.attributes) row.fill(7);
  s.rows[0] = "Hi \"there\" \\" + std::string(68, ' ');
  // Two glyphs of three bytes each and 78 spaces: 80 columns but 84 bytes, so a row measured in
  // bytes would come out wrong.
  s.rows[1] = "\u2500 \u263A" + std::string(77, ' ');
  s.attributes[24][79] = 112;
  s.cursor.row = 24;
  s.cursor.column = 1;
  s.cursor.visible = false;
  s.cursor.shape = 0x0607;
  s.mode = 7;
  s.page = 1;
  return s;
}

TEST(ScreenDump, TextIs25LinesOf80Glyphs) {
  const std::string text = formatScreenText(sample());
  std::vector<std::string> expected(25, std::string(80, ' '));
  expected[0] = "Hi \"there\" \\" + std::string(68, ' ');
  expected[1] = "\u2500 \u263A" + std::string(77, ' ');
  std::vector<std::string> got;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) got.push_back(line);
  EXPECT_EQ(got, expected);
  // getline yields the same 25 lines with or without a final newline, so that is checked by
  // itself.
  EXPECT_EQ(text.back(), '\n');
}

TEST(ScreenDump, JsonHoldsRowsAttributesCursorModeAndPage) {
  const std::string json = formatScreenJson(sample());
  EXPECT_EQ(json.rfind("{\"rows\": [", 0), 0u);
  EXPECT_NE(json.find("\"Hi \\\"there\\\" \\\\" + std::string(68, ' ') + "\""), std::string::npos);
  // The shape is written in decimal: 0607h is 1543.
  EXPECT_NE(
      json.find("\"cursor\": {\"row\": 24, \"column\": 1, \"visible\": false, \"shape\": 1543}"),
      std::string::npos);
  EXPECT_NE(json.find("\"mode\": 7, \"page\": 1}"), std::string::npos);
  // 79 sevens and then the 112 of the bottom right cell.
  std::string lastRow = "[";
  for (int i = 0; i < 79; ++i) lastRow += "7,";
  EXPECT_NE(json.find(lastRow + "112]\n]"), std::string::npos);
}

}  // namespace
}  // namespace host
