/*
 * Logs interrupt requests and speaker tones as numbered, timed lines on a stream. A request is
 * held on a stack with its number, time and input text until its answer arrives, and the answer
 * completes the newest one, so calls must nest. Tones are written as they end and draw on the same
 * sequence counter. Whatever is still on the stack at the end is written as not having returned.
 */
#include "host/trace.h"

#include <cstdio>

#include "host/trace_names.h"

namespace host {
namespace {

std::string registers(const pc::Registers& r) {
  char text[96];
  std::snprintf(text, sizeof text, "AX=%04X BX=%04X CX=%04X DX=%04X SI=%04X DI=%04X CF=%d ZF=%d",
                r.ax, r.bx, r.cx, r.dx, r.si, r.di, r.carry ? 1 : 0, r.zero ? 1 : 0);
  return text;
}

std::string seconds(std::chrono::nanoseconds at) {
  char text[32];
  std::snprintf(text, sizeof text, "%.6f", static_cast<double>(at.count()) / 1e9);
  return text;
}

std::string sequenceText(std::uint64_t sequence) {
  char text[24];
  std::snprintf(text, sizeof text, "%06llu", static_cast<unsigned long long>(sequence));
  return text;
}

}  // namespace

// Keeps references only, so the stream, clock and sink must outlive this object; the destructor
// still writes to the stream.
Trace::Trace(std::ostream& out, const pc::Clock& clock, pc::SoundSink& sound)
    : out_(out), clock_(clock), sound_(sound) {}

Trace::~Trace() {
  finish();
}

void Trace::requested(std::uint8_t number, const pc::Registers& in) {
  char head[48];
  std::snprintf(head, sizeof head, "INT %02X ", number);
  std::string text = head;
  text += std::string(trace::requestName(number, in)) + " | in " + registers(in);
  const std::string passed = trace::passedDetails(number, in);
  if (!passed.empty()) text += " " + passed;
  // The number and time are taken now, not at the answer, so they tell when the request was made.
  pending_.push_back({++sequence_, seconds(clock_.now()), std::move(text)});
}

void Trace::answered(std::uint8_t number, const pc::Registers& in, const pc::Registers& out) {
  // An answer without a request on the stack is ignored.
  if (pending_.empty()) return;
  const Pending request = std::move(pending_.back());
  pending_.pop_back();
  std::string answer = "| out " + registers(out);
  const std::string details = trace::answeredDetails(number, in, out);
  if (!details.empty()) answer += " " + details;
  // The request is already popped, so the size counts those still open around it: 0 for an
  // outermost request, 1 for one made inside it, which is indented by two spaces.
  writeLine(request, pending_.size(), answer);
}

void Trace::toneStarted(std::uint32_t divisor, std::chrono::nanoseconds at) {
  sound_.toneStarted(divisor, at);
}

void Trace::toneEnded(const pc::Tone& tone, std::chrono::nanoseconds at) {
  char text[96];
  // The stamp is the tone's start, worked back from its end: a tone of 500 ms ending at 2.5 s
  // shows 2.000000. Its sequence number is taken only at the end.
  std::snprintf(text, sizeof text, "%s TONE %.1f Hz divisor %u for %.3f ms",
                seconds(at - tone.duration).c_str(), tone.frequencyHz(), tone.divisor,
                static_cast<double>(tone.duration.count()) / 1e6);
  out_ << sequenceText(++sequence_) << ' ' << text << '\n';
  sound_.toneEnded(tone, at);
}

void Trace::finish() {
  // Innermost first, as answers would have come. The stack is left empty, so a second call only
  // flushes.
  while (!pending_.empty()) {
    const Pending request = std::move(pending_.back());
    pending_.pop_back();
    writeLine(request, pending_.size(), "| did not return");
  }
  out_.flush();
}

void Trace::writeLine(const Pending& request, std::size_t depth, const std::string& answer) {
  out_ << sequenceText(request.sequence) << ' ' << request.time << ' '
       << std::string(2 * depth, ' ') << request.text << ' ' << answer << '\n';
}

}  // namespace host
