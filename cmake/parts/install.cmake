# install.cmake -- `cmake --install`: the programs novanim and novanim-render and the map tool
# novanim-maps into bin/, every data file of build/data into share/novanim/, where both programs
# look for the files that are not in the working folder (src/platform/data_dirs.cpp).  The other
# data tools (fonts, defaults, stars, help, pictures, demo) only make the data files at build
# time and are not installed.
include(GNUInstallDirs)
set(NOVANIM_INSTALL_DATA ${CMAKE_INSTALL_DATADIR}/novanim)

# The installed data folder, also found from the executable's own place (bin/../share/novanim),
# so that an install moved elsewhere with --prefix still finds its data.
set_property(SOURCE ${CMAKE_SOURCE_DIR}/src/platform/data_dirs.cpp APPEND PROPERTY
             COMPILE_DEFINITIONS "NOVANIM_INSTALL_DATA_DIR=\"${CMAKE_INSTALL_FULL_DATADIR}/novanim\"")
# The version both programs print with --version.
target_compile_definitions(novanim_core PRIVATE "NOVANIM_VERSION=\"${PROJECT_VERSION}\"")

install(TARGETS novanim RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(TARGET novanim-render)
  install(TARGETS novanim-render RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()

# The data files are known only once every fragment has been read: install them at the end of
# the folder, with the map tool (maps.cmake).  Each keeps its folder under the data folder (the
# turning sequence is in TURN/).
function(novanim_install_data)
  install(TARGETS novanim-maps RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  foreach(f ${NOVANIM_DATA_FILES})
    file(RELATIVE_PATH relative ${NOVANIM_DATA_DIR} ${f})
    get_filename_component(folder ${relative} DIRECTORY)
    install(FILES ${f} DESTINATION ${NOVANIM_INSTALL_DATA}/${folder})
  endforeach()
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL novanim_install_data)
