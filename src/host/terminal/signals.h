#pragma once

#include <csignal>
#include <string_view>

struct termios;

// The process's signals, as the terminal front end and main need them. The
// handlers only record: everything else happens at the next point where the
// program talks to the PC (a BIOS or DOS request, a key wait).
namespace host::terminal::signals {

// Records SIGTERM, SIGHUP and SIGINT as requests to end, SIGWINCH as a
// resize and SIGCONT as a return from being stopped. Safe to call again.
void watch();

// The first signal that asked the program to end, or 0.
int termination();

// That signal once, for the one place that turns it into an Interrupted; 0
// afterwards and while there is none, so cleaning up is not interrupted.
int takeTermination();

// A resize or a continue happened since the last call.
bool takeResize();
bool takeContinued();

// The signals above, for blocking them around a wait (see Tty::waitReadable).
sigset_t watchedSet();

// On a crash (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT) write these bytes to
// fd and put these terminal modes back before the process dies, using only
// calls that are safe in a signal handler. The bytes are copied (at most
// 255). disarmCrashRestore() forgets them.
void armCrashRestore(int fd, std::string_view bytes, const termios& modes);
void disarmCrashRestore();

}  // namespace host::terminal::signals
