#include "host/terminal/terminal_session.h"

#include "host/terminal/session_parts.h"

namespace host::terminal {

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

}  // namespace host::terminal
