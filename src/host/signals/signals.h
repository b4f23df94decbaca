#pragma once

#include <csignal>
#include <string_view>

struct termios;

// The process's signals, as the terminal front end and main need them. The
// handlers only record: everything else happens at the next point where the
// program talks to the PC (a BIOS or DOS request, a key wait).
namespace host::signals {

// Records every signal whose default action ends the process (SIGTERM,
// SIGHUP, SIGINT, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGPIPE, the real-time
// signals and the rest of them, except the faults below) as a request to end,
// SIGWINCH as a resize and SIGCONT as a return from being stopped. A signal
// ignored when the process started (nohup, a background job) stays ignored.
// Ignores SIGXFSZ, so that a file-size limit shows as a failing write the
// program can report. The first call sets them; a later one does nothing,
// so each part that relies on them may ask without cost.
void watch();

// Records SIGTSTP as a request to stop, for a front end that must put the
// terminal back before the process stops. Without it SIGTSTP stops the
// process at once.
void watchStops();

// The first signal that asked the program to end, or 0.
int termination();

// That signal once, for the one place that turns it into an Interrupted; 0
// afterwards and while there is none, so cleaning up is not interrupted.
int takeTermination();

// A resize, a continue or a request to stop happened since the last call.
bool takeResize();
bool takeContinued();
bool takeStop();

// A request to end or to stop is waiting: a wait for the terminal should
// give up and let it be handled.
bool attentionNeeded();

// Stops the process as SIGTSTP does by default and returns once it is
// continued. Call it with the terminal already put back.
void stopNow();

// The signals above, for blocking them around a wait (see Tty::waitReadable).
sigset_t watchedSet();

// On a crash (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS)
// write these bytes to fd and put these terminal modes back before the
// process dies, using only calls that are safe in a signal handler. The
// bytes are copied (at most 255). disarmCrashRestore() forgets them.
void armCrashRestore(int fd, std::string_view bytes, const termios& modes);
void disarmCrashRestore();

}  // namespace host::signals
