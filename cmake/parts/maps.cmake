# The planet and ring map file novanim1.top: Debian's planet pictures and ring descriptions, as
# listed in data/maps/novanim1.maps (read with the picture folders of NOVANIM_XPLANET_IMAGES_DIR and
# NOVANIM_OPENUNIVERSE_TEXTURES_DIR, cmake/sources.cmake), scaled and quantised by
# tools/make_maps.cpp.  The tool is also
# the users' own map maker, installed as novanim-maps (it names itself as it was called).
find_path(NOVANIM_STB_INCLUDE stb/stb_image.h REQUIRED)
find_library(NOVANIM_STB_LIBRARY stb REQUIRED)
find_path(NOVANIM_LIQ_INCLUDE libimagequant.h REQUIRED)
find_library(NOVANIM_LIQ_LIBRARY imagequant REQUIRED)
add_executable(make_maps ${CMAKE_SOURCE_DIR}/tools/make_maps.cpp)
target_include_directories(make_maps PRIVATE ${NOVANIM_STB_INCLUDE} ${NOVANIM_LIQ_INCLUDE})
target_link_libraries(make_maps PRIVATE ${NOVANIM_STB_LIBRARY} ${NOVANIM_LIQ_LIBRARY} m)
# The installed tool: the same program under its users' name, installed as a target so that the
# package strips it like the others (it names itself as it was called).
add_executable(novanim-maps ${CMAKE_SOURCE_DIR}/tools/make_maps.cpp)
target_include_directories(novanim-maps PRIVATE ${NOVANIM_STB_INCLUDE} ${NOVANIM_LIQ_INCLUDE})
target_link_libraries(novanim-maps PRIVATE ${NOVANIM_STB_LIBRARY} ${NOVANIM_LIQ_LIBRARY} m)
set_target_properties(novanim-maps PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
set(NOVANIM_MAPS_LIST ${CMAKE_BINARY_DIR}/novanim1.maps)
novanim_source_list(${CMAKE_SOURCE_DIR}/data/maps/novanim1.maps ${NOVANIM_MAPS_LIST})
set(NOVANIM_MAPS_TOP ${NOVANIM_DATA_DIR}/novanim1.top)
# Beside it the colour map file: the planets whose pictures are larger than their maps (the Earth
# and the night Earth at 2048x1024) in true colour, read in high quality.  No frame of the
# specified picture reads it, so it is made here on every release (--colour-maps-only).
set(NOVANIM_MAPS_TCM ${NOVANIM_DATA_DIR}/novanim1.tcm)
# The pictures' decoding and libimagequant's quantising differ between releases: the committed
# novanim1.top is used unless NOVANIM_REMAKE_DATA is on (cmake/sources.cmake).
if(NOT NOVANIM_REMAKE_DATA)
  novanim_prebuilt_data(novanim1.top)
  add_custom_command(
    OUTPUT ${NOVANIM_MAPS_TCM}
    COMMAND make_maps --colour-maps-only ${NOVANIM_MAPS_LIST} ${NOVANIM_MAPS_TOP}
    DEPENDS make_maps ${NOVANIM_MAPS_LIST}
    COMMENT "Building the colour maps novanim1.tcm"
    VERBATIM)
  list(APPEND NOVANIM_DATA_FILES ${NOVANIM_MAPS_TCM})
else()
  add_custom_command(
    OUTPUT ${NOVANIM_MAPS_TOP} ${NOVANIM_MAPS_TCM}
    COMMAND make_maps ${NOVANIM_MAPS_LIST} ${NOVANIM_MAPS_TOP}
    DEPENDS make_maps ${NOVANIM_MAPS_LIST}
    COMMENT "Building the planet and ring map file novanim1.top and its colour maps"
    VERBATIM)
  list(APPEND NOVANIM_DATA_FILES ${NOVANIM_MAPS_TOP} ${NOVANIM_MAPS_TCM})
endif()

# The tool's test runs the tool itself.
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL novanim_maps_test_setup)
function(novanim_maps_test_setup)
  if(TARGET tools_maps_test)
    target_compile_definitions(tools_maps_test PRIVATE MAKE_MAPS_PATH="$<TARGET_FILE:make_maps>")
    add_dependencies(tools_maps_test make_maps)
  endif()
endfunction()
