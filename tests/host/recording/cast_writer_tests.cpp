#include "host/recording/cast_writer.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>

namespace host::recording {
namespace {

TEST(CastWriter, AnyBytesBecomeValidUtf8) {
  struct Case {
    std::string bytes;
    std::string text;
  };
  const Case cases[] = {
      {.bytes = "plain", .text = "plain"},
      {.bytes = "\x1b[0m\r\n\x7f", .text = "\x1b[0m\r\n\x7f"},
      {.bytes = "╔═╗", .text = "╔═╗"},
      // A byte that starts no sequence, and a sequence cut short, become
      // the characters of their numbers rather than broken UTF-8.
      {.bytes = "\xff", .text = "ÿ"},
      {.bytes = "\xe2\x95", .text = "\xc3\xa2\xc2\x95"},
  };
  for (const auto& [bytes, text] : cases) EXPECT_EQ(validUtf8(bytes), text) << text;
}

TEST(CastWriter, HeaderThenOneLinePerOutput) {
  std::ostringstream out;
  CastWriter cast(out, "demo", 1700000000);
  cast.output(std::chrono::milliseconds(0), "A");
  cast.output(std::chrono::milliseconds(1500), "");  // nothing sent, no event
  cast.output(std::chrono::microseconds(2000001), "\x1b[H\"\xff");
  cast.output(std::chrono::nanoseconds(3000000600), "C");
  EXPECT_EQ(out.str(),
            "{\"version\":2,\"width\":80,\"height\":25,\"timestamp\":1700000000,"
            "\"title\":\"demo\"}\n"
            "[0.0,\"o\",\"A\"]\n"
            "[2.000001,\"o\",\"\\u001b[H\\\"ÿ\"]\n"
            "[3.000001,\"o\",\"C\"]\n");
  // Every line is JSON of its own, as asciicast v2 has it.
  std::istringstream lines(out.str());
  for (std::string line; std::getline(lines, line);) {
    EXPECT_TRUE(nlohmann::json::accept(line)) << line;
  }
}

}  // namespace
}  // namespace host::recording
