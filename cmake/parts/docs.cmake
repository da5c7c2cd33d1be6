# docs.cmake -- the documents that go with every copy: the project's licence, the credits of the
# bundled data with their notices, the GPL text the planet maps' licence asks for, and the README,
# installed together into share/doc/novanim/; and the test that the short credits agree with them.
include(GNUInstallDirs)
install(FILES ${CMAKE_SOURCE_DIR}/LICENSE ${CMAKE_SOURCE_DIR}/CREDITS ${CMAKE_SOURCE_DIR}/README.md
              ${CMAKE_SOURCE_DIR}/docs/licenses/GPL-2
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

if(NOVANIM_UNIT_TESTS)
  add_test(NAME docs.credits_agree COMMAND bash ${CMAKE_SOURCE_DIR}/tests/docs/credits_agree.sh
                                           ${CMAKE_SOURCE_DIR})
  set_tests_properties(docs.credits_agree PROPERTIES LABELS docs)
  add_test(NAME docs.viewing_frames COMMAND bash ${CMAKE_SOURCE_DIR}/tests/docs/viewing_frames.sh
                                            ${CMAKE_SOURCE_DIR} $<TARGET_FILE:novanim-render>
                                            ${CMAKE_BINARY_DIR}/data)
  set_tests_properties(docs.viewing_frames PROPERTIES LABELS docs)
endif()
