#include "host/key_script.h"

#include <array>
#include <charconv>
#include <cstdio>
#include <optional>
#include <string>
#include <utility>

#include "host/keys/bios_keys.h"
#include "host/usage_error.h"
#include "pc/cp437.h"
#include "pc/utf8.h"

namespace host {
namespace {

using keys::Named;

// The names of the keys that have a character of their own, and the byte a
// terminal sends for each; "return" and "escape" as people also call them.
constexpr std::array<std::pair<std::string_view, std::uint8_t>, 7> kCharacterKeys = {{
    {"enter", '\r'},
    {"return", '\r'},
    {"esc", 0x1B},
    {"escape", 0x1B},
    {"tab", '\t'},
    {"backspace", 0x08},
    {"space", ' '},
}};

// The names of the cursor keys (lower case), with the longer names keyboards
// print on them.
constexpr std::array<std::pair<std::string_view, Named>, 14> kCursorKeys = {{
    {"left", Named::Left},
    {"right", Named::Right},
    {"up", Named::Up},
    {"down", Named::Down},
    {"home", Named::Home},
    {"end", Named::End},
    {"pgup", Named::PgUp},
    {"pageup", Named::PgUp},
    {"pgdn", Named::PgDn},
    {"pagedown", Named::PgDn},
    {"ins", Named::Ins},
    {"insert", Named::Ins},
    {"del", Named::Del},
    {"delete", Named::Del},
}};

// Changes only ASCII letters, whatever the locale, and leaves the bytes of UTF-8 characters as
// they are.
std::string lowered(std::string_view text) {
  std::string out;
  for (char c : text) out += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  return out;
}

// Accepts a text only if all of it is a decimal number that fits unsigned. from_chars stops at the
// first other character, so "12x" is caught by stop, while "+5" and a number too large are caught
// by error.
std::optional<unsigned> number(std::string_view digits) {
  unsigned value = 0;
  const char* end = digits.data() + digits.size();
  auto [stop, error] = std::from_chars(digits.data(), end, value);
  if (digits.empty() || error != std::errc() || stop != end) return std::nullopt;
  return value;
}

// A key without a character code: a cursor key or F1 to F12.
std::optional<Named> namedOnly(std::string_view key) {
  for (const auto& [keyName, cursorKey] : kCursorKeys) {
    if (keyName == key) return cursorKey;
  }
  if (key.size() >= 2 && key[0] == 'f') {
    const auto n = number(key.substr(1));
    if (n && *n >= 1 && *n <= 12) {
      return static_cast<Named>(static_cast<unsigned>(Named::F1) + *n - 1);
    }
  }
  return std::nullopt;
}

// "shift+", "ctrl+" and "alt+" in front of a key, in any order, taken off
// `key`.
keys::Modifiers takeModifiers(std::string_view& key) {
  keys::Modifiers held;
  for (bool more = true; more;) {
    more = false;
    for (const auto& [prefix, flag] :
         {std::pair<std::string_view, bool keys::Modifiers::*>{"shift+", &keys::Modifiers::shift},
          {"ctrl+", &keys::Modifiers::ctrl},
          {"alt+", &keys::Modifiers::alt}}) {
      if (key.size() > prefix.size() && key.starts_with(prefix)) {
        held.*flag = true;
        key.remove_prefix(prefix.size());
        more = true;
      }
    }
  }
  return held;
}

// A key held with modifiers, as the PC's key table has codes for it: every
// named key with Shift, Ctrl or Alt, Shift+Tab, Ctrl with a letter, Alt with
// a letter, a digit of the top row, '-' or '='.
std::optional<pc::KeyStroke> modifiedKey(std::string_view key, const keys::Modifiers& held) {
  if (const auto only = namedOnly(key)) return keys::named(*only, held);
  const bool shiftOnly = held.shift && !held.ctrl && !held.alt;
  if (key == "tab" && shiftOnly) return keys::kBackTab;
  if (key.size() != 1 || held.shift) return std::nullopt;
  const auto byte = static_cast<std::uint8_t>(key[0]);
  if (held.alt && !held.ctrl) return keys::withAlt(byte);
  if (held.ctrl && !held.alt && byte >= 'a' && byte <= 'z') return keys::withCtrl(byte);
  return std::nullopt;
}

std::optional<pc::KeyStroke> namedKey(std::string_view name) {
  const std::string key = lowered(name);
  for (const auto& [keyName, byte] : kCharacterKeys) {
    if (keyName == key) return keys::fromAscii(byte);
  }
  if (const auto only = namedOnly(key)) return keys::named(*only);
  std::string_view base = key;
  const keys::Modifiers held = takeModifiers(base);
  if (held.shift || held.ctrl || held.alt) return modifiedKey(base, held);
  if (key.starts_with("char ")) {
    const auto first = key.find_first_not_of(' ', 5);
    if (first != std::string::npos) {
      const std::string_view digits = std::string_view(key).substr(first);
      const auto n = number(digits);
      if (n && *n <= 255) return pc::KeyStroke{static_cast<std::uint8_t>(*n), 0};
      // All digits but too large for a byte (from_chars also fails on a
      // number beyond unsigned): say so rather than call the name unknown.
      if (digits.find_first_not_of("0123456789") == std::string_view::npos) {
        throw UsageError("key script: {" + std::string(name) +
                         "}: the character code is out of range (0 to 255)");
      }
    }
  }
  return std::nullopt;
}

pc::KeyStroke typedCharacter(char32_t codePoint) {
  if (codePoint == U'\t' || (codePoint >= 32 && codePoint <= 126)) {
    return keys::fromAscii(static_cast<std::uint8_t>(codePoint));
  }
  const auto byte =
      codePoint < 32 || codePoint == 127 ? std::nullopt : pc::cp437::fromUnicode(codePoint);
  if (!byte) {
    std::string shown;
    if (codePoint >= 32 && codePoint != 127) pc::cp437::appendUtf8(shown, codePoint);
    char hex[16];
    std::snprintf(hex, sizeof hex, "U+%04X", static_cast<unsigned>(codePoint));
    throw UsageError("key script: " + (shown.empty() ? std::string() : "'" + shown + "' (") + hex +
                     (shown.empty() ? "" : ")") + " cannot be typed; use {Char N}");
  }
  // Keys beyond ASCII are typed as Alt plus the keypad digits: no scan code.
  return {*byte, 0};
}

}  // namespace

std::vector<pc::bios::ScriptedKey> parseKeyScript(std::string_view script) {
  if (script.size() > kMaxKeyScriptBytes) {
    throw UsageError("key script: longer than " +
                     std::to_string(kMaxKeyScriptBytes / (1024 * 1024)) + " MiB");
  }
  std::vector<pc::bios::ScriptedKey> keys;
  auto typed = pc::bios::Typed::WhenAwaited;
  const auto add = [&](pc::KeyStroke key) {
    keys.push_back({key, typed});
    typed = pc::bios::Typed::WhenAwaited;
  };
  const auto aheadWithoutKey = [] {
    return UsageError("key script: {Ahead} must be followed by the key it types ahead");
  };
  std::size_t at = 0;
  while (at < script.size()) {
    const char c = script[at];
    if (c == '\n' || c == '\r') {
      ++at;
    } else if (c == '{' && at + 1 < script.size() && script[at + 1] == '{') {
      add(typedCharacter(U'{'));
      at += 2;
    } else if (c == '{') {
      const auto close = script.find('}', at);
      if (close == std::string_view::npos) {
        throw UsageError("key script: '{' without a closing '}' (type '{' as {{)");
      }
      const std::string_view name = script.substr(at + 1, close - at - 1);
      at = close + 1;
      if (lowered(name) == "ahead") {
        if (typed == pc::bios::Typed::Ahead) throw aheadWithoutKey();
        typed = pc::bios::Typed::Ahead;
        continue;
      }
      const auto key = namedKey(name);
      if (!key) {
        throw UsageError("key script: unknown key name {" + std::string(name) +
                         "}; the names are in man fk3-install, KEY SCRIPTS");
      }
      add(*key);
    } else {
      const auto decoded = pc::decodeUtf8(script, at);
      if (!decoded) throw UsageError("key script: text is not valid UTF-8");
      add(typedCharacter(*decoded));
    }
  }
  if (typed == pc::bios::Typed::Ahead) throw aheadWithoutKey();
  return keys;
}

}  // namespace host
