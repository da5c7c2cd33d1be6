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
# Whoever builds the package names themselves as its maintainer at configure time:
#   cmake -B build -DNOVANIM_PACKAGE_MAINTAINER="Your Name <you@example.org>"
set(NOVANIM_PACKAGE_MAINTAINER "The NOVANIM engineers <novanim@example.org>" CACHE STRING
    "Maintainer field of the Debian package, and the signature of its changelog")
set(CPACK_PACKAGE_NAME novanim)
set(CPACK_PACKAGE_VENDOR "The NOVANIM engineers")
set(CPACK_PACKAGE_CONTACT "${NOVANIM_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${NOVANIM_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "compose animated space scenes and render them into frames")
# Lines of at most 80 characters, as Debian's tools show them.
set(CPACK_PACKAGE_DESCRIPTION "NOVANIM composes animated space scenes in a full-screen editor: a star
field of the real sky over a fading background or a backdrop picture,
texture-mapped planets that turn and show their phase, rings that the planets
shade, comets with their tails, and pictures such as spacecraft that travel and
fade in or out.  It renders them frame by frame into numbered TGA, BMP or PNG
files.

novanim-render renders a project with no display (over ssh, in a container or
on a cluster, in several processes at once) and joins the frames into a video
with ffmpeg; novanim-maps builds planet and ring maps from pictures.")
# The Debian documents of the package: a machine-readable copyright naming every bundled source
# and its licence, and the changelog, both signed with the maintainer above.
set(MAINTAINER "${NOVANIM_PACKAGE_MAINTAINER}")
configure_file(${CMAKE_SOURCE_DIR}/docs/debian/copyright.in ${CMAKE_BINARY_DIR}/debian/copyright @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/docs/debian/changelog.in ${CMAKE_BINARY_DIR}/debian/changelog @ONLY)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/debian/changelog.gz
                   COMMAND sh -c "gzip -9nc '${CMAKE_BINARY_DIR}/debian/changelog' > '${CMAKE_BINARY_DIR}/debian/changelog.gz'"
                   DEPENDS ${CMAKE_BINARY_DIR}/debian/changelog
                   COMMENT "Packing the changelog"
                   VERBATIM)
add_custom_target(novanim_changelog ALL DEPENDS ${CMAKE_BINARY_DIR}/debian/changelog.gz)
install(FILES ${CMAKE_BINARY_DIR}/debian/copyright ${CMAKE_BINARY_DIR}/debian/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
# The installed programs carry no debugging symbols.
set(CPACK_STRIP_FILES ON)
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
