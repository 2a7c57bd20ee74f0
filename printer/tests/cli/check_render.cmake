# Runs `printer-cli render JOB` and compares its output with the expected bytes (hex pairs,
# spaces allowed) or, for a failing job, its standard error and exit status with the text.
# cmake -DCLI=... -DJOB=... (-DEXPECTED_HEX="1B 40 ..." | -DEXPECTED_ERROR="...") -P check_render.cmake
cmake_minimum_required(VERSION 3.25)

get_filename_component(name ${JOB} NAME_WE)
set(output ${CMAKE_CURRENT_BINARY_DIR}/${name}.out)
execute_process(COMMAND ${CLI} render ${JOB}
  OUTPUT_FILE ${output} ERROR_VARIABLE error RESULT_VARIABLE status)

if(DEFINED EXPECTED_ERROR)
  string(STRIP "${error}" error)
  if(NOT status EQUAL 1 OR NOT error STREQUAL EXPECTED_ERROR)
    message(FATAL_ERROR "expected exit 1 with \"${EXPECTED_ERROR}\", got ${status} with \"${error}\"")
  endif()
  return()
endif()

if(NOT status EQUAL 0)
  message(FATAL_ERROR "printer-cli failed (${status}): ${error}")
endif()
file(READ ${output} actual HEX)
string(REPLACE " " "" expected "${EXPECTED_HEX}")
string(TOLOWER "${expected}" expected)
if(NOT actual STREQUAL expected)
  message(FATAL_ERROR "bytes differ\n expected ${expected}\n actual   ${actual}")
endif()
