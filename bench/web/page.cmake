# SPDX-FileCopyrightText: The Dreb Game developers
# SPDX-License-Identifier: GPL-3.0-or-later

# The floor's page: the game's, loading the floor's program instead.
# Usage: cmake -DIN=index.html -DOUT=floor/index.html -P page.cmake
file(READ ${IN} page)
string(REPLACE "dreb-game.js" "dreb-floor.js" page "${page}")
# The page fetches the program itself, to show its progress.
string(REPLACE "dreb-game.wasm" "dreb-floor.wasm" page "${page}")
file(WRITE ${OUT} "${page}")
