# The help file: tools/make_help compiles the readable help source of data/help/ into
# ${NOVANIM_DATA_DIR}/novanim.hlp.  The source files are read in name order, so the file that
# holds topic 0 and topic 1 sorts first.
add_library(novanim_help_compiler STATIC ${CMAKE_SOURCE_DIR}/tools/make_help.cpp)
target_include_directories(novanim_help_compiler PUBLIC ${CMAKE_SOURCE_DIR}/tools ${CMAKE_SOURCE_DIR}/src)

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

# The help tests build their fixture files with the compiler itself.
set(NOVANIM_TEST_LIBS_tools_help_test novanim_help_compiler)
set(NOVANIM_TEST_LIBS_ui_help_test novanim_help_compiler)
