/*
 * Builds the report's JSON from the facts in one pass. The ordered type keeps keys as they are
 * first assigned, so moving an assignment changes the output. An absent optional becomes null and
 * an empty list an empty array, so the keys are there in either case.
 */
#include "host/report/report.h"

#include <ctime>
#include <nlohmann/json.hpp>

namespace host::report {
namespace {

using Json = nlohmann::ordered_json;

template <class T>
Json orNull(const std::optional<T>& value) {
  return value ? Json(*value) : Json(nullptr);
}

}  // namespace

std::string isoTime(std::chrono::system_clock::time_point time) {
  const std::time_t seconds = std::chrono::system_clock::to_time_t(time);
  std::tm utc{};
  ::gmtime_r(&seconds, &utc);
  // The sample is 20 characters and sizeof adds its closing zero; with the 8 spare that makes 29,
  // enough for a year of more than four digits.
  char text[sizeof "2024-05-01T12:34:56Z" + 8] = {};
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
  return text;
}

std::string reportJson(const Facts& facts) {
  Json json;
  json["format"] = kFormat;
  json["program"] = {{"version", facts.version}};
  json["exit_status"] = facts.exitStatus;
  json["exit_meaning"] = facts.exitMeaning;
  json["started"] = isoTime(facts.started);
  json["ended"] = isoTime(facts.ended);
  // The ordered object stores its members in a vector, so adding a key can invalidate this
  // reference; the list is filled before the next key is set.
  Json& drives = json["drives"] = Json::array();
  for (const Facts::Drive& drive : facts.drives) {
    drives.push_back({{"letter", std::string(1, drive.letter)},
                      {"host_path", orNull(drive.hostPath)},
                      {"kind", drive.kind}});
  }
  json["target"] = facts.target ? Json{{"dos_path", facts.target->dosPath},
                                       {"host_path", facts.target->hostPath}}
                                : Json(nullptr);
  json["error"] = facts.error
                      ? Json{{"text", facts.error->text}, {"file", orNull(facts.error->file)}}
                      : Json(nullptr);
  Json& files = json["files"] = Json::array();
  for (const Facts::File& file : facts.files) {
    files.push_back({{"name", file.name},
                     {"host_path", orNull(file.hostPath)},
                     {"size", orNull(file.size)},
                     {"sha256", orNull(file.sha256)},
                     {"status", file.status},
                     {"error", orNull(file.error)}});
  }
  // An indent of -1 keeps everything on one line. The replace handler matters for host names: by
  // default dump() throws on bytes that are not UTF-8.
  return json.dump(-1, ' ', false, Json::error_handler_t::replace) + "\n";
}

}  // namespace host::report
