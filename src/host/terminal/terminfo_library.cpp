/*
 * Binds the terminfo functions by name at run time and turns a failure into a TerminalUnavailable
 * message that points to scripted runs; callers reach the table through terminfoLibrary().
 */
#include "host/terminal/terminfo_library.h"

#include <initializer_list>
#include <optional>
#include <string>

#include "host/loaded_library/loaded_library.h"
#include "host/terminal/terminal_unavailable.h"

namespace host::terminal {
namespace {

using loaded_library::LoadFailure;

TerminfoLibrary load() {
  TerminfoLibrary terminfo;
  // Pairs each symbol's name with the field of the local table meant for it; the table is returned
  // only when loadFunctions reports no failure.
  const std::initializer_list<loaded_library::Binding> functions = {
      {"setupterm", terminfo.setupTerm},    {"set_curterm", terminfo.setCurTerm},
      {"del_curterm", terminfo.delCurTerm}, {"tigetstr", terminfo.getString},
      {"tigetnum", terminfo.getNumber},     {"tigetflag", terminfo.getFlag},
      {"tiparm", terminfo.parameterised},
  };
  const std::optional<LoadFailure> failure =
      loaded_library::loadFunctions(kTerminfoLibraryName, functions);
  if (!failure) return terminfo;
  // A terminal run cannot go on without terminfo; a scripted run needs none.
  const char* const instead = "; use --keys for a scripted run";
  // Only this kind gets a lead-in, with the words in brackets; for any other, the words open the
  // message themselves.
  if (failure->kind == LoadFailure::Kind::NotLoaded) {
    throw TerminalUnavailable("the terminfo library cannot be loaded (" + failure->words + ")" +
                              instead);
  }
  throw TerminalUnavailable(failure->words + instead);
}

}  // namespace

const TerminfoLibrary& terminfoLibrary() {
  return loaded_library::loadedOnce<load>();
}

}  // namespace host::terminal
