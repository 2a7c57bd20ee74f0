# qv_tests: every program the tests run, so that a preset that only tests (the sanitizers')
# builds those and nothing else: cmake --build --preset sanitize --target qv_tests.
if(NOT TARGET qv_tests)
  add_custom_target(qv_tests)
endif()

# qv_gtest(<target> SOURCES <file>... LINK <library>...): one GoogleTest program of ours,
# with our warnings, registered test by test with CTest when the tests run. Under the
# sanitizers a process takes a quarter of a second to start and to check for leaks, two
# thirds of the whole run's CPU time when every test is a process of its own: there the
# program runs once with all its tests, and its output names each one that fails.
function(qv_gtest target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "SOURCES;LINK")
  add_executable(${target} ${arg_SOURCES})
  target_link_libraries(${target} PRIVATE ${arg_LINK})
  qv_warnings(${target})
  if(QV_SANITIZE)
    add_test(NAME ${target} COMMAND ${target})
  else()
    gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST)
  endif()
  add_dependencies(qv_tests ${target})
endfunction()
