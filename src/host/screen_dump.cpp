/*
 * Renders a screen snapshot as plain text or as one line of JSON, both taking the rows from
 * rowText, top to bottom.
 */
#include "host/screen_dump.h"

#include <nlohmann/json.hpp>

namespace host {

std::string formatScreenText(const pc::bios::ScreenSnapshot& screen) {
  std::string text;
  for (int row = 0; row < pc::bios::ScreenSnapshot::kRows; ++row)
    text += screen.rowText(row) + "\n";
  return text;
}

std::string formatScreenJson(const pc::bios::ScreenSnapshot& screen) {
  // Ordered, so that the keys come in the order the format gives them.
  nlohmann::ordered_json json;
  // The rows are filled in before other keys are added: ordered_json stores its members in a
  // vector, so a new key may move them and leave this reference dangling.
  nlohmann::ordered_json& rows = json["rows"] = nlohmann::ordered_json::array();
  for (int row = 0; row < pc::bios::ScreenSnapshot::kRows; ++row)
    rows.push_back(screen.rowText(row));
  json["attributes"] = screen.attributes;
  json["cursor"] = {{"row", screen.cursor.row},
                    {"column", screen.cursor.column},
                    {"visible", screen.cursor.visible},
                    {"shape", screen.cursor.shape}};
  json["mode"] = screen.mode;
  json["page"] = screen.page;
  return json.dump() + "\n";
}

}  // namespace host
