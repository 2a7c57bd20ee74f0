# The bridge, access rules and platform plugins: tests that need no window.
find_program(QV_MINISIGN minisign REQUIRED)
add_executable(shell_bridge_tests
  ${CMAKE_CURRENT_LIST_DIR}/acl_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/bridge_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/bridge_wire_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/minisign_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/plugins_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/semver_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/store_test.cpp
)
target_compile_definitions(shell_bridge_tests PRIVATE QV_MINISIGN="${QV_MINISIGN}")
target_link_libraries(shell_bridge_tests PRIVATE shell_plugins GTest::gtest_main GTest::gmock)
qv_warnings(shell_bridge_tests)
gtest_discover_tests(shell_bridge_tests DISCOVERY_MODE PRE_TEST)
