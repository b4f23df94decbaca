# The warnings every target of the tree is built with, as a target of its own:
# the project's libraries, programs, tests, benchmarks and fuzzers link it
# privately, so the flags reach exactly our code and not code that only
# includes our headers.
add_library(fk3_warnings INTERFACE)
target_compile_options(fk3_warnings INTERFACE -Wall -Wextra -Wpedantic
  -Wshadow -Wconversion -Wold-style-cast -Wnon-virtual-dtor -Woverloaded-virtual)
if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  # clang's -Wconversion also takes in -Wsign-conversion, and its -Wall
  # -Wmissing-braces, both of which g++ leaves out for C++; both compilers
  # build the tree (the fuzzers are clang's), so they hold it to the same set.
  # Indexing a vector with an int is everywhere and means what it says, and
  # tables of cases elide the braces of their inner aggregates.
  target_compile_options(fk3_warnings INTERFACE -Wno-sign-conversion -Wno-missing-braces)
endif()
if(FK3_WERROR)
  target_compile_options(fk3_warnings INTERFACE -Werror)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    # g++ 12 at -O3 takes std::string assignments from short literals for
    # overlapping copies (a known false positive); it stays a warning.
    target_compile_options(fk3_warnings INTERFACE -Wno-error=restrict)
  endif()
endif()
