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

# The data files whose bytes depend on the versions of the outside tools that make them
# (ImageMagick for the default maps and the spacecraft pictures, libimagequant for the map file,
# FreeType for the fonts) are committed in data/prebuilt/, as made on Debian 12, and the build
# copies them: the golden frames are drawn from these very bytes on every release.  With
# NOVANIM_REMAKE_DATA=ON the build makes them from the outside pictures and fonts instead;
# scripts/remake_data.sh does that and puts the result into data/prebuilt/.
option(NOVANIM_REMAKE_DATA "Make the tool-made data files from their sources instead of copying data/prebuilt/" OFF)
set(NOVANIM_PREBUILT_DIR ${CMAKE_SOURCE_DIR}/data/prebuilt)

# Copies the committed data files `names` (relative to data/prebuilt/, one folder level at most)
# into the data folder and lists them in NOVANIM_DATA_FILES.
macro(novanim_prebuilt_data)
  foreach(name ${ARGN})
    get_filename_component(folder ${name} DIRECTORY)
    add_custom_command(
      OUTPUT ${NOVANIM_DATA_DIR}/${name}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${NOVANIM_DATA_DIR}/${folder}
      COMMAND ${CMAKE_COMMAND} -E copy ${NOVANIM_PREBUILT_DIR}/${name} ${NOVANIM_DATA_DIR}/${name}
      DEPENDS ${NOVANIM_PREBUILT_DIR}/${name}
      COMMENT "Copying the committed data file ${name}"
      VERBATIM)
    list(APPEND NOVANIM_DATA_FILES ${NOVANIM_DATA_DIR}/${name})
  endforeach()
endmacro()
