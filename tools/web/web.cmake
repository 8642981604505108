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
# All three are drawn with (src/ui/fonts.cpp): IPA PGothic everywhere, IPA Gothic in the rules
# text, Liberation Serif in the difficulty label. They are packed cut down to the characters the
# game itself shows (tools/web/game-text.py): 0.5 MB where the whole fonts are 13. The page
# fetches the whole IPA PGothic only when text of the player's needs a glyph they lack
# (src/ui/fonts_wasm.cpp).
set(DREB_WEB_FONTS
  /usr/share/fonts/opentype/ipafont-gothic/ipagp.ttf
  /usr/share/fonts/opentype/ipafont-gothic/ipag.ttf
  /usr/share/fonts/truetype/liberation2/LiberationSerif-Regular.ttf)
set(DREB_WEB_WHOLE_FONTS /usr/share/fonts/opentype/ipafont-gothic/ipagp.ttf)
set(game_text ${CMAKE_BINARY_DIR}/game-text.txt)
file(GLOB_RECURSE game_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/*.cpp ${PROJECT_SOURCE_DIR}/src/*.h)
add_custom_command(OUTPUT ${game_text}
  COMMAND python3 ${PROJECT_SOURCE_DIR}/tools/web/game-text.py ${game_text}
          ${PROJECT_SOURCE_DIR}/data/Dreb-HLP.TXT ${PROJECT_SOURCE_DIR}/src
  DEPENDS ${PROJECT_SOURCE_DIR}/tools/web/game-text.py ${PROJECT_SOURCE_DIR}/data/Dreb-HLP.TXT ${game_sources}
  COMMENT "Listing the characters the game shows"
  VERBATIM)
set(subset_fonts)
foreach(font IN LISTS DREB_WEB_FONTS)
  get_filename_component(name ${font} NAME)
  # Every name record kept: Qt finds the families by them.
  add_custom_command(OUTPUT ${web_files}/fonts/${name}
    COMMAND pyftsubset ${font} --text-file=${game_text} --name-IDs=* --name-languages=* --notdef-outline --drop-tables+=FFTM
            --output-file=${web_files}/fonts/${name}
    DEPENDS ${font} ${game_text}
    COMMENT "Cutting ${name} down to the game's characters"
    VERBATIM)
  list(APPEND subset_fonts ${web_files}/fonts/${name})
endforeach()
add_custom_target(web-fonts DEPENDS ${subset_fonts})
add_dependencies(dreb-game web-fonts)

# Qt's platform packs three fonts of its own (DejaVu Sans, DejaVu Sans Mono, Bitstream Vera
# Sans), 0.4 MB of a first visit with brotli, which the game never draws with: it packs its own,
# cut down to its text (above), and fetches the whole IPA PGothic for a name that needs it. The
# game is linked without them; the floor of `make web-bench` keeps them, as the bare Qt page it is
# (bench/web/CMakeLists.txt).
get_target_property(DREB_QT_WASM_FONTS Qt6::QWasmIntegrationPlugin_resources_1 IMPORTED_OBJECTS_RELEASE)
set_target_properties(Qt6::QWasmIntegrationPlugin_resources_1 PROPERTIES IMPORTED_OBJECTS_RELEASE "")

# Asyncify lets a box's exec(), the pause after an answer and a page job wait inside the
# browser; its saved stack must hold the deepest nesting the game makes (a box over the ranking
# window over the pause). It instruments only the code that can be on that stack (listed in
# asyncify-only.txt, why there), which keeps most of the program from growing by half again.
# -Oz: every byte is fetched before the title screen.
# What qt_add_executable gives a program for the browser, given here to the plain executable
# the other builds use: Qt's platform calls the first three from JavaScript, and 50 MB to start
# with spares the first games the memory's growing. FS lets the page (and a test) reach the
# game's folder.
# DREB_WEB_NAMES keeps the functions' names in the program, for a profile of its size
# (bench/web/wasm-sizes.py) or of its stack; the page served leaves them out.
option(DREB_WEB_NAMES "Keep the functions' names in the program (a size profile)" OFF)
# What Asyncify instruments: REMOVE, every function that can reach a wait through an indirect
# call but those listed in asyncify-remove.txt; ONLY, the functions listed in asyncify-only.txt
# and the game's own code (a smaller program, for a size profile); ALL, every function that can
# reach a wait. REMOVE is what players get: with ONLY, a wait on a stack the tests never saw
# breaks the game (a WebKit run crashed once in ten with "Out of bounds memory access" just after
# a level chosen by its access key), and REMOVE still keeps a first visit under 3 MB.
set(DREB_WEB_ASYNCIFY REMOVE CACHE STRING "What Asyncify instruments: ONLY, REMOVE or ALL")
set_property(CACHE DREB_WEB_ASYNCIFY PROPERTY STRINGS ONLY REMOVE ALL)
# DREB_WEB_ASYNCIFY_STACKS writes each stack Asyncify puts aside to the console, names and all
# (bench/web/asyncify-stacks.js), for bench/web/asyncify-only.py to gather into asyncify-only.txt:
# built with REMOVE, so that every stack the game makes can be put aside.
option(DREB_WEB_ASYNCIFY_STACKS "Write each stack Asyncify puts aside to the console" OFF)
set(asyncify_mode ${DREB_WEB_ASYNCIFY})
if(DREB_WEB_ASYNCIFY_STACKS)
  set(asyncify_mode REMOVE)
endif()
set(DREB_WEB_LINK_OPTIMIZE -Oz CACHE STRING "The link's optimisation (-O2, -Os, -Oz)")
# The lists as emscripten reads them: one name a line, no comments. The list of ONLY is written
# just before the link, with every function of the game's own code added (asyncify-list.py).
set(asyncify_remove ${CMAKE_BINARY_DIR}/asyncify-remove.txt)
file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/asyncify-remove.txt lines REGEX "^[^#]")
list(JOIN lines "\n" text)
file(CONFIGURE OUTPUT ${asyncify_remove} CONTENT "${text}\n" @ONLY)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/asyncify-remove.txt)
set(asyncify_only ${CMAKE_BINARY_DIR}/asyncify-only.txt)
find_program(DREB_LLVM_NM NAMES llvm-nm emnm REQUIRED)
add_custom_command(TARGET dreb-game PRE_LINK
  COMMAND python3 ${CMAKE_CURRENT_LIST_DIR}/asyncify-list.py ${DREB_LLVM_NM} ${asyncify_only}
          ${CMAKE_CURRENT_LIST_DIR}/asyncify-only.txt $<TARGET_FILE:dreb> $<TARGET_OBJECTS:dreb-game>
  COMMAND_EXPAND_LISTS VERBATIM)
# The game's own code optimised for size as well, as Qt is (build-qt.sh).
target_compile_options(dreb PRIVATE -Oz)
target_compile_options(dreb-game PRIVATE -Oz)
target_link_options(dreb-game PRIVATE
  "SHELL:-s ASYNCIFY=1"
  "SHELL:-s ASYNCIFY_STACK_SIZE=1048576"
  "$<$<STREQUAL:${asyncify_mode},REMOVE>:SHELL:-s ASYNCIFY_REMOVE=@${asyncify_remove}>"
  "$<$<STREQUAL:${asyncify_mode},ONLY>:SHELL:-s ASYNCIFY_ONLY=@${asyncify_only}>"
  "SHELL:-s EXPORTED_RUNTIME_METHODS=UTF16ToString,stringToUTF16,specialHTMLTargets,FS"
  "SHELL:-s INITIAL_MEMORY=50MB"
  "SHELL:--preload-file ${web_files}@/"
  "SHELL:--pre-js ${PROJECT_SOURCE_DIR}/src/ui/page.js"
  "SHELL:--pre-js ${PROJECT_SOURCE_DIR}/src/ui/accesskeys.js"
  "SHELL:--pre-js ${PROJECT_SOURCE_DIR}/src/ui/fonts.js"
  "$<$<OR:$<BOOL:${DREB_WEB_NAMES}>,$<BOOL:${DREB_WEB_ASYNCIFY_STACKS}>>:--profiling-funcs>"
  "$<$<BOOL:${DREB_WEB_ASYNCIFY_STACKS}>:SHELL:--pre-js ${PROJECT_SOURCE_DIR}/bench/web/asyncify-stacks.js>"
  ${DREB_WEB_LINK_OPTIMIZE})
set_property(TARGET dreb-game APPEND PROPERTY LINK_DEPENDS ${subset_fonts} ${PROJECT_SOURCE_DIR}/data/Dreb-HLP.TXT
  ${PROJECT_SOURCE_DIR}/src/ui/page.js ${PROJECT_SOURCE_DIR}/src/ui/accesskeys.js ${PROJECT_SOURCE_DIR}/src/ui/fonts.js
  ${CMAKE_CURRENT_LIST_DIR}/asyncify-only.txt ${CMAKE_CURRENT_LIST_DIR}/asyncify-list.py ${asyncify_remove})

set(page ${PROJECT_SOURCE_DIR}/packaging/web)
# The page's icons: the game's own drawing (data/icons), as SVG for the tab and PNG for
# launchers that install the page.
set(web_icons)
foreach(size 192 512)
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/icons/dreb-game-${size}.png
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/icons
    COMMAND rsvg-convert -w ${size} -h ${size} -o ${CMAKE_BINARY_DIR}/icons/dreb-game-${size}.png
            ${PROJECT_SOURCE_DIR}/data/icons/dreb-game.svg
    DEPENDS ${PROJECT_SOURCE_DIR}/data/icons/dreb-game.svg
    VERBATIM)
  list(APPEND web_icons ${CMAKE_BINARY_DIR}/icons/dreb-game-${size}.png)
endforeach()
find_program(DREB_NODE node REQUIRED)
# Every file at the folder's top is the page's: lay-out-page.js lists them for the service
# worker (which keeps them for playing offline) and writes them compressed beside themselves.
add_custom_target(web-page ALL
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${DREB_WEB_FOLDER}/licenses
  COMMAND ${CMAKE_COMMAND} -E make_directory ${DREB_WEB_FOLDER}/licenses
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:dreb-game> $<TARGET_FILE_DIR:dreb-game>/dreb-game.wasm
          $<TARGET_FILE_DIR:dreb-game>/dreb-game.data ${page}/index.html ${page}/manifest.webmanifest
          ${page}/sw.js ${PROJECT_SOURCE_DIR}/data/icons/dreb-game.svg ${web_icons} ${DREB_WEB_WHOLE_FONTS}
          ${DREB_WEB_FOLDER}/
  COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/LICENSE ${DREB_WEB_FOLDER}/LICENSE.txt
  COMMAND ${CMAKE_COMMAND} -E copy /usr/share/doc/libqt6core6/copyright ${DREB_WEB_FOLDER}/licenses/Qt.txt
  COMMAND ${CMAKE_COMMAND} -E copy /usr/share/doc/fonts-ipafont-gothic/copyright
          ${DREB_WEB_FOLDER}/licenses/IPA-Font-License.txt
  COMMAND ${CMAKE_COMMAND} -E copy /usr/share/doc/fonts-liberation2/copyright
          ${DREB_WEB_FOLDER}/licenses/Liberation-Fonts.txt
  COMMAND ${CMAKE_COMMAND} -E copy /usr/share/doc/emscripten/copyright
          ${DREB_WEB_FOLDER}/licenses/emscripten.txt
  COMMAND ${DREB_NODE} ${PROJECT_SOURCE_DIR}/tools/web/lay-out-page.js ${DREB_WEB_FOLDER}
          ${CMAKE_BINARY_DIR}/page-sizes.txt
  DEPENDS dreb-game ${page}/index.html ${page}/manifest.webmanifest ${page}/sw.js ${web_icons}
          ${PROJECT_SOURCE_DIR}/tools/web/lay-out-page.js
  COMMENT "Laying out the page in ${DREB_WEB_FOLDER}"
  VERBATIM)
