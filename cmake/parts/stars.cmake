# The star catalogue starcats.bin, built from the committed star table data/stars/stars.txt
# (itself regenerated only by hand with tools/make_stars.js; the build needs no npm).
add_executable(make_stars ${CMAKE_SOURCE_DIR}/tools/make_stars.cpp)
set(NOVANIM_STARCATS ${NOVANIM_DATA_DIR}/starcats.bin)
add_custom_command(
  OUTPUT ${NOVANIM_STARCATS}
  COMMAND make_stars ${CMAKE_SOURCE_DIR}/data/stars/stars.txt ${NOVANIM_STARCATS}
  DEPENDS make_stars ${CMAKE_SOURCE_DIR}/data/stars/stars.txt
  COMMENT "Building the star catalogue starcats.bin"
  VERBATIM)
list(APPEND NOVANIM_DATA_FILES ${NOVANIM_STARCATS})
