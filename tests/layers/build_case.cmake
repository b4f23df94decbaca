# Builds one case of tests/layers (cmake -P, with BUILD_DIR, TARGET, HEADER
# and EXPECTED) and fails unless the build ends as EXPECTED says: "refused"
# means the build fails and its output names HEADER, "allowed" that it builds.
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD_DIR} --target ${TARGET}
  RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(EXPECTED STREQUAL "allowed")
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${HEADER} should be usable from ${TARGET}, but the build failed:\n${output}")
  endif()
elseif(EXPECTED STREQUAL "refused")
  string(FIND "${output}" "${HEADER}" named)
  if(status EQUAL 0)
    message(FATAL_ERROR "${TARGET} built with ${HEADER}, a header its layer may not include")
  elseif(named EQUAL -1)
    message(FATAL_ERROR "${TARGET} failed, but not on ${HEADER}:\n${output}")
  endif()
else()
  message(FATAL_ERROR "EXPECTED is \"${EXPECTED}\", not allowed or refused")
endif()
