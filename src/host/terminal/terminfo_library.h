#pragma once

// Only for the files that read terminfo: term.h defines a macro for every
// capability's name (lines, columns, tab...), which no other file should see.
#include <curses.h>
#include <term.h>

namespace host::terminal {

// The functions of terminfo that reading a terminal's capabilities takes.
// The library is loaded when a run first opens a terminal rather than
// linked: scripted runs never read terminfo, and binding the library at
// every start cost them a tenth of the time a program takes to start at
// all. The declarations are ncurses' own, so a pointer cannot be of another
// type than its function.
struct TerminfoLibrary {
  decltype(&setupterm) setupTerm = nullptr;
  decltype(&set_curterm) setCurTerm = nullptr;
  decltype(&del_curterm) delCurTerm = nullptr;
  decltype(&tigetstr) getString = nullptr;
  decltype(&tigetnum) getNumber = nullptr;
  decltype(&tigetflag) getFlag = nullptr;
  decltype(&tiparm) parameterised = nullptr;
};

// The library's name as Debian's libtinfo6 installs it, for the version
// these declarations come from.
static_assert(NCURSES_VERSION_MAJOR == 6, "the library's name is that of ncurses 6");
inline constexpr const char* kTerminfoLibraryName = "libtinfo.so.6";

// terminfo for this process, loaded on the first call; throws
// TerminalUnavailable saying what is missing. It is never unloaded.
const TerminfoLibrary& terminfoLibrary();

}  // namespace host::terminal
