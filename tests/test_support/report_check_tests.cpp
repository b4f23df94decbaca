#include "test_support/report_check.h"

#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "test_support/expected_manifest.h"
#include "test_support/host_files.h"
#include "test_support/temp_dir.h"

namespace test_support {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// The report of a copy that failed at the second file, on a full disk: the
// first copied into `target`, the second taken away again, the rest not
// reached. `host` is where the report says the files are.
Json failedAtTheSecond(const fs::path& host) {
  Json files = Json::array();
  for (const std::string& name : expectedManifest()) {
    files.push_back({{"name", name},
                     {"host_path", (host / name).string()},
                     {"size", nullptr},
                     {"sha256", nullptr},
                     {"status", "not reached"},
                     {"error", nullptr}});
  }
  files[0]["status"] = "copied";
  files[0]["size"] = 3;
  files[0]["sha256"] = sha256Hex("one");
  files[1]["status"] = "removed";
  files[1]["error"] = "Disk is full";
  return {{"format", 1},
          {"program", {{"version", "0.1.0"}}},
          {"exit_status", 2},
          {"exit_meaning", "a copy failed"},
          {"started", "2025-03-01T09:30:12Z"},
          {"ended", "2025-03-01T09:30:13Z"},
          {"drives", Json::array({{{"letter", "A"}, {"host_path", "/a"}, {"kind", "directory"}},
                                  {{"letter", "C"}, {"host_path", "/c"}, {"kind", "directory"}}})},
          {"target", {{"dos_path", "C:\\FK3"}, {"host_path", host.string()}}},
          {"error", {{"text", "Disk is full"}, {"file", expectedManifest()[1]}}},
          {"files", files}};
}

// The check is only worth its name if each way a report can be wrong,
// about itself or about the disk, fails it.
TEST(CheckReport, EachWayAReportCanBeWrongFailsIt) {
  TempDir temp;
  const fs::path target = temp.path() / "FK3";
  fs::create_directories(target);
  const fs::path report = temp.path() / "report.json";
  struct Case {
    const char* what;
    std::function<void(Json&)> change;
    const char* reported;  // part of what the check says; "" when it must pass
  };
  const Case cases[] = {
      {"nothing", [](Json&) {}, ""},
      {"another format", [](Json& r) { r["format"] = 2; }, "format is 2"},
      {"a key left out", [](Json& r) { r.erase("ended"); }, "lacks keys"},
      {"an end before the start", [](Json& r) { r["ended"] = "2025-03-01T09:30:11Z"; }, "ended"},
      {"a time of another shape", [](Json& r) { r["started"] = "2025-03-01 09:30:12"; }, "started"},
      {"the drives out of order", [](Json& r) { std::swap(r["drives"][0], r["drives"][1]); },
       "letter order"},
      {"a drive of no kind", [](Json& r) { r["drives"][1]["kind"] = "tape"; }, "kind"},
      {"another exit status", [](Json& r) { r["exit_status"] = 3; }, "exit status 3"},
      {"a second file taken away", [](Json& r) { r["files"][2]["status"] = "removed"; },
       "statuses in order"},
      {"an unknown status", [](Json& r) { r["files"][3]["status"] = "skipped"; }, "skipped"},
      {"the box's text on another file", [](Json& r) { r["files"][1]["error"] = "Bad sector"; },
       "has the error"},
      {"a digest in capitals",
       [](Json& r) {
         std::string digest = r["files"][0]["sha256"];
         for (char& c : digest) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
         r["files"][0]["sha256"] = digest;
       },
       "SHA-256"},
      {"another size", [](Json& r) { r["files"][0]["size"] = 4; }, "not the product file"},
      {"a file out of manifest order", [](Json& r) { std::swap(r["files"][5], r["files"][6]); },
       "belongs"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    writeFile(target / expectedManifest()[0], "one");
    Json json = failedAtTheSecond(target);
    k.change(json);
    writeFile(report, json.dump());
    const std::string said = checkReport(report, 2);
    if (std::string(k.reported).empty()) {
      EXPECT_EQ(said, "");
    } else {
      EXPECT_NE(said.find(k.reported), std::string::npos) << said;
    }
  }

  // And the disk: a copied file changed or gone, a removed one still there.
  writeFile(report, failedAtTheSecond(target).dump());
  writeFile(target / expectedManifest()[0], "two");
  EXPECT_NE(checkReport(report, 2).find("not the product file"), std::string::npos);
  fs::remove(target / expectedManifest()[0]);
  EXPECT_NE(checkReport(report, 2).find("is called copied but is not"), std::string::npos);
  writeFile(target / expectedManifest()[0], "one");
  writeFile(target / expectedManifest()[1], "partial");
  EXPECT_NE(checkReport(report, 2).find("called removed but is still"), std::string::npos);
  writeFile(report, "{\"format\": 1,");
  EXPECT_NE(checkReport(report, 2).find("not JSON"), std::string::npos);
}

// A target inside a disk image: every file's host path is the image, and
// the files are read from the image unpacked, DOS names in any case.
TEST(CheckReport, ATargetInAnImageIsReadFromTheImageUnpacked) {
  TempDir temp;
  const fs::path image = temp.path() / "c.img";
  const fs::path unpacked = temp.path() / "unpacked";
  Json json = failedAtTheSecond(image);
  for (Json& file : json["files"]) file["host_path"] = image.string();
  const fs::path report = temp.path() / "report.json";
  writeFile(report, json.dump());

  fs::create_directories(unpacked / "fk3");
  EXPECT_NE(checkReport(report, 2, unpacked).find("is called copied but is not"),
            std::string::npos);
  writeFile(unpacked / "fk3" / expectedManifest()[0], "one");
  EXPECT_EQ(checkReport(report, 2, unpacked), "");
  writeFile(unpacked / "fk3" / expectedManifest()[1], "partial");
  EXPECT_NE(checkReport(report, 2, unpacked).find("called removed but is still"),
            std::string::npos);
}

}  // namespace
}  // namespace test_support
