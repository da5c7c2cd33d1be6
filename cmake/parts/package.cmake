# package.cmake -- what a desktop system expects beside the programs: manual pages for novanim,
# novanim-render and novanim-maps (docs/man, installed gzipped into share/man/man1), bash
# completion for novanim-render, the desktop entry and its icon; and `cpack -G DEB`, a Debian
# package of the whole install whose dependencies dpkg-shlibdeps reads from the programs; and the
# tests of the package, the install, the tools' command lines and the set-up script.
include(GNUInstallDirs)

set(NOVANIM_MAN_PAGES novanim novanim-render novanim-maps)
set(NOVANIM_MAN_FILES "")
foreach(page ${NOVANIM_MAN_PAGES})
  set(source ${CMAKE_SOURCE_DIR}/docs/man/${page}.1)
  set(packed ${CMAKE_BINARY_DIR}/man/${page}.1.gz)
  # -n: no name or time stamp inside, so the same page gives the same bytes.
  add_custom_command(OUTPUT ${packed}
                     COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
                     COMMAND sh -c "gzip -9nc '${source}' > '${packed}'"
                     DEPENDS ${source}
                     COMMENT "Packing the manual page ${page}.1"
                     VERBATIM)
  list(APPEND NOVANIM_MAN_FILES ${packed})
endforeach()
add_custom_target(novanim_man ALL DEPENDS ${NOVANIM_MAN_FILES})
install(FILES ${NOVANIM_MAN_FILES} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

install(FILES ${CMAKE_SOURCE_DIR}/docs/completion/novanim-render
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)
install(FILES ${CMAKE_SOURCE_DIR}/docs/desktop/novanim.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/docs/desktop/novanim.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

# ---- the Debian package: build/novanim_<version>_<arch>.deb from `cd build && cpack -G DEB`.
set(CPACK_PACKAGE_NAME novanim)
set(CPACK_PACKAGE_VENDOR "The NOVANIM engineers")
set(CPACK_PACKAGE_CONTACT "The NOVANIM engineers <novanim@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "compose animated space scenes and render them into frames")
set(CPACK_PACKAGE_DESCRIPTION
    "NOVANIM composes animated space scenes (star fields, planets with surface maps, rings, \
comets and pictures) in a full-screen editor and renders them frame by frame into numbered TGA \
and BMP files; novanim-render renders a project with no display.")
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# ffmpeg joins the frames into a video; the README's recipes use it.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS ffmpeg)
set(CPACK_GENERATOR DEB)
include(CPack)

if(NOVANIM_UNIT_TESTS)
  add_test(NAME package.deb COMMAND bash ${CMAKE_SOURCE_DIR}/tests/package/deb_package.sh
                                    ${CMAKE_BINARY_DIR} ${CMAKE_SOURCE_DIR})
  set_tests_properties(package.deb PROPERTIES LABELS package TIMEOUT 600)
  add_test(NAME package.desktop_and_man COMMAND bash ${CMAKE_SOURCE_DIR}/tests/package/desktop_man.sh
                                                ${CMAKE_SOURCE_DIR} $<TARGET_FILE:novanim-render>)
  set_tests_properties(package.desktop_and_man PROPERTIES LABELS package)
  add_test(NAME package.tools_help COMMAND bash ${CMAKE_SOURCE_DIR}/tests/package/tools_help.sh
           $<TARGET_FILE:make_nebula> $<TARGET_FILE:make_demo> $<TARGET_FILE:make_maps>)
  set_tests_properties(package.tools_help PROPERTIES LABELS package)
  add_test(NAME package.setup_script COMMAND bash ${CMAKE_SOURCE_DIR}/tests/package/setup_script.sh
                                             ${CMAKE_SOURCE_DIR})
  add_test(NAME package.source_folders
           COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${CMAKE_SOURCE_DIR}
                   -DWORK_DIR=${CMAKE_BINARY_DIR}/source-folders-test
                   -P ${CMAKE_SOURCE_DIR}/tests/package/source_folders.cmake)
  set_tests_properties(package.setup_script package.source_folders PROPERTIES LABELS package)
endif()
