/*
 * Holds a run's JSON report against the run's exit status, the manifest and the host disk, and
 * returns the first mismatch as a sentence. checkReport settles the report's shape and top-level
 * fields first, so that its loop can index the entries by manifest position. checkFile then judges
 * one entry alone, and the loop adds the rules that tie entries to the exit status and to the
 * error box.
 */
#include "report_check.h"

#include <openssl/evp.h>

#include <array>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "test_support/expected_manifest.h"

namespace reliability {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// Lower-case hex, high nibble first, so a byte 0xAF gives "af"; the report's digest is compared
// with this as plain text.
std::string sha256Of(const std::string& bytes) {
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

// A file that cannot be opened reads as empty, which checkReport then tells as a report that is
// not JSON.
std::string contentOf(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Equal size plus every key present means exactly these keys, so an extra key fails too. The
// callers index by key only after this has passed.
bool hasKeys(const Json& object, std::initializer_list<const char*> keys) {
  if (!object.is_object() || object.size() != keys.size()) return false;
  for (const char* key : keys) {
    if (!object.contains(key)) return false;
  }
  return true;
}

std::string checkFile(const Json& file, const std::string& name, bool onHost, bool endedBySignal) {
  if (!hasKeys(file, {"name", "host_path", "size", "sha256", "status", "error"})) {
    return "a file entry without the schema's keys: " + file.dump();
  }
  if (file["name"] != name) return "file " + file["name"].dump() + " where " + name + " belongs";
  static const std::set<std::string> kStatuses = {"copied", "failed", "removed", "not reached"};
  const std::string status = file["status"].is_string() ? file["status"].get<std::string>() : "";
  if (!kStatuses.contains(status)) return name + " has the status " + file["status"].dump();
  // With no host file to look at, only one fault can be told: a copied entry must still name a
  // path.
  if (!onHost || !file["host_path"].is_string()) {
    return status == "copied" && !file["host_path"].is_string() ? name + " copied to no host path"
                                                                : "";
  }
  const fs::path host = file["host_path"].get<std::string>();
  std::error_code error;
  // The link itself is looked at, so even a dangling link left at the path counts as still there.
  if (status == "removed" && fs::exists(fs::symlink_status(host, error))) {
    return name + " is called removed but is at " + host.string();
  }
  if (status != "copied") return "";
  if (!fs::is_regular_file(host, error))
    return name + " is called copied but is not at " + host.string();
  const std::string bytes = contentOf(host);
  // A run ended by a signal takes no digests, so that it ends at once.
  const bool digested = !(endedBySignal && file["sha256"].is_null());
  // The size must match even when the digest is excused. After an ending without a signal a null
  // digest equals no string, so it is a fault.
  if (file["size"] != bytes.size() || (digested && file["sha256"] != sha256Of(bytes))) {
    return name + " at " + host.string() + " is not the product file the report describes";
  }
  return "";
}

}  // namespace

std::string checkReport(const fs::path& path, int status, bool onHost) {
  Json report;
  try {
    report = Json::parse(contentOf(path));
  } catch (const Json::exception& error) {
    return std::string("the report is not JSON: ") + error.what();
  }
  if (!hasKeys(report, {"format", "program", "exit_status", "exit_meaning", "started", "ended",
                        "drives", "target", "error", "files"})) {
    return "the report lacks keys of the schema: " + report.dump();
  }
  if (report["format"] != 1) return "the report's format is " + report["format"].dump();
  if (report["exit_status"] != status) {
    return "the report says exit status " + report["exit_status"].dump() + ", the run " +
           std::to_string(status);
  }
  const Json& files = report["files"];
  const auto& manifest = test_support::expectedManifest();
  // Must come before the loop, which indexes files by manifest position without a bounds check.
  if (!files.is_array() || files.size() != manifest.size()) return "the report lists not 36 files";
  int ended = 0;
  for (std::size_t i = 0; i < manifest.size(); ++i) {
    // A run ended by signal N has status 128 + N, for instance 143 for SIGTERM (15); from 128 up,
    // checkFile accepts a null digest.
    if (std::string fault = checkFile(files[i], manifest[i], onHost, status >= 128); !fault.empty())
      return fault;
    const Json& file = files[i];
    if (status == 0 && file["status"] != "copied") return manifest[i] + " not copied after exit 0";
    const bool failedHere = file["status"] == "failed" || file["status"] == "removed";
    if (status != 2 && !file["error"].is_null())
      return manifest[i] + " has an error without the box";
    if (status == 2 && failedHere) {
      ++ended;
      // The is_object test has to come first: indexing a null error by key would turn it into an
      // object, and indexing a string would throw.
      if (!report["error"].is_object() || file["error"] != report["error"]["text"] ||
          report["error"]["file"] != manifest[i]) {
        return manifest[i] + " failed without the report's error: " + report["error"].dump();
      }
    }
  }
  if (status == 2 && ended != 1) return std::to_string(ended) + " files failed after exit 2";
  if (status != 2 && !report["error"].is_null()) return "an error without the error box";
  return "";
}

}  // namespace reliability
