# Linux build: the Windows build and its run under Wine, as one test that is
# skipped when MinGW-w64 or Wine is missing.
add_test(NAME windows_under_wine
         COMMAND sh ${PROJECT_SOURCE_DIR}/scripts/windows-test.sh ${CMAKE_BINARY_DIR}/windows)
set_tests_properties(windows_under_wine PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 900)

if(NOT ZW_LOGIC_ONLY)
  add_test(NAME install_layout
           COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/install_layout.sh ${CMAKE_BINARY_DIR} ${PROJECT_SOURCE_DIR})
endif()

# The Windows program's unattended install under Wine. The program itself is
# built into windows-program/ by the test that sets up the fixture
# windows_program; without it this test is skipped.
add_test(NAME windows_unattended_under_wine
         COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/unattended_wine.sh
                 ${CMAKE_BINARY_DIR}/windows-program/zorvikware.exe ${PROJECT_SOURCE_DIR}
                 ${CMAKE_CURRENT_BINARY_DIR}/unattended-wine)
set_tests_properties(windows_unattended_under_wine PROPERTIES
                     SKIP_RETURN_CODE 77 TIMEOUT 600 FIXTURES_REQUIRED windows_program)
