#include "host/terminal/terminal_session.h"

#include "host/terminal/session_parts.h"
#include "host/terminal/signals.h"

namespace host::terminal {

std::optional<SoundOptions> parseSoundOption(std::string_view text) {
  if (text == "bell") return SoundOptions{SoundMode::Bell, {}};
  if (text == "off") return SoundOptions{SoundMode::Off, {}};
  constexpr std::string_view kWav = "wav:";
  if (text.starts_with(kWav) && text.size() > kWav.size()) {
    return SoundOptions{SoundMode::Wav, std::string(text.substr(kWav.size()))};
  }
  return std::nullopt;
}

TerminalSession::TerminalSession(pc::Machine& machine, TerminalOptions options)
    : parts_(std::make_unique<SessionParts>(machine, std::move(options))) {}

TerminalSession::~TerminalSession() = default;

pc::KeySource& TerminalSession::keys() {
  return parts_->keys;
}
pc::SoundSink& TerminalSession::sound() {
  return parts_->sound;
}
void TerminalSession::refresh() {
  parts_->refresh();
}
void TerminalSession::finish(std::string_view note) {
  parts_->finish(note);
}
int TerminalSession::pendingSignal() const {
  return signals::termination();
}

}  // namespace host::terminal
