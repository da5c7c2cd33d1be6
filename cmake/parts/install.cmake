# install.cmake -- `cmake --install`: the program, the batch renderer and the tools into bin/, every
# data file of build/data into share/novanim/, where both programs look for the files that are
# not in the working folder (src/platform/data_dirs.cpp).
include(GNUInstallDirs)
set(NOVANIM_INSTALL_DATA ${CMAKE_INSTALL_DATADIR}/novanim)

# The installed data folder, also found from the executable's own place (bin/../share/novanim),
# so that an install moved elsewhere with --prefix still finds its data.
set_property(SOURCE ${CMAKE_SOURCE_DIR}/src/platform/data_dirs.cpp APPEND PROPERTY
             COMPILE_DEFINITIONS "NOVANIM_INSTALL_DATA_DIR=\"${CMAKE_INSTALL_FULL_DATADIR}/novanim\"")
set_property(SOURCE ${CMAKE_SOURCE_DIR}/src/app/batch.cpp APPEND PROPERTY
             COMPILE_DEFINITIONS "NOVANIM_VERSION=\"${PROJECT_VERSION}\"")

install(TARGETS novanim RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(TARGET novanim-render)
  install(TARGETS novanim-render RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()

# The tools and the data files are known only once every fragment has been read: collect them at
# the end of the folder.  A tool is an executable built from a source in tools/.
function(novanim_install_tools_and_data)
  get_property(targets DIRECTORY ${CMAKE_SOURCE_DIR} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(t ${targets})
    get_target_property(type ${t} TYPE)
    if(NOT type STREQUAL "EXECUTABLE")
      continue()
    endif()
    get_target_property(sources ${t} SOURCES)
    foreach(s ${sources})
      if(s MATCHES "^${CMAKE_SOURCE_DIR}/tools/" OR s MATCHES "^tools/")
        install(TARGETS ${t} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
        break()
      endif()
    endforeach()
  endforeach()
  install(FILES ${NOVANIM_DATA_FILES} DESTINATION ${NOVANIM_INSTALL_DATA})
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL novanim_install_tools_and_data)
