# The resource datafile nvrs.dat: 15 fonts rasterised from Debian's Terminus, DejaVu and X11 misc
# (xfonts-base) fonts by tools/make_fonts.cpp, as listed in data/fonts/nvrs_fonts.txt (read with
# the font folders of NOVANIM_TERMINUS_FONT_DIR, NOVANIM_DEJAVU_FONT_DIR and
# NOVANIM_X11_MISC_FONT_DIR, cmake/sources.cmake).
pkg_check_modules(FREETYPE REQUIRED IMPORTED_TARGET freetype2)
add_executable(make_fonts ${CMAKE_SOURCE_DIR}/tools/make_fonts.cpp)
target_link_libraries(make_fonts PRIVATE PkgConfig::FREETYPE)
set(NOVANIM_FONTS_DAT ${NOVANIM_DATA_DIR}/nvrs.dat)
set(NOVANIM_FONTS_LIST ${CMAKE_BINARY_DIR}/nvrs_fonts.txt)
novanim_source_list(${CMAKE_SOURCE_DIR}/data/fonts/nvrs_fonts.txt ${NOVANIM_FONTS_LIST})
# FreeType's rasterising differs between releases: the committed nvrs.dat is used unless
# NOVANIM_REMAKE_DATA is on (cmake/sources.cmake); the tool is built either way.
if(NOT NOVANIM_REMAKE_DATA)
  novanim_prebuilt_data(nvrs.dat)
else()
  add_custom_command(
    OUTPUT ${NOVANIM_FONTS_DAT}
    COMMAND make_fonts ${NOVANIM_FONTS_LIST} ${NOVANIM_FONTS_DAT}
    DEPENDS make_fonts ${NOVANIM_FONTS_LIST}
    COMMENT "Building the resource datafile nvrs.dat"
    VERBATIM)
  list(APPEND NOVANIM_DATA_FILES ${NOVANIM_FONTS_DAT})
endif()
