# Linux build: the tests of the Windows programs. Those programs are built by
# two tests of their own that every test driving them requires, so that ctest
# runs them first (fixtures): the 32-bit program, the shipped one, with its
# test programs (scripts/windows-test.sh --build-only, that is
# scripts/windows-build.sh --tests), and the 64-bit one, which must build too
# (scripts/windows-build.sh --arch x86_64). Each builds alone, as the machine's
# processors are its. Without MinGW-w64, Wine or a prefix of Windows builds of
# FLTK, libzip and libpng a build is skipped (status 77), and each test that
# needs its programs is skipped, saying what is missing.
set(ZW_WINDOWS_BUILD ${PROJECT_SOURCE_DIR}/build-windows-program CACHE PATH
    "The 32-bit Windows build (the shipped program and the Windows test programs)")
set(ZW_WINDOWS_BUILD_X86_64 ${PROJECT_SOURCE_DIR}/build-windows-program-x86_64 CACHE PATH
    "The 64-bit Windows build (the program only)")
set(ZW_WINDOWS_PROGRAM ${ZW_WINDOWS_BUILD}/zorvikware.exe)

add_test(NAME windows_build_i686
         COMMAND sh ${PROJECT_SOURCE_DIR}/scripts/windows-test.sh --build-only ${ZW_WINDOWS_BUILD})
add_test(NAME windows_build_x86_64
         COMMAND sh ${PROJECT_SOURCE_DIR}/scripts/windows-build.sh --arch x86_64 "" ${ZW_WINDOWS_BUILD_X86_64})
foreach(_arch i686 x86_64)
  set_tests_properties(windows_build_${_arch} PROPERTIES FIXTURES_SETUP windows_${_arch}
                       SKIP_RETURN_CODE 77 TIMEOUT 1800 RUN_SERIAL TRUE)
endforeach()

# The Windows test programs, one after another in one Wine prefix.
add_test(NAME windows_under_wine
         COMMAND sh ${PROJECT_SOURCE_DIR}/scripts/windows-test.sh --run-only ${ZW_WINDOWS_BUILD})
set_tests_properties(windows_under_wine PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 900 FIXTURES_REQUIRED windows_i686)

# The program files, 32-bit (shipped) and 64-bit: machine, manifest, version
# and imports.
foreach(_arch i686 x86_64)
  if(_arch STREQUAL i686)
    set(_exe ${ZW_WINDOWS_PROGRAM})
    set(_name windows_program)
  else()
    set(_exe ${ZW_WINDOWS_BUILD_X86_64}/zorvikware.exe)
    set(_name windows_program_x86_64)
  endif()
  add_test(NAME ${_name}_file
           COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/check_program_file.sh ${_exe} ${_arch}
                   ${PROJECT_SOURCE_DIR}/program/zorvikware.manifest)
  add_test(NAME ${_name}_imports
           COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/check_imports.sh ${_exe} ${CMAKE_CURRENT_SOURCE_DIR}/imports.txt)
  set_tests_properties(${_name}_file ${_name}_imports PROPERTIES SKIP_RETURN_CODE 77 FIXTURES_REQUIRED windows_${_arch})
endforeach()

# The payload's tools run on every Windows that the program runs on: their
# static runtimes bring in nothing newer than XP SP3 (winpthreads would bring
# GetTickCount64) of the calls that the table knows.
foreach(_tool zorvik zorvik_post_compile zorvik_reboot zorvik_restart zorvik_gateway mkdiskimg)
  add_test(NAME payload_tool_${_tool}_imports
           COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/check_imports.sh --listed-only
                   ${PROJECT_SOURCE_DIR}/payload_files/${_tool}.exe ${CMAKE_CURRENT_SOURCE_DIR}/imports.txt)
endforeach()

