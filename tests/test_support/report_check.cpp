/*
 * Checks an installer's JSON report against the run it describes and the files that run left
 * behind. checkReport works from the outside in: it parses, checks keys and types, then the drives
 * and the target, then each file against the expected manifest, and last has checkEnding compare
 * the files with one another and with the exit status. The checks return "" when content and
 * otherwise a sentence on the first mismatch. Their order matters, since later ones read keys and
 * types that earlier ones have established.
 */
#include "test_support/report_check.h"

#include <openssl/evp.h>

#include <array>
#include <cctype>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <sstream>
#include <string_view>

#include "test_support/expected_manifest.h"

namespace test_support {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

constexpr int kInstalled = 0;
constexpr int kCopyFailed = 2;
constexpr int kInternalError = 70;
constexpr int kOutputLost = 74;
// Statuses from here up count as an end by signal, after the shell's habit of 128 plus the signal
// number: 130 for SIGINT.
constexpr int kFirstSignal = 128;

// A file that cannot be opened reads as "", which the JSON parser rejects, so a missing report
// ends in checkReport's message and not in an exception.
std::string contentOf(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Equal size with every listed key present means there is no extra key. Callers run this before
// they index a const Json, where looking up an absent key is undefined.
bool hasKeys(const Json& object, std::initializer_list<const char*> keys) {
  if (!object.is_object() || object.size() != keys.size()) return false;
  for (const char* key : keys) {
    if (!object.contains(key)) return false;
  }
  return true;
}

bool isText(const Json& value) {
  // get would throw on a value that is no string, so the type is tested first.
  return value.is_string() && !value.get<std::string>().empty();
}

bool isTextOrNull(const Json& value) {
  return value.is_null() || isText(value);
}

// Whether `text` has the shape of `pattern`, where a 0 stands for any digit
// and an x for a lower-case hex digit.
bool shaped(const std::string& text, std::string_view pattern) {
  if (text.size() != pattern.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const bool digit = c >= '0' && c <= '9';
    // Under the pattern "0x", "7f" passes and "7F" does not.
    if (pattern[i] == '0'   ? !digit
        : pattern[i] == 'x' ? !(digit || (c >= 'a' && c <= 'f'))
                            : c != pattern[i]) {
      return false;
    }
  }
  return true;
}

// "2025-03-01T09:30:12Z": UTC to the second.
bool isIsoTime(const Json& value) {
  return value.is_string() && shaped(value.get<std::string>(), "0000-00-00T00:00:00Z");
}

std::string checkDrives(const Json& drives) {
  if (!drives.is_array()) return "the drives are not a list: " + drives.dump();
  static const std::set<std::string> kKinds = {"directory", "image", "device", "no disk"};
  std::string previous;
  for (const Json& drive : drives) {
    if (!hasKeys(drive, {"letter", "host_path", "kind"}) || !drive["letter"].is_string() ||
        !drive["kind"].is_string() || !isTextOrNull(drive["host_path"])) {
      return "a drive without the schema's keys: " + drive.dump();
    }
    const std::string letter = drive["letter"];
    // Letters must rise strictly, which rules out duplicates too: A, C passes, while C, A and A, A
    // fail. The empty string that previous starts as sorts before every letter.
    if (letter.size() != 1 || letter[0] < 'A' || letter[0] > 'Z' || letter <= previous) {
      return "drive " + drive["letter"].dump() + " is no letter or out of letter order";
    }
    previous = letter;
    const std::string kind = drive["kind"];
    // The path must be null for "no disk" and for no other kind, so the two tests have to agree.
    if (!kKinds.contains(kind) || drive["host_path"].is_null() != (kind == "no disk")) {
      return "drive " + letter + " is of the kind " + drive["kind"].dump() + " with the path " +
             drive["host_path"].dump();
    }
  }
  return "";
}

// The installed file's bytes: at its host path, or in the unpacked image at
// the target's DOS path (its names matched as DOS does, without regard to
// case). Nothing when it is not there.
std::optional<std::string> installedBytes(const Json& file, const Json& target,
                                          const fs::path& unpackedImage) {
  std::error_code error;
  if (unpackedImage.empty()) {
    const fs::path host = file["host_path"].get<std::string>();
    if (!fs::is_regular_file(host, error)) return std::nullopt;
    return contentOf(host);
  }
  std::string dosPath = target["dos_path"];
  std::vector<std::string> names;
  // Drops the drive and splits the rest: C:\FK3\DATA gives an empty part, skipped below, then FK3
  // and DATA; the file's own name goes on the end.
  std::istringstream parts(dosPath.substr(dosPath.find(':') + 1));
  for (std::string part; std::getline(parts, part, '\\');) {
    if (!part.empty()) names.push_back(part);
  }
  names.push_back(file["name"]);
  fs::path at = unpackedImage;
  for (const std::string& name : names) {
    std::optional<fs::path> found;
    // A directory that is missing or cannot be read sets error and throws nothing; the loop then
    // ends, and with no match the file counts as absent.
    for (fs::directory_iterator it(at, error), end; !error && it != end; it.increment(error)) {
      const std::string entry = it->path().filename().string();
      // The sizes are compared first because std::equal with three iterators would read past the
      // end of a shorter name.
      const bool same = entry.size() == name.size() &&
                        std::equal(entry.begin(), entry.end(), name.begin(), [](char a, char b) {
                          // toupper is undefined for negative values, which a plain char above
                          // 0x7F can be.
                          return std::toupper(static_cast<unsigned char>(a)) ==
                                 std::toupper(static_cast<unsigned char>(b));
                        });
      if (same) found = it->path();
    }
    if (!found) return std::nullopt;
    at = *found;
  }
  if (!fs::is_regular_file(at, error)) return std::nullopt;
  return contentOf(at);
}

// Judges an entry by its form first, and by what lies on disk only when it is called copied or
// removed. The name must match before installedBytes uses it to find the file.
std::string checkFile(const Json& file, const std::string& name, const Json& report,
                      const fs::path& unpackedImage) {
  if (!hasKeys(file, {"name", "host_path", "size", "sha256", "status", "error"}) ||
      !isTextOrNull(file["host_path"]) || !isTextOrNull(file["error"]) ||
      !(file["size"].is_null() || file["size"].is_number_unsigned()) ||
      !(file["sha256"].is_null() || file["sha256"].is_string())) {
    return "a file entry without the schema's keys and types: " + file.dump();
  }
  if (file["name"] != name) return "file " + file["name"].dump() + " where " + name + " belongs";
  if (file["sha256"].is_string() && !shaped(file["sha256"], std::string(64, 'x'))) {
    return name + " has the SHA-256 " + file["sha256"].dump();
  }
  const std::string status = file["status"].is_string() ? file["status"].get<std::string>() : "";
  static const std::set<std::string> kStatuses = {"copied", "failed", "removed", "not reached"};
  if (!kStatuses.contains(status)) return name + " has the status " + file["status"].dump();
  // A failed or unreached file makes no claim about the disk that could be compared.
  if (status != "copied" && status != "removed") return "";

  const Json& target = report["target"];
  if (!file["host_path"].is_string() || !target.is_object()) {
    return name + " is called " + status + " without a host path and a target";
  }
  // A file on the host is in the target's directory; one in an image names
  // the image, as the target does.
  const fs::path host = file["host_path"].get<std::string>();
  // With the target /tmp/c/FK3, the file A.TXT must be at /tmp/c/FK3/A.TXT; with an unpacked
  // image, file and target both give the same path.
  const fs::path expected = unpackedImage.empty()
                                ? fs::path(target["host_path"].get<std::string>()) / name
                                : fs::path(target["host_path"].get<std::string>());
  if (host != expected) return name + " is at " + host.string() + ", not " + expected.string();
  const std::optional<std::string> bytes = installedBytes(file, target, unpackedImage);
  if (status == "removed") {
    return bytes ? name + " is called removed but is still in " + host.string() : "";
  }
  if (!bytes) return name + " is called copied but is not in " + host.string();
  // A run ended by a signal reads nothing more for digests, so that it ends
  // at once: a file it did not read whole then has none.
  const bool digested = !(report["exit_status"] >= kFirstSignal && file["sha256"].is_null());
  // The size has to match even where the digest is excused, and a null size equals no number.
  if (file["size"] != bytes->size() || (digested && file["sha256"] != sha256Hex(*bytes))) {
    return name + " in " + host.string() + " is not the product file the report describes";
  }
  return "";
}

// The installer's own ending may be hidden behind an internal error, an
// output that was lost, or a signal that came while the report read the
// product disk after the box: the error box is then judged from the report
// alone.
bool mayHaveTheBox(int status) {
  return status == kCopyFailed || status == kInternalError || status == kOutputLost ||
         status >= kFirstSignal;
}

// Needs entries that checkFile has passed: it reads only the first letter of each status, and the
// four known ones begin with the different letters c, f, r and n.
std::string checkEnding(const Json& report, int status) {
  const Json& files = report["files"];
  const auto& manifest = expectedManifest();
  // Copies go in manifest order and the first that fails ends the run.
  std::string letters;
  for (const Json& file : files) letters += file["status"].get<std::string>()[0];
  const std::size_t copied = letters.find_first_not_of('c');
  // Accepts some c, then at most one f or r, then only n. For ccfnn the first letter that is not c
  // is at 2, and the search from 3 finds nothing but n, giving npos; for ccfnc it stops at 4. In
  // ccnn the n at 2 already belongs to the tail, so the search starts there.
  const std::size_t reached =
      copied == std::string::npos
          ? copied
          : letters.find_first_not_of('n', copied + (letters[copied] != 'n'));
  if (reached != std::string::npos) return "the files' statuses in order: " + letters;
  if (status == kInstalled && letters != std::string(manifest.size(), 'c')) {
    return "not every file copied after exit 0: " + letters;
  }
  const Json& error = report["error"];
  if (!error.is_null() && (!hasKeys(error, {"text", "file"}) || !isText(error["text"]) ||
                           !isTextOrNull(error["file"]))) {
    return "an error without the schema's keys: " + error.dump();
  }
  if (!error.is_null() && !mayHaveTheBox(status))
    return "an error box after exit " + std::to_string(status);
  if (status == kCopyFailed && error.is_null()) return "exit 2 without the error box";
  int failed = 0;
  for (std::size_t i = 0; i < manifest.size(); ++i) {
    const Json& file = files[i];
    if (file["error"].is_null()) continue;
    ++failed;
    // The null test comes first because the others read the box's keys. An entry with an error
    // must repeat the box's text, be the file the box names, and be failed or removed.
    if (error.is_null() || file["error"] != error["text"] || error["file"] != manifest[i] ||
        (file["status"] != "failed" && file["status"] != "removed")) {
      return manifest[i] + " has the error " + file["error"].dump() + " beside the report's " +
             error.dump();
    }
  }
  // Without a box, failed is still 0 here, since any entry with an error has already returned
  // above.
  if (!error.is_null() && failed != 1) {
    return std::to_string(failed) + " files have the error box's text";
  }
  return "";
}

}  // namespace

// The high half of each byte goes first, so 0x0A gives "0a", and the 32 bytes of a SHA-256 give
// the 64 digits checkFile asks for.
std::string sha256Hex(std::string_view bytes) {
  std::array<unsigned char, EVP_MAX_MD_SIZE> sum{};
  unsigned int length = 0;
  EVP_Digest(bytes.data(), bytes.size(), sum.data(), &length, EVP_sha256(), nullptr);
  std::ostringstream hex;
  for (unsigned int i = 0; i < length; ++i) {
    static constexpr char kDigits[] = "0123456789abcdef";
    hex << kDigits[sum[i] >> 4] << kDigits[sum[i] & 0x0F];
  }
  return hex.str();
}

// status is the exit status the run itself gave, which the report must repeat. An empty
// unpackedImage means the target is a directory on the host; otherwise it is the root under which
// the target's DOS path is looked up.
std::string checkReport(const fs::path& path, int status, const fs::path& unpackedImage) {
  Json report;
  try {
    report = Json::parse(contentOf(path));
  } catch (const Json::exception& error) {
    return "the report " + path.string() + " is not JSON: " + error.what();
  }
  if (!hasKeys(report, {"format", "program", "exit_status", "exit_meaning", "started", "ended",
                        "drives", "target", "error", "files"})) {
    return "the report lacks keys of the schema: " + report.dump();
  }
  if (report["format"] != 1) return "the report's format is " + report["format"].dump();
  if (!hasKeys(report["program"], {"version"}) || !isText(report["program"]["version"])) {
    return "the report's program is " + report["program"].dump();
  }
  if (report["exit_status"] != status) {
    return "the report says exit status " + report["exit_status"].dump() + ", the run " +
           std::to_string(status);
  }
  if (!isText(report["exit_meaning"])) return "the exit status has no meaning in words";
  // Both times have the same fixed width with the largest unit first, so comparing them as strings
  // puts them in time order. Equal times pass, as for a run that ends within the second it
  // started.
  if (!isIsoTime(report["started"]) || !isIsoTime(report["ended"]) ||
      report["ended"] < report["started"]) {
    return "the run started " + report["started"].dump() + " and ended " + report["ended"].dump();
  }
  if (std::string fault = checkDrives(report["drives"]); !fault.empty()) return fault;
  const Json& target = report["target"];
  // A null target is accepted here, but checkFile then refuses any file called copied or removed.
  // Otherwise find must give 1, one character before the colon and backslash, as in C:\FK3.
  if (!target.is_null() &&
      (!hasKeys(target, {"dos_path", "host_path"}) || !isText(target["dos_path"]) ||
       !isText(target["host_path"]) || target["dos_path"].get<std::string>().find(":\\") != 1)) {
    return "the target is " + target.dump();
  }
  const Json& files = report["files"];
  const auto& manifest = expectedManifest();
  // Equal sizes let the loop below and checkEnding index the files by manifest position.
  if (!files.is_array() || files.size() != manifest.size()) return "the report lists not 36 files";
  for (std::size_t i = 0; i < manifest.size(); ++i) {
    if (std::string fault = checkFile(files[i], manifest[i], report, unpackedImage);
        !fault.empty()) {
      return fault;
    }
  }
  return checkEnding(report, status);
}

}  // namespace test_support
