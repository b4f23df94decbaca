/*
 * Forwards each call to the LiveTerminal that the constructor builds, so users of the header need
 * not see that class.
 */
#include "host/terminal/terminal_session.h"

#include "host/terminal/live_terminal.h"

namespace host::terminal {

TerminalSession::TerminalSession(pc::Machine& machine, TerminalOptions options)
    : live_(std::make_unique<LiveTerminal>(machine, std::move(options))) {}

// Defined here, where LiveTerminal is a complete type, because unique_ptr must delete it.
TerminalSession::~TerminalSession() = default;

pc::KeySource& TerminalSession::keys() {
  return live_->keys;
}
pc::SoundSink& TerminalSession::sound() {
  return live_->sound;
}
void TerminalSession::refresh() {
  live_->refresh();
}
bool TerminalSession::showsUtf8() const {
  return live_->caps.output.utf8;
}
void TerminalSession::finish(std::string_view note) {
  live_->finish(note);
}

}  // namespace host::terminal
