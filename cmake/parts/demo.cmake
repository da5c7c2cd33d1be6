# demo.cmake -- the demo project NOVANIM.CFG, the project the program offers to load at start-up.
# tools/make_demo.cpp composes it through the program's own parameter set and object list and
# writes it with the program's own save_project, after the program's start-up has read the
# defaults and the map file from the data folder; so it is made after every other data file, and
# its rule is added once every fragment has listed its outputs.  It is a data file like the
# others: novanim_data owns it, and it is installed with them.
add_executable(make_demo ${CMAKE_SOURCE_DIR}/tools/make_demo.cpp)
target_link_libraries(make_demo PRIVATE novanim_core)
set(NOVANIM_DEMO ${NOVANIM_DATA_DIR}/NOVANIM.CFG)

function(novanim_demo_rules)
  add_custom_command(
    OUTPUT ${NOVANIM_DEMO}
    COMMAND make_demo --width 640 ${NOVANIM_DATA_DIR}
    WORKING_DIRECTORY ${NOVANIM_DATA_DIR}
    DEPENDS make_demo ${NOVANIM_DATA_FILES}
    COMMENT "Composing the demo project NOVANIM.CFG"
    VERBATIM)
  set(NOVANIM_DATA_FILES ${NOVANIM_DATA_FILES} ${NOVANIM_DEMO} PARENT_SCOPE)
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL novanim_demo_rules)
