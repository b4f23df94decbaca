#include "host/recording/cast_writer.h"

#include <gtest/gtest.h>

#include <sstream>

namespace host::recording {
namespace {

TEST(CastWriter, TextStaysValidJsonAndUtf8) {
  struct Case {
    std::string bytes;
    std::string json;
  };
  const Case cases[] = {
      {.bytes = "plain", .json = "\"plain\""},
      {.bytes = "\x1b[0m", .json = "\"\\u001b[0m\""},
      {.bytes = "a\"b\\c", .json = "\"a\\\"b\\\\c\""},
      {.bytes = "\r\n\x7f", .json = "\"\\u000d\\u000a\\u007f\""},
      {.bytes = "╔═╗", .json = "\"╔═╗\""},
      // A byte that starts no sequence, and a sequence cut short, become
      // the characters of their numbers rather than broken UTF-8.
      {.bytes = "\xff", .json = "\"ÿ\""},
      {.bytes = "\xe2\x95", .json = "\"\xc3\xa2\xc2\x95\""},
  };
  for (const auto& [bytes, json] : cases) EXPECT_EQ(jsonText(bytes), json) << json;
}

TEST(CastWriter, HeaderThenOneLinePerOutput) {
  std::ostringstream out;
  CastWriter cast(out, "demo", 1700000000);
  cast.output(std::chrono::milliseconds(0), "A");
  cast.output(std::chrono::milliseconds(1500), "");  // nothing sent, no event
  cast.output(std::chrono::microseconds(2000001), "B");
  EXPECT_EQ(out.str(),
            "{\"version\": 2, \"width\": 80, \"height\": 25, \"timestamp\": 1700000000, "
            "\"title\": \"demo\"}\n"
            "[0.000000, \"o\", \"A\"]\n"
            "[2.000001, \"o\", \"B\"]\n");
}

}  // namespace
}  // namespace host::recording
