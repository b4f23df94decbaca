# Every library of the tree gets an include root of its own in the build tree:
# a directory holding links to exactly that library's headers, under the paths
# the sources name them by ("pc/bios/bios.h"). A target sees only the roots of
# the libraries it links, so an include that points the wrong way between the
# layers names a file that is not there and fails to compile, instead of
# building and linking because all of src/ happened to be on the path.
#
#   fk3_include_root(TARGET DIR...)
#
# links the headers (*.h, not recursive) of each DIR, given relative to src/,
# into TARGET's root and puts that root on TARGET's public include path. The
# headers are globbed with CONFIGURE_DEPENDS, so a new header is linked at the
# next build without a manual reconfigure.
set(FK3_INCLUDE_ROOTS ${CMAKE_BINARY_DIR}/include)

function(fk3_include_root target)
  set(root ${FK3_INCLUDE_ROOTS}/${target})
  # Made afresh each time, so the link of a removed or moved header goes too.
  file(REMOVE_RECURSE ${root})
  foreach(dir IN LISTS ARGN)
    file(GLOB headers CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/${dir}/*.h)
    if(NOT headers)
      message(FATAL_ERROR "fk3_include_root(${target}): src/${dir} holds no header")
    endif()
    file(MAKE_DIRECTORY ${root}/${dir})
    foreach(header IN LISTS headers)
      cmake_path(GET header FILENAME name)
      file(CREATE_LINK ${header} ${root}/${dir}/${name} SYMBOLIC)
    endforeach()
  endforeach()
  target_include_directories(${target} PUBLIC ${root})
endfunction()
