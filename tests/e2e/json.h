#pragma once

#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace e2e {

// Just enough JSON to read the program's screen dumps back: objects, arrays,
// strings with escapes, integers and booleans. Throws std::runtime_error on
// anything else, so a malformed dump fails the test that reads it.
struct Json {
  using Array = std::vector<Json>;
  using Object = std::map<std::string, Json>;
  std::variant<std::nullptr_t, bool, long long, std::string, Array, Object> value;

  const Json& operator[](const std::string& key) const;
  const Json& operator[](std::size_t index) const;
  const std::string& text() const;
  long long number() const;
  bool boolean() const;
  std::size_t size() const;

  static Json parse(const std::string& text);
};

}  // namespace e2e
