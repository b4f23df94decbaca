/*
 * Parses JSON text by recursive descent into a tree of Json values and gives checked access to
 * them. Json::parse runs a Parser, whose methods share the position at_ and move it past what they
 * have read. Objects and arrays call back into parseValue for their contents. Bad syntax and
 * access as the wrong type both end in an exception.
 */
#include "json.h"

#include <stdexcept>

namespace e2e {
namespace {

class Parser {
 public:
  explicit Parser(const std::string& text) : text_(text) {}

  Json document() {
    Json value = parseValue();
    skipBlanks();
    // Only blanks may follow the value, so "1 2" is refused at byte 2.
    if (at_ != text_.size()) fail("text after the value");
    return value;
  }

 private:
  [[noreturn]] void fail(const std::string& why) const {
    throw std::runtime_error("json: " + why + " at byte " + std::to_string(at_));
  }
  void skipBlanks() {
    while (at_ < text_.size() &&
           (text_[at_] == ' ' || text_[at_] == '\n' || text_[at_] == '\r' || text_[at_] == '\t')) {
      ++at_;
    }
  }
  // Blanks are skipped even when the character does not match, so a failed take() may still move
  // at_, though only to the next token.
  bool take(char c) {
    skipBlanks();
    if (at_ < text_.size() && text_[at_] == c) {
      ++at_;
      return true;
    }
    return false;
  }
  void expect(char c) {
    if (!take(c)) fail(std::string("expected '") + c + "'");
  }
  // Only a prefix is compared: "truex" reads as true, and the "x" left over is refused by whoever
  // called parseValue.
  bool word(const std::string& w) {
    if (text_.compare(at_, w.size(), w) != 0) return false;
    at_ += w.size();
    return true;
  }

  Json parseValue() {
    skipBlanks();
    if (at_ >= text_.size()) fail("unexpected end");
    const char c = text_[at_];
    if (c == '{') return parseObject();
    if (c == '[') return parseArray();
    if (c == '"') return Json{parseString()};
    if (word("true")) return Json{true};
    if (word("false")) return Json{false};
    if (word("null")) return Json{nullptr};
    if (c == '-' || (c >= '0' && c <= '9')) return parseNumber();
    fail("unexpected character");
  }

  Json parseObject() {
    expect('{');
    Json::Object object;
    // The loop below needs at least one member, so the empty object is settled first. After a
    // comma another key must follow, which refuses {"a":1,}.
    if (take('}')) return Json{object};
    do {
      skipBlanks();
      std::string key = parseString();
      expect(':');
      // When a key occurs twice, the later value replaces the earlier one.
      object[key] = parseValue();
    } while (take(','));
    expect('}');
    return Json{object};
  }

  Json parseArray() {
    expect('[');
    Json::Array array;
    if (take(']')) return Json{array};
    do {
      array.push_back(parseValue());
    } while (take(','));
    expect(']');
    return Json{array};
  }

  Json parseNumber() {
    std::size_t used = 0;
    // stoll stops at the first character that is no digit and reports the length it used: "42]"
    // gives 42 and moves at_ by 2. A value too large for long long throws std::out_of_range.
    const long long value = std::stoll(text_.substr(at_), &used);
    at_ += used;
    return Json{value};
  }

  // Blanks are not skipped here; the caller must already stand on the opening quote.
  std::string parseString() {
    if (at_ >= text_.size() || text_[at_] != '"') fail("expected a string");
    ++at_;
    std::string out;
    while (at_ < text_.size() && text_[at_] != '"') {
      char c = text_[at_++];
      // Other bytes are copied unchanged, so UTF-8 text passes through as it is.
      if (c != '\\') {
        out += c;
        continue;
      }
      if (at_ >= text_.size()) fail("unfinished escape");
      c = text_[at_++];
      switch (c) {
        case '"':
        case '\\':
        case '/':
          out += c;
          break;
        case 'n':
          out += '\n';
          break;
        case 't':
          out += '\t';
          break;
        case 'r':
          out += '\r';
          break;
        case 'b':
          out += '\b';
          break;
        case 'f':
          out += '\f';
          break;
        case 'u': {
          const auto code = static_cast<unsigned>(std::stoul(text_.substr(at_, 4), nullptr, 16));
          at_ += 4;
          if (code >= 0x80) fail("only ASCII \\u escapes are read");
          out += static_cast<char>(code);
          break;
        }
        default:
          fail("unknown escape");
      }
    }
    // The loop ends at a closing quote or at the end of the text; only the quote may be stepped
    // over.
    if (at_ >= text_.size()) fail("unfinished string");
    ++at_;
    return out;
  }

  // Held by reference, so the text must outlive the Parser.
  const std::string& text_;
  std::size_t at_ = 0;
};

// The result refers into `json` and is valid only as long as that value lives and is not changed.
template <class T>
const T& as(const Json& json, const char* what) {
  if (const T* value = std::get_if<T>(&json.value)) return *value;
  throw std::runtime_error(std::string("json: not ") + what);
}

}  // namespace

const Json& Json::operator[](const std::string& key) const {
  const auto& object = as<Object>(*this, "an object");
  const auto found = object.find(key);
  if (found == object.end()) throw std::runtime_error("json: no member " + key);
  return found->second;
}

const Json& Json::operator[](std::size_t index) const {
  return as<Array>(*this, "an array").at(index);
}
const std::string& Json::text() const {
  return as<std::string>(*this, "a string");
}
long long Json::number() const {
  return as<long long>(*this, "a number");
}
bool Json::boolean() const {
  return as<bool>(*this, "a boolean");
}
std::size_t Json::size() const {
  return as<Array>(*this, "an array").size();
}

Json Json::parse(const std::string& text) {
  return Parser(text).document();
}

}  // namespace e2e
