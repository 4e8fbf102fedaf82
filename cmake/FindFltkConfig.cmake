# FLTK through fltk-config: Debian's FindFLTK needs fluid and then reports a
# wrong include folder, while fltk-config is always right.
find_program(FLTK_CONFIG fltk-config REQUIRED)
execute_process(COMMAND ${FLTK_CONFIG} --cxxflags OUTPUT_VARIABLE _fltk_cxxflags
                OUTPUT_STRIP_TRAILING_WHITESPACE)
execute_process(COMMAND ${FLTK_CONFIG} --use-images --ldflags OUTPUT_VARIABLE _fltk_ldflags
                OUTPUT_STRIP_TRAILING_WHITESPACE)
separate_arguments(_fltk_cxxflags UNIX_COMMAND "${_fltk_cxxflags}")
separate_arguments(_fltk_ldflags UNIX_COMMAND "${_fltk_ldflags}")
add_library(fltk::fltk INTERFACE IMPORTED)
set_target_properties(fltk::fltk PROPERTIES
  INTERFACE_COMPILE_OPTIONS "${_fltk_cxxflags}"
  INTERFACE_LINK_LIBRARIES "${_fltk_ldflags}")
# FLTK 1.3's headers choose the members of its classes (Fl_RGB_Image among
# them) by WIN32, which MinGW leaves undefined under -std=c++17 and which not
# every fltk-config adds. Defined for every file that uses FLTK, so that no
# include order can make a file see other class layouts than the library has.
if(WIN32)
  set_property(TARGET fltk::fltk APPEND PROPERTY INTERFACE_COMPILE_DEFINITIONS WIN32)
endif()
