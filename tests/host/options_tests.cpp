/*
 * Checks how command-line arguments become an Options value, and what is said when they cannot.
 * parseOptions takes the arguments without the program name and throws UsageError for a mistake,
 * while parseDosVersion and parseSoundOption take a single value and return an empty result when
 * it is wrong. The first tests read the fields of a parsed result; the tables after them cover the
 * choices that depend on spelling, order or range. The messages matter as much as the refusals, so
 * the bad usage table compares their text.
 */
#include "host/options.h"

#include <gtest/gtest.h>

#include "host/usage_error.h"

namespace host {
namespace {

TEST(Options, DefaultsWithoutArguments) {
  const Options o = parseOptions({});
  EXPECT_TRUE(o.drives.empty());
  EXPECT_EQ(o.display, "vga");
  EXPECT_EQ(o.dosVersion.major, 5);
  EXPECT_EQ(o.dosVersion.minor, 0);
  EXPECT_EQ(o.screenFormat, ScreenFormat::Text);
  // Empty, and not a mode, so that giving no --sound can be told from --sound off.
  EXPECT_FALSE(o.sound.has_value());
  EXPECT_FALSE(o.scripted());
}

TEST(Options, EveryOptionInBothForms) {
  // A value may be the next argument or follow "=" in the same one, and --drive is given in both
  // forms. Repeating --drive adds a drive, in the order given. --help and --version set their
  // flags and leave the options before them in place.
  const Options o = parseOptions({"--drive",
                                  "A=/a,floppy",
                                  "--drive=C=/c,size=1000",
                                  "--no-disk",
                                  "b",
                                  "--current=C",
                                  "--display",
                                  "mda",
                                  "--dos-version=3.3",
                                  "--keys",
                                  "{Enter}",
                                  "--screen",
                                  "out",
                                  "--screen-format=json",
                                  "--trace",
                                  "log",
                                  "--sound",
                                  "wav:x.wav",
                                  "--help",
                                  "--version"});
  // An assertion that ends the test, because the lines below index the drives.
  ASSERT_EQ(o.drives.size(), 2u);
  EXPECT_EQ(o.drives[0].letter, 'A');
  EXPECT_TRUE(o.drives[0].floppy);
  EXPECT_EQ(o.drives[1].path, "/c");
  // Given as "b": drive letters are stored in upper case.
  EXPECT_EQ(o.noDisk, std::vector<char>{'B'});
  EXPECT_EQ(o.current, 'C');
  EXPECT_EQ(o.display, "mda");
  EXPECT_EQ(o.dosVersion.major, 3);
  // "3.3" stands for 3.30, so the minor number is 30 and not 3.
  EXPECT_EQ(o.dosVersion.minor, 30);
  EXPECT_EQ(o.keys, "{Enter}");
  EXPECT_TRUE(o.scripted());
  EXPECT_EQ(o.screenFile, "out");
  EXPECT_EQ(o.screenFormat, ScreenFormat::Json);
  EXPECT_EQ(o.traceFile, "log");
  ASSERT_TRUE(o.sound.has_value());
  EXPECT_EQ(o.sound->mode, SoundMode::Wav);
  EXPECT_EQ(o.sound->wavPath, "x.wav");
  EXPECT_TRUE(o.help);
  EXPECT_TRUE(o.version);
}

TEST(Options, PictureChoices) {
  struct Case {
    std::vector<std::string> args;
    ScreenFormat format;
  };
  // Without --screen-format the ending of the file name decides, in either case of letters, and it
  // needs its dot: a file called just "png" gets text. An explicit format wins over the ending
  // even when it comes first, as in the fourth row, where shot.png is still written as text.
  const Case formats[] = {
      {.args = {"--screen", "shot.png"}, .format = ScreenFormat::Png},
      {.args = {"--screen", "SHOT.PNG"}, .format = ScreenFormat::Png},
      {.args = {"--screen", "png"}, .format = ScreenFormat::Text},
      {.args = {"--screen-format", "text", "--screen", "shot.png"}, .format = ScreenFormat::Text},
      {.args = {"--screen", "shot", "--screen-format", "png"}, .format = ScreenFormat::Png},
  };
  for (const Case& c : formats) {
    EXPECT_EQ(parseOptions(c.args).screenFormat, c.format) << c.args[1];
  }
  // 8 is the largest scale accepted; 9 is refused in the bad usage table.
  const Options o = parseOptions({"--screen-scale", "8", "--screen-aspect=4:3", "--screen-blink",
                                  "hidden", "--screen-phosphor", "amber"});
  EXPECT_EQ(o.picture.scale, 8);
  EXPECT_EQ(o.picture.aspect, picture::Aspect::FourByThree);
  EXPECT_EQ(o.picture.blink, picture::BlinkPhase::Hidden);
  EXPECT_EQ(o.picture.phosphor, picture::Phosphor::Amber);
  EXPECT_EQ(parseOptions({"--screen-phosphor=green"}).picture.phosphor, picture::Phosphor::Green);
  const Options plain = parseOptions({});
  EXPECT_EQ(plain.picture.scale, 1);
  EXPECT_EQ(plain.picture.aspect, picture::Aspect::Native);
  EXPECT_EQ(plain.picture.blink, picture::BlinkPhase::Visible);
  EXPECT_EQ(plain.picture.phosphor, picture::Phosphor::White);
}

TEST(Options, DosVersions) {
  struct Version {
    const char* text;
    int major;
    int minor;
  };
  // A single digit after the point counts as tens, so "3.3" and "3.30" are the same version, while
  // "6.22" is taken as it stands. Without a point the minor number is 0.
  const Version good[] = {
      {.text = "5", .major = 5, .minor = 0},     {.text = "5.0", .major = 5, .minor = 0},
      {.text = "3.3", .major = 3, .minor = 30},  {.text = "3.30", .major = 3, .minor = 30},
      {.text = "6.22", .major = 6, .minor = 22}, {.text = "99.99", .major = 99, .minor = 99}};
  for (const auto& [text, major, minor] : good) {
    const auto v = parseDosVersion(text);
    ASSERT_TRUE(v) << text;
    EXPECT_EQ(v->major, major) << text;
    EXPECT_EQ(v->minor, minor) << text;
  }
  // The major number has to be 1 to 99, which rules out "0.5" and "100". A point needs digits on
  // both sides, and at most two after it, so "5.", ".5" and "5.123" fail.
  for (const char* bad : {"", "0", "0.5", "5.", ".5", "100", "5.123", "5.x", "v5", "5.0.1", "-5"}) {
    EXPECT_FALSE(parseDosVersion(bad)) << bad;
  }
}

TEST(Options, DashNamesStandardStreamsAndDoubleDashEndsTheOptions) {
  // A lone "-" is accepted as a value in both forms although it begins like an option. The closing
  // "--" may have nothing after it.
  const Options o = parseOptions({"--keys-file", "-", "--screen", "-", "--trace=-", "--"});
  EXPECT_EQ(o.keysFile, "-");
  EXPECT_EQ(o.screenFile, "-");
  EXPECT_EQ(o.traceFile, "-");
}

TEST(Options, BadUsageNamesTheOption) {
  using Args = std::vector<std::string>;
  struct Case {
    Args args;
    // A part of the message, so a row can pin just the option and value it names, or the full
    // advice where the wording matters.
    const char* expected;
  };
  // Drive letters are compared without regard to case, so C and c clash, and --no-disk counts in
  // the same check as --drive. The clash of --keys with --keys-file is tried in both orders. Scale
  // 10 has its own row beside 9, since a check of the first digit alone would take it as 1. After
  // "--" even "--trace" is an unexpected argument and not an option. Words such as green are
  // matched by exact case, unlike the ending of a picture's name.
  const Case cases[] = {
      {.args = {"--frobnicate"}, .expected = "--frobnicate"},
      {.args = {"-x"}, .expected = "-x"},
      {.args = {"stray"}, .expected = "stray"},
      {.args = {"--drive"}, .expected = "--drive needs a value"},
      {.args = {"--drive", "C"}, .expected = "--drive C"},
      {.args = {"--drive", "C=/a", "--drive", "c=/b"},
       .expected = "drive C: is given more than once"},
      {.args = {"--drive", "B=/a", "--no-disk", "B"},
       .expected = "drive B: is given more than once"},
      {.args = {"--no-disk", "1"}, .expected = "--no-disk 1"},
      {.args = {"--current", "AB"}, .expected = "--current AB"},
      {.args = {"--display="}, .expected = "--display"},
      {.args = {"--dos-version", "five"}, .expected = "--dos-version five"},
      {.args = {"--keys", "a", "--keys-file", "f"}, .expected = "cannot be used together"},
      {.args = {"--keys-file", "f", "--keys", "a"}, .expected = "cannot be used together"},
      {.args = {"--screen-format", "html"},
       .expected = "--screen-format html: expected text, json or png"},
      {.args = {"--screen-scale", "0"}, .expected = "--screen-scale 0"},
      {.args = {"--screen-scale", "9"}, .expected = "--screen-scale 9"},
      {.args = {"--screen-scale", "10"}, .expected = "--screen-scale 10"},
      {.args = {"--screen-scale", "2x"}, .expected = "--screen-scale 2x"},
      {.args = {"--screen-aspect", "16:9"},
       .expected = "--screen-aspect 16:9: expected native or 4:3"},
      {.args = {"--screen-blink", "on"},
       .expected = "--screen-blink on: expected visible or hidden"},
      {.args = {"--screen-phosphor", "Green"},
       .expected = "--screen-phosphor Green: expected white, green or amber"},
      {.args = {"--sound", "loud"}, .expected = "--sound loud"},
      {.args = {"--sound", "wav:"}, .expected = "--sound wav:"},
      {.args = {"--screen="}, .expected = "--screen needs a file name"},
      {.args = {"--trace="}, .expected = "--trace needs a file name"},
      {.args = {"--record="}, .expected = "--record needs a file name"},
      {.args = {"--report="}, .expected = "--report needs a file name"},
      {.args = {"--keys-file="}, .expected = "--keys-file needs a file name"},
      {.args = {"--screens="}, .expected = "--screens needs a directory name"},
      {.args = {"--display="}, .expected = "--display needs an adapter name"},
      {.args = {"--keys", "a", "--", "--trace", "t"}, .expected = "unexpected argument '--trace'"},
      {.args = {"--", "-"}, .expected = "unexpected argument '-'"},
      // A DOS directory is named with its drive.
      {.args = {"--verify", "FK3"},
       .expected = "--verify FK3: no drive letter; give the directory "
                   "with its drive, such as C:\\FK3"},
      {.args = {"--verify", "\\FK3"}, .expected = "--verify \\FK3: no drive letter"},
      {.args = {"--verify", "1:\\FK3"}, .expected = "--verify 1:\\FK3: no drive letter"},
      {.args = {"--verify", "C"}, .expected = "--verify C: no drive letter"},
  };
  for (const auto& [args, expected] : cases) {
    // Catches UsageError alone; an exception of another type leaves the loop and fails the test.
    // The rows each have at least one argument, which args[0] in the failure text relies on.
    try {
      parseOptions(args);
      ADD_FAILURE() << args[0] << " was accepted";
    } catch (const UsageError& e) {
      const std::string message = e.what();
      EXPECT_NE(message.find(expected), std::string::npos) << message;
      // The message has to stay on one line, whichever option it is about.
      EXPECT_EQ(message.find('\n'), std::string::npos) << message;
    }
  }
}

TEST(SoundOption, Parsing) {
  struct Case {
    const char* text;
    // When false, the mode and path of the row are not compared.
    bool valid;
    SoundMode mode;
    const char* path;
  };
  // Only the first colon separates the mode from the path, so "wav:a:b" names the file "a:b". A
  // path is required after "wav:", and "Bell" fails because the words are matched by exact case.
  const Case cases[] = {
      {.text = "bell", .valid = true, .mode = SoundMode::Bell, .path = ""},
      {.text = "off", .valid = true, .mode = SoundMode::Off, .path = ""},
      {.text = "wav:out.wav", .valid = true, .mode = SoundMode::Wav, .path = "out.wav"},
      {.text = "wav:a:b", .valid = true, .mode = SoundMode::Wav, .path = "a:b"},
      {.text = "wav:", .valid = false, .mode = SoundMode::Off, .path = ""},
      {.text = "Bell", .valid = false, .mode = SoundMode::Off, .path = ""},
      {.text = "", .valid = false, .mode = SoundMode::Off, .path = ""},
      {.text = "beep", .valid = false, .mode = SoundMode::Off, .path = ""},
  };
  for (const Case& c : cases) {
    const auto parsed = parseSoundOption(c.text);
    // Past this line the result and the row agree on validity, so the skip below passes over just
    // the refused rows and the result can then be read.
    ASSERT_EQ(parsed.has_value(), c.valid) << c.text;
    if (!parsed) continue;
    EXPECT_EQ(parsed->mode, c.mode) << c.text;
    EXPECT_EQ(parsed->wavPath, c.path) << c.text;
  }
}

}  // namespace
}  // namespace host
