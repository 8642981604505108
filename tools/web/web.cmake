# SPDX-FileCopyrightText: The Dreb Game developers
# SPDX-License-Identifier: GPL-3.0-or-later

# The game as a web page: the program linked for the browser, the files it opens packed beside
# it, and the page laid out in DREB_WEB_FOLDER with every file it needs, ready for any static
# web server. Threads are off, so the server needs no special headers.
set(DREB_WEB_FOLDER ${CMAKE_BINARY_DIR}/page CACHE PATH "Where the page is laid out")

# What the program finds in the browser's file system when the page opens: the rules text in
# the game's folder, and the fonts it draws with on Linux (the browser offers Qt none).
set(web_files ${CMAKE_BINARY_DIR}/web-files)
file(REMOVE_RECURSE ${web_files})
# The rules text as this version ships it, beside the game's folder: the folder itself is the
# one the browser keeps (src/ui/page.js), and the game copies the text in (scores/browserstore.h).
configure_file(${PROJECT_SOURCE_DIR}/data/Dreb-HLP.TXT ${web_files}/dreb-game-shipped/Dreb-HLP.TXT COPYONLY)
set(DREB_WEB_FONTS
  /usr/share/fonts/opentype/ipafont-gothic/ipagp.ttf
  /usr/share/fonts/opentype/ipafont-gothic/ipag.ttf
  /usr/share/fonts/truetype/liberation2/LiberationSerif-Regular.ttf)
foreach(font IN LISTS DREB_WEB_FONTS)
  get_filename_component(name ${font} NAME)
  configure_file(${font} ${web_files}/fonts/${name} COPYONLY)
endforeach()

# Asyncify lets a box's exec() and the pause after an answer wait inside the browser; its
# saved stack must hold the deepest nesting the game makes (a box over the ranking window over
# the pause). -O2 keeps the instrumented program small.
# What qt_add_executable gives a program for the browser, given here to the plain executable
# the other builds use: Qt's platform calls the first three from JavaScript, and 50 MB to start
# with spares the first games the memory's growing. FS lets the page (and a test) reach the
# game's folder.
target_link_options(dreb-game PRIVATE
  "SHELL:-s ASYNCIFY=1"
  "SHELL:-s ASYNCIFY_STACK_SIZE=1048576"
  "SHELL:-s EXPORTED_RUNTIME_METHODS=UTF16ToString,stringToUTF16,specialHTMLTargets,FS"
  "SHELL:-s INITIAL_MEMORY=50MB"
  "SHELL:--preload-file ${web_files}@/"
  "SHELL:--pre-js ${PROJECT_SOURCE_DIR}/src/ui/page.js"
  -O2)
set_property(TARGET dreb-game APPEND PROPERTY LINK_DEPENDS ${DREB_WEB_FONTS} ${PROJECT_SOURCE_DIR}/data/Dreb-HLP.TXT
  ${PROJECT_SOURCE_DIR}/src/ui/page.js)

set(page ${PROJECT_SOURCE_DIR}/packaging/web)
add_custom_target(web-page ALL
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${DREB_WEB_FOLDER}/licenses
  COMMAND ${CMAKE_COMMAND} -E make_directory ${DREB_WEB_FOLDER}/licenses
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:dreb-game> $<TARGET_FILE_DIR:dreb-game>/dreb-game.wasm
          $<TARGET_FILE_DIR:dreb-game>/dreb-game.data ${page}/index.html ${DREB_WEB_FOLDER}/
  COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/LICENSE ${DREB_WEB_FOLDER}/LICENSE.txt
  COMMAND ${CMAKE_COMMAND} -E copy /usr/share/doc/libqt6core6/copyright ${DREB_WEB_FOLDER}/licenses/Qt.txt
  COMMAND ${CMAKE_COMMAND} -E copy /usr/share/doc/fonts-ipafont-gothic/copyright
          ${DREB_WEB_FOLDER}/licenses/IPA-Font-License.txt
  COMMAND ${CMAKE_COMMAND} -E copy /usr/share/doc/fonts-liberation2/copyright
          ${DREB_WEB_FOLDER}/licenses/Liberation-Fonts.txt
  COMMAND ${CMAKE_COMMAND} -E copy /usr/share/doc/emscripten/copyright
          ${DREB_WEB_FOLDER}/licenses/emscripten.txt
  DEPENDS dreb-game ${page}/index.html
  COMMENT "Laying out the page in ${DREB_WEB_FOLDER}"
  VERBATIM)
