# The catalogue generator must run on the build machine. In a native build it is
# an ordinary target; in a cross build it is compiled with the host's c++ when
# the project is configured.
set(ZW_MKCATALOGUE_SOURCE ${CMAKE_CURRENT_LIST_DIR}/../payload/gen/mkcatalogue.cxx)
if(CMAKE_CROSSCOMPILING)
  find_program(ZW_HOST_CXX NAMES c++ g++ REQUIRED NO_CMAKE_FIND_ROOT_PATH)
  set(_out ${CMAKE_BINARY_DIR}/host/mkcatalogue)
  file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/host)
  execute_process(COMMAND ${ZW_HOST_CXX} -std=c++17 -O1 -o ${_out} ${ZW_MKCATALOGUE_SOURCE}
                  RESULT_VARIABLE _rc)
  if(NOT _rc EQUAL 0)
    message(FATAL_ERROR "could not build the catalogue generator for the build machine")
  endif()
  add_executable(mkcatalogue IMPORTED GLOBAL)
  set_target_properties(mkcatalogue PROPERTIES IMPORTED_LOCATION ${_out})
  set(ZW_MKCATALOGUE ${_out})
else()
  add_executable(mkcatalogue ${ZW_MKCATALOGUE_SOURCE})
  set(ZW_MKCATALOGUE $<TARGET_FILE:mkcatalogue>)
endif()
