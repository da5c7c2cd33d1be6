# The help file: tools/make_help compiles the readable help source of data/help/ into
# ${NOVANIM_DATA_DIR}/novanim.hlp.  The source files are read in name order, so the file that
# holds topic 0 and topic 1 sorts first.
add_library(novanim_help_compiler STATIC ${CMAKE_SOURCE_DIR}/tools/make_help.cpp)
target_include_directories(novanim_help_compiler PUBLIC ${CMAKE_SOURCE_DIR}/tools ${CMAKE_SOURCE_DIR}/src)
target_compile_options(novanim_help_compiler PRIVATE -Wall -Wextra)

add_executable(make_help ${CMAKE_SOURCE_DIR}/tools/make_help_main.cpp)
target_link_libraries(make_help PRIVATE novanim_help_compiler)

file(GLOB NOVANIM_HELP_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/help/*.txt)
list(SORT NOVANIM_HELP_SOURCES)
add_custom_command(
  OUTPUT ${NOVANIM_DATA_DIR}/novanim.hlp
  COMMAND make_help ${NOVANIM_DATA_DIR}/novanim.hlp ${NOVANIM_HELP_SOURCES}
  DEPENDS make_help ${NOVANIM_HELP_SOURCES}
  COMMENT "Compiling the help file novanim.hlp"
  VERBATIM)
list(APPEND NOVANIM_DATA_FILES ${NOVANIM_DATA_DIR}/novanim.hlp)

# The help tests build their fixture files with the compiler itself.  The test targets are made
# after the data fragments, so the link is added once the whole folder has been read.
function(novanim_link_help_compiler)
  foreach(test_target tools_help_test ui_help_test)
    if(TARGET ${test_target})
      target_link_libraries(${test_target} PRIVATE novanim_help_compiler)
    endif()
  endforeach()
endfunction()
cmake_language(DEFER CALL novanim_link_help_compiler)