# The real zorvikware.exe driven with clicks under Wine; its screenshots stay
# in windows-program-run/shots.
add_executable(picture_on_screen picture_on_screen.cxx)
add_test(NAME windows_program_under_wine
         COMMAND sh ${PROJECT_SOURCE_DIR}/tests/support/with_xvfb.sh
                 bash ${CMAKE_CURRENT_SOURCE_DIR}/program_wine.sh ${ZW_WINDOWS_PROGRAM} ${PROJECT_SOURCE_DIR}
                 ${CMAKE_BINARY_DIR}/windows-program-run $<TARGET_FILE:picture_on_screen>)
set_tests_properties(windows_program_under_wine PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 600
                     FIXTURES_REQUIRED windows_i686)

# The same program in a 64-bit Wine prefix that reports Windows 8.1: its
# driver page and --driver install on a Windows that takes signed drivers only.
add_test(NAME windows_program_wow64_under_wine
         COMMAND sh ${PROJECT_SOURCE_DIR}/tests/support/with_xvfb.sh
                 bash ${CMAKE_CURRENT_SOURCE_DIR}/driver_wow64_wine.sh ${ZW_WINDOWS_PROGRAM} ${PROJECT_SOURCE_DIR}
                 ${CMAKE_BINARY_DIR}/windows-program-wow64)
set_tests_properties(windows_program_wow64_under_wine PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 600
                     FIXTURES_REQUIRED windows_i686)

# The Windows program's unattended install under Wine.
add_test(NAME windows_unattended_under_wine
         COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/unattended_wine.sh ${ZW_WINDOWS_PROGRAM} ${PROJECT_SOURCE_DIR}
                 ${CMAKE_CURRENT_BINARY_DIR}/unattended-wine)
set_tests_properties(windows_unattended_under_wine PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 600
                     FIXTURES_REQUIRED windows_i686)

# Files that another program holds, under Wine: the install waits for a short
# hold, gives up on a long one with the step's message and the sentence that
# the file is in use, and says so when it cannot read the class archive.
add_test(NAME windows_in_use_under_wine
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/in_use_wine.sh ${ZW_WINDOWS_PROGRAM} ${PROJECT_SOURCE_DIR}
                 ${CMAKE_CURRENT_BINARY_DIR}/in-use-wine)
set_tests_properties(windows_in_use_under_wine PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 600
                     FIXTURES_REQUIRED windows_i686)

# A signed release: scripts/windows-build.sh --sign into a build folder of
# its own, with a throwaway certificate.
add_test(NAME windows_signed_program
         COMMAND sh ${PROJECT_SOURCE_DIR}/tests/support/with_xvfb.sh
                 sh ${CMAKE_CURRENT_SOURCE_DIR}/sign_program.sh ${PROJECT_SOURCE_DIR}
                 ${CMAKE_CURRENT_BINARY_DIR}/signed-program)
set_tests_properties(windows_signed_program PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 600)

# Folder names inside and outside the ANSI code page, in prefixes of two code
# pages: the unattended install acts on exactly the folder named.
add_test(NAME windows_names_under_wine
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/names_wine.sh ${ZW_WINDOWS_PROGRAM} ${PROJECT_SOURCE_DIR}
                 ${CMAKE_CURRENT_BINARY_DIR}/names-wine)
set_tests_properties(windows_names_under_wine PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 600
                     FIXTURES_REQUIRED windows_i686)

# The window for a Windows user whose name the code page cannot spell: his
# documents folder, its folders, his temporary folder.
add_test(NAME windows_user_names_under_wine
         COMMAND sh ${PROJECT_SOURCE_DIR}/tests/support/with_xvfb.sh
                 bash ${CMAKE_CURRENT_SOURCE_DIR}/user_names_wine.sh ${ZW_WINDOWS_PROGRAM} ${PROJECT_SOURCE_DIR}
                 ${CMAKE_BINARY_DIR}/windows-user-names-run)
set_tests_properties(windows_user_names_under_wine PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 600
                     FIXTURES_REQUIRED windows_i686)

if(NOT ZW_LOGIC_ONLY)
  add_test(NAME install_layout
           COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/install_layout.sh ${CMAKE_BINARY_DIR} ${PROJECT_SOURCE_DIR})
endif()
