# SPDX-FileCopyrightText: The Dreb Game developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""The real program under Xvfb: Help > rules opens the rules window on the shipped rules
text, whose screenshot goes into the build tree; Alt+C closes the window again."""
import os
import shutil
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(__file__))
import xtest  # noqa: E402

RULES_TITLE = "ルールの説明"

binary, xshot, out = sys.argv[1:4]
shipped = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "data", "Dreb-HLP.TXT")
folder = tempfile.mkdtemp(prefix="dreb-rules-")
shutil.copy(shipped, folder)
game = xtest.Game(binary, folder)
try:
    time.sleep(0.3)
    xtest.key(game.window, "alt+h")
    time.sleep(0.3)
    xtest.key(game.window, "c")
    rules = xtest.wait_window(RULES_TITLE)
    time.sleep(0.5)

    png = os.path.join(out, "rules-window.png")
    xtest.shot(xshot, rules, png)
    w, h, rows = xtest.read_png(png)
    print("rules window %dx%d, screenshot %s" % (w, h, png))
    # The text box starts 40 pixels below the client area, under the list; its text must
    # be drawn there, dark on light, over many rows.
    inked_rows = sum(1 for y in range(h // 3, h) if sum(1 for p in rows[y][10:w // 2] if max(p) < 100) >= 3)
    assert inked_rows > 40, "too little text in the text box: %d rows" % inked_rows

    # The close button and the menu-bar item share Alt+C; it must close the window.
    xtest.key(rules, "alt+c")
    xtest.wait_gone(RULES_TITLE, timeout=3.0)
    assert xtest.windows(xtest.TITLE), "the main window went too"

    xtest.key(game.window, "alt+g")
    time.sleep(0.3)
    xtest.key(game.window, "q")
    rc = game.wait_exit(3.0)
    assert rc == 0, "exit code %r%s" % (rc, game.report())
finally:
    game.kill()
    shutil.rmtree(folder, ignore_errors=True)
print("1 passed, 0 failed")
