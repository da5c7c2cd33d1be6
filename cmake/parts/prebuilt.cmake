# prebuilt.cmake -- the test that the committed tool-made data files of data/prebuilt/ (copied by
# the data fragments unless NOVANIM_REMAKE_DATA is on, cmake/sources.cmake) are the ones made from
# this tree's lists and tools.
if(NOVANIM_UNIT_TESTS)
  add_test(NAME data.prebuilt_current COMMAND bash ${CMAKE_SOURCE_DIR}/tests/data/prebuilt_current.sh
                                              ${CMAKE_SOURCE_DIR})
  set_tests_properties(data.prebuilt_current PROPERTIES LABELS unit)
endif()
