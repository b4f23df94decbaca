# Writes OUTPUT, a header that defines FK3_REVISION: the git revision of the
# source tree at SOURCE_DIR ("" outside a checkout), or FIXED when it is
# given, as a build from an exported tree does. Run at every build, so a
# commit shows without a new configure; the file is rewritten only when the
# revision changes, so an unchanged tree rebuilds nothing.
set(revision "${FIXED}")
if(revision STREQUAL "")
  find_package(Git QUIET)
  if(GIT_FOUND)
    execute_process(
      COMMAND "${GIT_EXECUTABLE}" -C "${SOURCE_DIR}" rev-parse --short=12 HEAD
      OUTPUT_VARIABLE revision OUTPUT_STRIP_TRAILING_WHITESPACE
      RESULT_VARIABLE failed ERROR_QUIET)
    if(failed)
      set(revision "")
    else()
      # Uncommitted changes to tracked files make it a different program.
      # (git status compares contents, so a file only touched is not a change.)
      execute_process(
        COMMAND "${GIT_EXECUTABLE}" -C "${SOURCE_DIR}" status --porcelain --untracked-files=no
        OUTPUT_VARIABLE changes ERROR_QUIET)
      if(NOT changes STREQUAL "")
        string(APPEND revision "-dirty")
      endif()
    endif()
  endif()
endif()
set(content "#pragma once\n#define FK3_REVISION \"${revision}\"\n")
if(EXISTS "${OUTPUT}")
  file(READ "${OUTPUT}" old)
endif()
if(NOT old STREQUAL content)
  file(WRITE "${OUTPUT}" "${content}")
endif()
