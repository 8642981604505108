# SPDX-FileCopyrightText: The Dreb Game developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""The real program under Xvfb: the title window's client area is 420 x 402 pixels at
96 dpi, a screenshot goes into the build tree, and Alt+G then Q ends it at once."""
import os
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(__file__))
import xtest  # noqa: E402

binary, xshot, out = sys.argv[1:4]
folder = tempfile.mkdtemp(prefix="dreb-title-")
game = xtest.Game(binary, folder)
try:
    time.sleep(0.5)
    _, _, width, height = xtest.geometry(game.window)
    png = os.path.join(out, "title-screen.png")
    xtest.shot(xshot, game.window, png)
    w, h, rows = xtest.read_png(png)
    # Line1 runs along the top of the client area, right under the menu bar.
    line1 = next(y for y in range(h) if sum(1 for p in rows[y] if max(p) < 60) > 0.95 * w)
    print("window %dx%d, menu bar %d px, client %dx%d" % (width, height, line1, width, height - line1))
    assert width == 420, width
    assert height - line1 == 402, height - line1

    xtest.key(game.window, "alt+g")
    time.sleep(0.3)
    started = time.monotonic()
    xtest.key(game.window, "q")
    rc = game.wait_exit(2.0)
    elapsed = time.monotonic() - started
    assert rc == 0, "exit code %r after %.2f s%s" % (rc, elapsed, game.report())
    print("quit in %.2f s; screenshot %s" % (elapsed, png))
    assert os.listdir(folder) == [], os.listdir(folder)
finally:
    game.kill()
print("1 passed, 0 failed")
