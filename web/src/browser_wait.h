#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

// The moments when the program hands control to the browser. Each returns
// once the browser has let the program carry on; meanwhile the page handles
// its events (keys among them) and draws. They need Asyncify: the program's
// stack is put aside while the browser runs.
namespace web::browser {

// Until the page reports a key or asks the run to stop, or until `limit`
// has passed. Without a limit the page spends no time at all meanwhile.
void waitForKey(std::optional<std::chrono::milliseconds> limit);

// For as long as it takes the browser to look at its events and draw a
// frame that is due.
void yield();

// For at least this long.
void sleep(std::chrono::milliseconds duration);

// Hands the page the picture of the screen to show; an upper layer that
// shows nothing is null.
struct Frame {
  const std::uint8_t* base = nullptr;
  const std::uint8_t* blink = nullptr;
  const std::uint8_t* cursor = nullptr;
  int width = 0;
  int height = 0;
};
void show(const Frame& frame);

// Tells the page that the speaker starts a tone (its start on the PC's
// clock), or stops the one it sounds (its length as the timer counted it),
// in milliseconds.
void toneStarted(double frequencyHz, double atMs);
void toneEnded(double durationMs);

// Wakes a waitForKey in progress; for the page's key and stop requests.
void wakeKeyWait();

}  // namespace web::browser
