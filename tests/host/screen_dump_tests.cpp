/*
 * Fixes the two written forms of a screen snapshot, plain text and one line of JSON. Both tests
 * format what sample returns, so its cells and the expected strings must change together.
 */
#include "host/screen_dump.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <sstream>

namespace host {
namespace {

pc::bios::ScreenSnapshot sample() {
  pc::bios::ScreenSnapshot s;
  for (auto& row : s.characters) row.fill(' ');
  for (auto& row : s.attributes) row.fill(7);
  // Quotes and a backslash need escapes in JSON but not in text. The 12 characters leave 68 blanks
  // in the row.
  const std::string hello = "Hi \"there\" \\";
  std::copy(hello.begin(), hello.end(), s.characters[0].begin());
  s.characters[1][0] = 0xC4;  // a line, U+2500
  s.characters[1][2] = 0x01;  // a smiling face, U+263A
  // Only the very last cell differs, so a shifted or swapped index shows.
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
  // 80 glyphs but 84 bytes, as each of the two symbols takes three bytes in UTF-8.
  expected[1] = "\u2500 \u263A" + std::string(77, ' ');
  std::vector<std::string> got;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) got.push_back(line);
  EXPECT_EQ(got, expected);
  // getline gives the same last line with or without its newline, hence a check of its own.
  EXPECT_EQ(text.back(), '\n');
}

TEST(ScreenDump, JsonHoldsRowsAttributesCursorModeAndPageInThatOrder) {
  const std::string text = formatScreenJson(sample());
  EXPECT_EQ(text.find('\n'), text.size() - 1) << "one line";
  // ordered_json keeps the keys as written; the plain json type would sort them.
  const auto json = nlohmann::ordered_json::parse(text);
  std::vector<std::string> keys;
  for (const auto& [key, value] : json.items()) keys.push_back(key);
  EXPECT_EQ(keys, (std::vector<std::string>{"rows", "attributes", "cursor", "mode", "page"}));
  ASSERT_EQ(json["rows"].size(), 25u);
  EXPECT_EQ(json["rows"][0], "Hi \"there\" \\" + std::string(68, ' '));
  EXPECT_EQ(json["rows"][1], "\u2500 \u263A" + std::string(77, ' '));
  ASSERT_EQ(json["attributes"].size(), 25u);
  EXPECT_EQ(json["attributes"][24].size(), 80u);
  EXPECT_EQ(json["attributes"][24][78], 7);
  EXPECT_EQ(json["attributes"][24][79], 112);
  // The shape is written in decimal: 0607h is 1543.
  EXPECT_EQ(json["cursor"].dump(), R"({"row":24,"column":1,"visible":false,"shape":1543})");
  EXPECT_EQ(json["mode"], 7);
  EXPECT_EQ(json["page"], 1);
}

}  // namespace
}  // namespace host
