# qv_tests: every program the tests run, so that a preset that only tests (the sanitizers')
# builds those and nothing else: cmake --build --preset sanitize --target qv_tests.
if(NOT TARGET qv_tests)
  add_custom_target(qv_tests)
endif()

# qv_gtest(<target> SOURCES <file>... LINK <library>...): one GoogleTest program of ours,
# with our warnings, registered test by test with CTest when the tests run.
function(qv_gtest target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "SOURCES;LINK")
  add_executable(${target} ${arg_SOURCES})
  target_link_libraries(${target} PRIVATE ${arg_LINK})
  qv_warnings(${target})
  gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST)
  add_dependencies(qv_tests ${target})
endfunction()
