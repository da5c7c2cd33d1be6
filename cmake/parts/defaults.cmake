# The defaults file novanim3.dat: first values and limits from data/defaults/params.txt, and two
# real surface maps made from Debian's xplanet-images (Earth by day as image 0, 512 x 256; Earth
# by night as image 1, 320 x 160; found in NOVANIM_XPLANET_IMAGES_DIR), quantised together to one
# 256-colour map palette by ImageMagick at build time.
# ImageMagick's quantising differs between releases, so its result, defaults_maps.ppm, is
# committed in data/prebuilt/ and used unless NOVANIM_REMAKE_DATA is on (cmake/sources.cmake);
# make_defaults, the program's own tool, always builds novanim3.dat from it and params.txt.
add_executable(make_defaults ${CMAKE_SOURCE_DIR}/tools/make_defaults.cpp)
set(NOVANIM_DEFAULTS ${NOVANIM_DATA_DIR}/novanim3.dat)
set(NOVANIM_DEFAULT_MAPS ${CMAKE_BINARY_DIR}/defaults_maps.ppm)
if(NOT NOVANIM_REMAKE_DATA)
  add_custom_command(
    OUTPUT ${NOVANIM_DEFAULT_MAPS}
    COMMAND ${CMAKE_COMMAND} -E copy ${NOVANIM_PREBUILT_DIR}/defaults_maps.ppm ${NOVANIM_DEFAULT_MAPS}
    DEPENDS ${NOVANIM_PREBUILT_DIR}/defaults_maps.ppm
    COMMENT "Copying the committed default maps defaults_maps.ppm"
    VERBATIM)
else()
  find_program(NOVANIM_CONVERT NAMES convert)
  set(NOVANIM_MAP_DAY ${NOVANIM_XPLANET_IMAGES_DIR}/earth.jpg)
  set(NOVANIM_MAP_NIGHT ${NOVANIM_XPLANET_IMAGES_DIR}/night.jpg)
  if(NOT NOVANIM_CONVERT OR NOT EXISTS ${NOVANIM_MAP_DAY} OR NOT EXISTS ${NOVANIM_MAP_NIGHT})
    message(FATAL_ERROR "novanim3.dat needs ImageMagick (convert) and the xplanet-images maps "
                        "earth.jpg and night.jpg in ${NOVANIM_XPLANET_IMAGES_DIR} (Debian: sudo apt-get "
                        "install imagemagick xplanet-images; elsewhere -DNOVANIM_XPLANET_IMAGES_DIR=...)")
  endif()
  add_custom_command(
    OUTPUT ${NOVANIM_DEFAULT_MAPS}
    # Day map on top, night map below it at the left; one shared palette of at most 255 colours
    # plus the black of the padding.
    COMMAND ${NOVANIM_CONVERT} ( ${NOVANIM_MAP_DAY} -resize 512x256! )
            ( ${NOVANIM_MAP_NIGHT} -resize 320x160! ) -background black -gravity NorthWest
            -append +dither -colors 255 -depth 8 ppm:${NOVANIM_DEFAULT_MAPS}
    DEPENDS ${NOVANIM_MAP_DAY} ${NOVANIM_MAP_NIGHT}
    COMMENT "Quantising the default maps"
    VERBATIM)
endif()
add_custom_command(
  OUTPUT ${NOVANIM_DEFAULTS}
  COMMAND make_defaults ${CMAKE_SOURCE_DIR}/data/defaults/params.txt ${NOVANIM_DEFAULT_MAPS}
          512 256 320 160 ${NOVANIM_DEFAULTS}
  DEPENDS make_defaults ${CMAKE_SOURCE_DIR}/data/defaults/params.txt ${NOVANIM_DEFAULT_MAPS}
  COMMENT "Building the defaults file novanim3.dat"
  VERBATIM)
list(APPEND NOVANIM_DATA_FILES ${NOVANIM_DEFAULTS})
