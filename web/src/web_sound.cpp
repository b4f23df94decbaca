/*
 * Passes tone starts and ends to the browser, with times converted from nanoseconds to fractional
 * milliseconds.
 */
#include "web_sound.h"

#include "browser_wait.h"

namespace web {

namespace {

double milliseconds(std::chrono::nanoseconds time) {
  // Fractions survive because the count is a double: 1500000 ns gives 1.5.
  return std::chrono::duration<double, std::milli>(time).count();
}

}  // namespace

void WebSound::toneStarted(std::uint32_t divisor, std::chrono::nanoseconds at) {
  browser::toneStarted(pc::Tone{divisor, {}}.frequencyHz(), milliseconds(at));
}

void WebSound::toneEnded(const pc::Tone& tone, std::chrono::nanoseconds at) {
  (void)at;
  browser::toneEnded(milliseconds(tone.duration));
}

}  // namespace web
