# The installed program's start and memory. A scripted run to its first
# screen costs about a millisecond, and the C++ runtime's shared library was
# half of it: loading libstdc++ and binding its thousands of symbols took
# longer than the program's own start, and its pages about 1.5 MiB of a run's
# memory. Linked into the program instead, only what the program uses comes
# along, and unused functions and data are dropped at link time
# (docs/benchmarks.md has the figures). The tests link the runtime as usual.
#
# Sanitizers and fuzzing bring runtimes of their own that must see the C++
# runtime's allocations, and the web build has a runtime of its own, so the
# option is off there.
set(fk3_lean_default ON)
if(FK3_SANITIZE OR FK3_FUZZ OR EMSCRIPTEN)
  set(fk3_lean_default OFF)
endif()
option(FK3_LEAN_PROGRAM
  "Link the C++ runtime into fk3-install and drop unused code, for a faster start"
  ${fk3_lean_default})

if(FK3_LEAN_PROGRAM)
  add_compile_options(-ffunction-sections -fdata-sections)
  # The program's own relocations, some 2,700 addresses in its tables, as
  # a bitmap of a few hundred bytes instead of 64 KiB of entries that the
  # dynamic linker reads page by page at every start (binutils 2.38 and
  # glibc 2.36 or later; left out where the linker cannot).
  include(CheckLinkerFlag)
  check_linker_flag(CXX "-Wl,-z,pack-relative-relocs" FK3_PACKED_RELOCATIONS)
endif()

function(fk3_lean_program target)
  if(FK3_LEAN_PROGRAM)
    target_link_options(${target} PRIVATE -static-libstdc++ -static-libgcc
      -Wl,--gc-sections -Wl,--as-needed)
    if(FK3_PACKED_RELOCATIONS)
      target_link_options(${target} PRIVATE -Wl,-z,pack-relative-relocs)
    endif()
  endif()
endfunction()
