# sources.cmake -- where the build finds the outside pictures and fonts the data files are made
# from: one cache variable per folder, Debian's folders by default, so another system (or a copy
# of the files anywhere) is one -D away.  The data lists name Debian's folders; the build reads
# each list through novanim_source_list, which puts the chosen folders in their place.
set(NOVANIM_XPLANET_IMAGES_DIR /usr/share/xplanet/images CACHE PATH
    "Folder of earth.jpg, night.jpg, iss.png, hubble.png and shuttle.png (Debian: xplanet-images)")
set(NOVANIM_OPENUNIVERSE_TEXTURES_DIR /usr/share/openuniverse/textures CACHE PATH
    "Folder of the planet and moon maps and rings.jpg (Debian: openuniverse-common)")
set(NOVANIM_TERMINUS_FONT_DIR /usr/share/fonts/opentype/terminus CACHE PATH
    "Folder of terminus-normal.otb and terminus-bold.otb (Debian: fonts-terminus-otb)")
set(NOVANIM_DEJAVU_FONT_DIR /usr/share/fonts/truetype/dejavu CACHE PATH
    "Folder of the DejaVu Sans, Sans Mono and Serif TTF files (Debian: fonts-dejavu-core)")
set(NOVANIM_X11_MISC_FONT_DIR /usr/share/fonts/X11/misc CACHE PATH
    "Folder of clB6x10.pcf.gz, clB8x16.pcf.gz and 7x13B.pcf.gz (Debian: xfonts-base)")

# Debian's folder -> the cache variable that replaces it in the data lists.
set(NOVANIM_SOURCE_FOLDERS
    /usr/share/xplanet/images NOVANIM_XPLANET_IMAGES_DIR
    /usr/share/openuniverse/textures NOVANIM_OPENUNIVERSE_TEXTURES_DIR
    /usr/share/fonts/opentype/terminus NOVANIM_TERMINUS_FONT_DIR
    /usr/share/fonts/truetype/dejavu NOVANIM_DEJAVU_FONT_DIR
    /usr/share/fonts/X11/misc NOVANIM_X11_MISC_FONT_DIR)

# Writes the data list `input` to `output` with each of Debian's folders replaced by its cache
# variable's folder (the same bytes when every variable keeps its default), and reconfigures
# when `input` changes.
function(novanim_source_list input output)
  file(READ ${input} text)
  set(pairs ${NOVANIM_SOURCE_FOLDERS})
  while(pairs)
    list(POP_FRONT pairs debian_folder variable)
    string(REPLACE "${debian_folder}/" "${${variable}}/" text "${text}")
  endwhile()
  file(CONFIGURE OUTPUT ${output} CONTENT "${text}" @ONLY)
  if(NOT CMAKE_SCRIPT_MODE_FILE)   # (a script, as the list's test runs it, has no build)
    set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${input})
  endif()
endfunction()
