/*
 * Turns the command line into an Options value and throws UsageError for what is malformed.
 * parseOptions walks the arguments once, looks up each option that takes a value in a table of
 * setters, and lets the setter check and store it. Rules between options are kept partly by
 * setters, which see what earlier arguments stored, and partly after the loop, when everything is
 * known. Giving an option again replaces its value, except that drives and empty floppy drives are
 * collected in lists.
 */
#include "host/options.h"

#include <algorithm>
#include <cctype>
#include <functional>
#include <initializer_list>
#include <map>
#include <optional>
#include <string_view>
#include <utility>

#include "host/usage_error.h"

namespace host {
namespace {

// The limit of two digits keeps std::stoi from overflowing and the number at 99 or less, which
// fits the 8-bit fields of DosVersion. Empty text is refused, so "5." and ".3" are not versions.
bool allDigits(const std::string& text) {
  return !text.empty() && text.size() <= 2 &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

void setSound(Options& options, const std::string& value) {
  options.sound = parseSoundOption(value);
  if (!options.sound) {
    throw UsageError("--sound " + value + ": expected bell, off, audio or wav:FILE");
  }
}

void setScreenScale(Options& options, const std::string& value) {
  // Just one character is compared, so "10" and "+2" are refused. The largest scale must stay a
  // single digit, or '0' plus it would no longer be a digit's character.
  const bool digit = value.size() == 1 && value[0] >= '1' &&
                     value[0] <= '0' + picture::PictureStyle::kLargestScale;
  if (!digit) {
    throw UsageError("--screen-scale " + value + ": expected a whole number from 1 to " +
                     std::to_string(picture::PictureStyle::kLargestScale));
  }
  options.picture.scale = value[0] - '0';
}

// Whether the file's name ends in this extension (".png"), in any case.
bool endsWith(const std::string& path, std::string_view extension) {
  // Without this test the subtraction below would wrap around for a path shorter than the
  // extension.
  if (path.size() < extension.size()) return false;
  std::string suffix = path.substr(path.size() - extension.size());
  // Only the path's end is lowered, so callers must pass the extension in lower case. The lambda
  // takes unsigned char because std::tolower is undefined for negative values other than EOF.
  std::transform(suffix.begin(), suffix.end(), suffix.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return suffix == extension;
}

// Keeps a letter from standing twice in the two lists taken together: --drive and --no-disk for
// the same letter are refused in either order, and so is either one repeated.
void claimLetter(const Options& options, char letter) {
  const bool taken = std::any_of(options.drives.begin(), options.drives.end(),
                                 [&](const DriveOption& d) { return d.letter == letter; }) ||
                     std::count(options.noDisk.begin(), options.noDisk.end(), letter) > 0;
  if (taken) throw UsageError(std::string("drive ") + letter + ": is given more than once");
}

void addDrive(Options& options, DriveOption drive) {
  // The claim has to come before the push; after it, the drive would find its own letter in the
  // list and be refused.
  claimLetter(options, drive.letter);
  options.drives.push_back(std::move(drive));
}

void addNoDisk(Options& options, char letter) {
  claimLetter(options, letter);
  options.noDisk.push_back(letter);
}

// A verification runs no program, so the options that shape or record a
// run of it have nothing to act on.
void refuseWithVerify(const Options& options) {
  // This runs on the finished options, so it makes no difference whether --verify came before or
  // after the others.
  if (!options.verifyPath) return;
  const std::pair<bool, const char*> runOnly[] = {
      {options.keys.has_value(), "--keys"},         {options.keysFile.has_value(), "--keys-file"},
      {options.screenFile.has_value(), "--screen"}, {options.screensDir.has_value(), "--screens"},
      {options.traceFile.has_value(), "--trace"},   {options.recordFile.has_value(), "--record"},
      {options.sound.has_value(), "--sound"},
  };
  // When several of these are given, the refusal names the first in the table's order, not the
  // command line's.
  for (const auto& [given, name] : runOnly) {
    if (given) throw UsageError(std::string(name) + " cannot be used with --verify");
  }
}

using Setter = std::function<void(Options&, const std::string&)>;

// An option whose value names something (a file, a directory, an adapter),
// so cannot be empty; the refusal says what it names.
template <class Field>
Setter naming(const char* option, Field Options::*field, const char* what) {
  // The setter outlives this call and keeps the two text pointers as they are, so they must point
  // to text that lasts, such as string literals.
  return [option, field, what](Options& o, const std::string& v) {
    if (v.empty()) throw UsageError(std::string(option) + " needs " + what);
    o.*field = v;
  };
}

// Only an empty name is refused here, so "-" is stored like any other name. The optional field
// lets later code tell an option not given from one given.
Setter fileName(const char* option, std::optional<std::string> Options::*field) {
  return naming(option, field, "a file name");
}

// The choice that an option's value, one of a few words, stands for; the
// refusal lists the words in the order given.
template <class Choice>
Choice oneOf(const std::string& option, const std::string& value,
             std::initializer_list<std::pair<std::string_view, Choice>> words) {
  // The list for the refusal grows while the words are compared, and is dropped as soon as one
  // matches.
  std::string expected;
  std::size_t index = 0;
  for (const auto& [word, choice] : words) {
    if (value == word) return choice;
    // The separator goes before each word but the first, and is " or " before the last: three
    // words give "text, json or png", two give "native or 4:3".
    if (index > 0) expected += index + 1 == words.size() ? " or " : ", ";
    expected += word;
    ++index;
  }
  throw UsageError(option + " " + value + ": expected " + expected);
}

// The table is built at the first call and kept. parseOptions compares an iterator from one call
// with the end from another, which holds only because both calls return the same map.
const std::map<std::string, Setter>& valuedOptions() {
  static const std::map<std::string, Setter> table = {
      {"--drive", [](Options& o, const std::string& v) { addDrive(o, parseDriveOption(v)); }},
      {"--no-disk",
       [](Options& o, const std::string& v) { addNoDisk(o, parseDriveLetter(v, "--no-disk")); }},
      {"--current",
       [](Options& o, const std::string& v) { o.current = parseDriveLetter(v, "--current"); }},
      {"--display", naming("--display", &Options::display, "an adapter name")},
      {"--dos-version",
       [](Options& o, const std::string& v) {
         const auto version = parseDosVersion(v);
         if (!version) throw UsageError("--dos-version " + v + ": expected N or N.M, N 1 to 99");
         o.dosVersion = *version;
       }},
      {"--keys",
       [](Options& o, const std::string& v) {
         // The two setters each look at the other's field, so the pair is refused whichever comes
         // first.
         if (o.keysFile) throw UsageError("--keys and --keys-file cannot be used together");
         // An empty text is stored too and still counts as given, since the optional then holds a
         // value.
         o.keys = v;
       }},
      {"--keys-file",
       [](Options& o, const std::string& v) {
         if (o.keys) throw UsageError("--keys and --keys-file cannot be used together");
         if (v.empty()) throw UsageError("--keys-file needs a file name");
         o.keysFile = v;
       }},
      {"--screen", fileName("--screen", &Options::screenFile)},
      {"--screen-format",
       [](Options& o, const std::string& v) {
         o.screenFormat = oneOf<ScreenFormat>("--screen-format", v,
                                              {{"text", ScreenFormat::Text},
                                               {"json", ScreenFormat::Json},
                                               {"png", ScreenFormat::Png}});
       }},
      {"--screen-scale", setScreenScale},
      {"--screen-aspect",
       [](Options& o, const std::string& v) {
         o.picture.aspect = oneOf<picture::Aspect>(
             "--screen-aspect", v,
             {{"native", picture::Aspect::Native}, {"4:3", picture::Aspect::FourByThree}});
       }},
      {"--screen-blink",
       [](Options& o, const std::string& v) {
         o.picture.blink = oneOf<picture::BlinkPhase>(
             "--screen-blink", v,
             {{"visible", picture::BlinkPhase::Visible}, {"hidden", picture::BlinkPhase::Hidden}});
       }},
      {"--screen-phosphor",
       [](Options& o, const std::string& v) {
         o.picture.phosphor = oneOf<picture::Phosphor>("--screen-phosphor", v,
                                                       {{"white", picture::Phosphor::White},
                                                        {"green", picture::Phosphor::Green},
                                                        {"amber", picture::Phosphor::Amber}});
       }},
      {"--trace", fileName("--trace", &Options::traceFile)},
      {"--sound", setSound},
      {"--record", fileName("--record", &Options::recordFile)},
      {"--report", fileName("--report", &Options::reportFile)},
      {"--screens", naming("--screens", &Options::screensDir, "a directory name")},
      {"--verify",
       [](Options& o, const std::string& v) {
         if (v.empty()) throw UsageError("--verify needs a DOS directory such as C:\\FK3");
         // Without its drive a path would be taken on the current drive,
         // which is A:, the product disk itself: "FK3" would be looked for
         // there and every file called missing.
         const auto isLetter = [](char c) {
           // The ranges are spelled out so that only the 26 ASCII letters count, whatever the
           // locale.
           return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
         };
         // Only the start is checked: "c:\FK3" passes, "FK3" and "1:\FK3" do not. What passes is
         // stored as typed.
         if (v.size() < 2 || v[1] != ':' || !isLetter(v[0])) {
           throw UsageError(
               "--verify " + v +
               ": no drive letter; give the directory with its drive, such as C:\\FK3");
         }
         o.verifyPath = v;
       }},
  };
  return table;
}

}  // namespace

// Splits at the first dot, so "3.3.1" leaves "3.1" as the minor part and is refused for its second
// dot. Without a dot, substr takes the whole text as the major part and the minor is "0".
std::optional<DosVersion> parseDosVersion(const std::string& text) {
  const auto dot = text.find('.');
  const std::string major = text.substr(0, dot);
  const std::string minor = dot == std::string::npos ? "0" : text.substr(dot + 1);
  if (!allDigits(major) || !allDigits(minor)) return std::nullopt;
  const int majorValue = std::stoi(major);
  // Refuses "0" and "00"; the upper bound of 99 already follows from the two digits.
  if (majorValue < 1) return std::nullopt;
  // DOS counts the minor version in hundredths: 3.3 is reported as 30.
  const int minorValue = minor.size() == 1 ? std::stoi(minor) * 10 : std::stoi(minor);
  // One minor digit counts tenths and two are taken as they stand: "3.3" and "3.30" both give 30,
  // while "3.03" gives 3.
  return DosVersion{static_cast<std::uint8_t>(majorValue), static_cast<std::uint8_t>(minorValue)};
}

Options parseOptions(const std::vector<std::string>& arguments) {
  Options options;
  bool optionsEnded = false;
  bool formatChosen = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    // After "--" every argument is an operand, even one that starts with a
    // dash; the program takes none, so each is refused as such.
    if (optionsEnded) throw UsageError("unexpected argument '" + argument + "'");
    if (argument == "--") {
      optionsEnded = true;
      continue;
    }
    // This only sets a flag and the parse goes on, so a malformed argument after --help still
    // throws.
    if (argument == "--help" || argument == "-h") {
      options.help = true;
      continue;
    }
    if (argument == "--version") {
      options.version = true;
      continue;
    }
    // The first '=' ends the name and later ones belong to the value: "--drive=C=/dos" gives
    // "--drive" and "C=/dos". Without one, the name is the whole argument.
    const auto equals = argument.find('=');
    const std::string name = argument.substr(0, equals);
    const auto setter = valuedOptions().find(name);
    if (!argument.starts_with("--") || setter == valuedOptions().end()) {
      // The name leaves out any value, so "--bogus=1" is reported as --bogus. "--help=x" ends here
      // too, as --help is matched only as a whole argument and is not in the table.
      if (argument.starts_with("-")) throw UsageError("unknown option " + name);
      throw UsageError("unexpected argument '" + argument + "'");
    }
    std::string value;
    // "--keys=" gives an empty value and does not reach for the next argument.
    if (equals != std::string::npos) {
      value = argument.substr(equals + 1);
    } else if (i + 1 < arguments.size()) {
      // The next argument is the value whatever it looks like, so "--keys --help" types "--help".
      // Advancing i keeps it from being read again as an option.
      value = arguments[++i];
    } else {
      throw UsageError(name + " needs a value");
    }
    setter->second(options, value);
    // The format field starts as Text, so it cannot show whether text was asked for. This flag
    // can, and "--screen a.png --screen-format text" stays text.
    if (name == "--screen-format") formatChosen = true;
  }
  refuseWithVerify(options);
  // A picture's or a JSON file's name says what it holds, unless a format
  // is given.
  if (!formatChosen && options.screenFile) {
    // This waits for the end of the loop because --screen-format may follow --screen. "OUT.PNG"
    // selects png; "-" has neither ending and leaves the default.
    if (endsWith(*options.screenFile, ".png")) options.screenFormat = ScreenFormat::Png;
    if (endsWith(*options.screenFile, ".json")) options.screenFormat = ScreenFormat::Json;
  }
  return options;
}

// The option names and the defaults vga and 5.0 are written out here by hand, apart from the
// setter table and the initial values in Options, so a change there needs the same change in this
// text.
std::string usageText() {
  // One screen: the details (key names, dump formats, exit statuses, files)
  // are in the manual page.
  return R"(Usage: fk3-install [OPTION]...  (-h, --help, --version; -- ends the options)
Runs the FolioKeeperSuite 3 installer on an emulated PC. Without --drive, A: is
the sample product disk and C: is $XDG_DATA_HOME/fk3-install/drive-c.
  --drive L=PATH[,OPT...]  drive L is a host directory, a FAT disk image or a
                           block device (repeatable); OPT: floppy, readonly,
                           size=BYTES, free=BYTES, bad=NAME[@OFFSET]
  --no-disk L  --current L a floppy drive without a disk; the drive current
  --display ADAPTER        mda, hercules, cga, ega, ega-mono, ega-std, vga
                           (default), vga-mono or mcga
  --dos-version N[.M]      the DOS version the kernel reports (default 5.0)
  --keys TEXT              scripted run without a terminal: type these keys
  --keys-file FILE         the same, from a file (- for standard input)
  --screen FILE            write the last screen to FILE (- standard output)
  --screens DIR            write every screen waited at to DIR/NNN-NAME.EXT
  --screen-format FORMAT   text (default), json or png (FILE.json, FILE.png)
  --screen-scale N  --screen-aspect native|4:3  --screen-blink visible|hidden
  --screen-phosphor white|green|amber  a monochrome screen's png in that colour
  --trace FILE  --record FILE.cast  --sound bell|off|audio|wav:FILE
  --report FILE            what the run did, as JSON (- standard output)
  --verify DOSPATH         compare DOSPATH with the disk in A:, writing nothing
Keys: characters type themselves; {Enter} {Esc} {Tab} {Alt+C} {F1} {Char 65}
Exit: 0 installed (or the same), 1 differs, 2 a copy failed, 3 left with Esc,
64 bad usage, 65 keys ran out, 66 a drive unusable or in use, 70 internal
error, 74 an output lost, 128+N signal N. The rest: man fk3-install
)";
}

}  // namespace host
