#include "browser_wait.h"

#include <emscripten.h>

namespace {

// The page's callbacks and the waiter are named in quotes, Module["name"]:
// the Closure Compiler renames every property written with a dot, and the
// page's own script, which it does not see, uses these names.

// The page may name a waiter that a key or a stop request wakes; the
// timeout wakes it as well, whichever comes first, and only once. A wait
// without a limit is the program reading the keyboard, its screen complete;
// the page is told (its figures count the time to the first one).
EM_JS(void, fk3_wait_for_key, (int limitMs), {
  Asyncify.handleSleep(function(wakeUp) {
    if (limitMs < 0 && Module["onKeyWait"]) Module["onKeyWait"]();
    var timer = 0;
    var woken = false;
    var done = function() {
      if (woken) return;
      woken = true;
      if (timer) clearTimeout(timer);
      Module["fk3KeyWaiter"] = null;
      wakeUp();
    };
    Module["fk3KeyWaiter"] = done;
    if (limitMs >= 0) timer = setTimeout(done, limitMs);
  });
});

// A message to itself runs after the events already queued and lets a frame
// be drawn when one is due, without the 4 ms that nested timers are held to.
EM_JS(void, fk3_yield, (), {
  Asyncify.handleSleep(function(wakeUp) {
    var channel = new MessageChannel();
    channel.port1.onmessage = function() {
      channel.port1.close();
      wakeUp();
    };
    channel.port2.postMessage(0);
  });
});

// Called from inside the program (a key or a stop handed to it), where the
// waiting program cannot be resumed: that happens once the page's handler
// has returned.
EM_JS(void, fk3_wake_key_wait, (), {
  var waiter = Module["fk3KeyWaiter"];
  if (waiter) Promise.resolve().then(waiter);
});

EM_JS(void, fk3_show,
      (const void* base, const void* blink, const void* cursor, int width, int height), {
        if (Module["onScreen"]) Module["onScreen"](base, blink, cursor, width, height);
      });

EM_JS(void, fk3_tone_started, (double frequencyHz, double atMs), {
  if (Module["onToneStarted"]) Module["onToneStarted"](frequencyHz, atMs);
});

EM_JS(void, fk3_tone_ended, (double durationMs), {
  if (Module["onToneEnded"]) Module["onToneEnded"](durationMs);
});

}  // namespace

namespace web::browser {

void waitForKey(std::optional<std::chrono::milliseconds> limit) {
  fk3_wait_for_key(limit ? static_cast<int>(limit->count()) : -1);
}

void yield() {
  fk3_yield();
}

void sleep(std::chrono::milliseconds duration) {
  emscripten_sleep(static_cast<unsigned>(duration.count()));
}

void show(const Frame& frame) {
  fk3_show(frame.base, frame.blink, frame.cursor, frame.width, frame.height);
}

void toneStarted(double frequencyHz, double atMs) {
  fk3_tone_started(frequencyHz, atMs);
}
void toneEnded(double durationMs) {
  fk3_tone_ended(durationMs);
}

void wakeKeyWait() {
  fk3_wake_key_wait();
}

}  // namespace web::browser
