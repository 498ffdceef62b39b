# Runs the game on a script that must fail, and checks that it exits non-zero and names the
# failed line on stderr. Usage:
#   cmake -DGRIDRALLY=<program> -DSCRIPT=<file> -DLINE=<n> -P expect_failure.cmake
foreach(var GRIDRALLY SCRIPT LINE)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "expect_failure.cmake needs -D${var}=...")
  endif()
endforeach()
execute_process(
  COMMAND "${GRIDRALLY}" --headless --script "${SCRIPT}"
  RESULT_VARIABLE status
  OUTPUT_VARIABLE out
  ERROR_VARIABLE err)
if(status EQUAL 0)
  message(FATAL_ERROR "the failing script passed:\n${out}")
endif()
string(FIND "${err}" "${SCRIPT}:${LINE}: " at)
if(at EQUAL -1)
  message(FATAL_ERROR "stderr does not name line ${LINE} (exit status ${status}):\n${err}")
endif()
message(STATUS "failed as expected (exit status ${status}): ${err}")
