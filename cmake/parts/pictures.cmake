# pictures.cmake -- the sample pictures: spacecraft in TGA, BMP and PCX form, a frame-numbered
# sequence of the station turning (in the folder TURN/), and a nebula backdrop, made from the public-domain NASA
# pictures of Debian's xplanet-images by tools/make_pictures.sh (with ImageMagick's convert).
set(NOVANIM_PICTURE_SOURCE_DIR ${NOVANIM_XPLANET_IMAGES_DIR} CACHE PATH
    "Folder holding iss.png, hubble.png and shuttle.png")

add_executable(make_nebula ${CMAKE_SOURCE_DIR}/tools/make_nebula.cpp)
set_target_properties(make_nebula PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)

# ImageMagick's pictures differ between releases: the committed spacecraft pictures and turning
# sequence are used unless NOVANIM_REMAKE_DATA is on (cmake/sources.cmake); the nebula is the
# program's own tool's and is always drawn here.
set(NOVANIM_SPACECRAFT SHIP.TGA HUBBLE.BMP SHUTTLE.PCX)
foreach(i RANGE 0 99)
  string(LENGTH "${i}" digits)
  if(digits EQUAL 1)
    set(number "00${i}")
  else()
    set(number "0${i}")
  endif()
  list(APPEND NOVANIM_SPACECRAFT TURN/SHIP${number}.TGA)
endforeach()

if(NOT NOVANIM_REMAKE_DATA)
  novanim_prebuilt_data(${NOVANIM_SPACECRAFT})
  add_custom_command(
    OUTPUT ${NOVANIM_DATA_DIR}/NEBULA.TGA
    COMMAND make_nebula ${NOVANIM_DATA_DIR}/NEBULA.TGA 640 480
    DEPENDS make_nebula
    COMMENT "Drawing the nebula backdrop"
    VERBATIM)
  list(APPEND NOVANIM_DATA_FILES ${NOVANIM_DATA_DIR}/NEBULA.TGA)
else()
  find_program(NOVANIM_CONVERT convert)
  if(NOT NOVANIM_CONVERT)
    message(FATAL_ERROR "ImageMagick's convert is needed to make the sample pictures (scripts/setup.sh installs it)")
  endif()
  set(NOVANIM_PICTURES ${NOVANIM_DATA_DIR}/NEBULA.TGA)
  foreach(name ${NOVANIM_SPACECRAFT})
    list(APPEND NOVANIM_PICTURES ${NOVANIM_DATA_DIR}/${name})
  endforeach()
  add_custom_command(
    OUTPUT ${NOVANIM_PICTURES}
    COMMAND bash ${CMAKE_SOURCE_DIR}/tools/make_pictures.sh ${NOVANIM_PICTURE_SOURCE_DIR}
            ${NOVANIM_DATA_DIR} $<TARGET_FILE:make_nebula>
    DEPENDS make_nebula ${CMAKE_SOURCE_DIR}/tools/make_pictures.sh
            ${NOVANIM_PICTURE_SOURCE_DIR}/iss.png ${NOVANIM_PICTURE_SOURCE_DIR}/hubble.png
            ${NOVANIM_PICTURE_SOURCE_DIR}/shuttle.png
    COMMENT "Making the sample pictures"
    VERBATIM)
  list(APPEND NOVANIM_DATA_FILES ${NOVANIM_PICTURES})
endif()
