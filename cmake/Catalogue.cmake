# zw_add_catalogue(<target> <folder>)
# Turns a payload folder (its files and its payload.list, which gives the row
# order) into an object library that defines payload_names, payload_sizes,
# payload_data and PAYLOAD_COUNT. A program or test links exactly one.
function(zw_add_catalogue target folder)
  file(GLOB_RECURSE _files CONFIGURE_DEPENDS LIST_DIRECTORIES false "${folder}/*")
  set(_out ${CMAKE_CURRENT_BINARY_DIR}/${target})
  # The generator leaves an output that did not change as it was, so that a
  # file touched without a change compiles nothing; the stamp records that
  # the generator ran, so that it does not run again on every build.
  add_custom_command(
    OUTPUT ${_out}/generated.stamp
    BYPRODUCTS ${_out}/catalogue.cxx ${_out}/catalogue.S ${_out}/payload.bin
    COMMAND ${ZW_MKCATALOGUE} ${folder} ${_out}
    COMMAND ${CMAKE_COMMAND} -E touch ${_out}/generated.stamp
    DEPENDS mkcatalogue ${_files}
    COMMENT "Generating payload catalogue ${target}"
    VERBATIM)
  add_library(${target} OBJECT ${_out}/catalogue.cxx ${_out}/catalogue.S ${_out}/generated.stamp)
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
  set_source_files_properties(${_out}/catalogue.S PROPERTIES OBJECT_DEPENDS ${_out}/payload.bin)
endfunction()
