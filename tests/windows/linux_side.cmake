# Linux build: the Windows build and its runs under Wine, each skipped when
# MinGW-w64 or Wine is missing. With a prefix of Windows builds of FLTK,
# libzip and libpng (see scripts/windows-test.sh) the whole program is built
# and driven too; without one only the logic is built.
set(ZW_WINDOWS_BUILD ${CMAKE_BINARY_DIR}/windows-program)
set(ZW_WINDOWS_PROGRAM ${ZW_WINDOWS_BUILD}/zorvikware.exe)

add_test(NAME windows_program_build
         COMMAND sh ${PROJECT_SOURCE_DIR}/scripts/windows-test.sh --build-only ${ZW_WINDOWS_BUILD})
set_tests_properties(windows_program_build PROPERTIES
                     FIXTURES_SETUP windows_program SKIP_RETURN_CODE 77 TIMEOUT 900)

# The Windows test programs, one after another in one Wine prefix.
add_test(NAME windows_under_wine
         COMMAND sh ${PROJECT_SOURCE_DIR}/scripts/windows-test.sh --run-only ${ZW_WINDOWS_BUILD})
set_tests_properties(windows_under_wine PROPERTIES
                     FIXTURES_REQUIRED windows_program SKIP_RETURN_CODE 77 TIMEOUT 900)

add_test(NAME windows_program_imports
         COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/check_imports.sh ${ZW_WINDOWS_PROGRAM}
                 ${CMAKE_CURRENT_SOURCE_DIR}/imports.txt)
set_tests_properties(windows_program_imports PROPERTIES
                     FIXTURES_REQUIRED windows_program SKIP_RETURN_CODE 77)

add_test(NAME windows_program_file
         COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/check_program_file.sh ${ZW_WINDOWS_PROGRAM} i686
                 ${PROJECT_SOURCE_DIR}/shell/zorvikware.manifest)
set_tests_properties(windows_program_file PROPERTIES
                     FIXTURES_REQUIRED windows_program SKIP_RETURN_CODE 77)

# The real zorvikware.exe driven with clicks under Wine; its screenshots stay
# in windows-program-run/shots.
add_executable(picture_on_screen picture_on_screen.cxx)
add_test(NAME windows_program_under_wine
         COMMAND sh ${PROJECT_SOURCE_DIR}/tests/support/with_xvfb.sh
                 bash ${CMAKE_CURRENT_SOURCE_DIR}/program_wine.sh ${ZW_WINDOWS_PROGRAM} ${PROJECT_SOURCE_DIR}
                 ${CMAKE_BINARY_DIR}/windows-program-run $<TARGET_FILE:picture_on_screen>)
set_tests_properties(windows_program_under_wine PROPERTIES
                     FIXTURES_REQUIRED windows_program SKIP_RETURN_CODE 77 TIMEOUT 600)

# The Windows program's unattended install under Wine.
add_test(NAME windows_unattended_under_wine
         COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/unattended_wine.sh ${ZW_WINDOWS_PROGRAM} ${PROJECT_SOURCE_DIR}
                 ${CMAKE_CURRENT_BINARY_DIR}/unattended-wine)
set_tests_properties(windows_unattended_under_wine PROPERTIES
                     SKIP_RETURN_CODE 77 TIMEOUT 600 FIXTURES_REQUIRED windows_program)

if(NOT ZW_LOGIC_ONLY)
  add_test(NAME install_layout
           COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/install_layout.sh ${CMAKE_BINARY_DIR} ${PROJECT_SOURCE_DIR})
endif()
