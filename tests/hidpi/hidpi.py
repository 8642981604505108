# SPDX-FileCopyrightText: The Dreb Game developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""The real program under Xvfb at QT_SCALE_FACTOR 1 and 2: the window is exactly twice the
size in device pixels, and the shots (saved into the build tree) pass hidpi_check."""
import os
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
import xtest  # noqa: E402

binary, xshot, check, out = sys.argv[1:5]


sizes = {}
for scale in (1, 2):
    env = dict(os.environ, QT_SCALE_FACTOR=str(scale))
    env.pop("QT_AUTO_SCREEN_SCALE_FACTOR", None)
    env.pop("QT_SCREEN_SCALE_FACTORS", None)
    game = xtest.Game(binary, tempfile.mkdtemp(prefix="dreb-hidpi-"), env=env)
    win = game.window
    try:
        time.sleep(0.3)
        # Start a game, so the gauge boxes have their line and dot; the shot is taken well
        # before the first tick moves them.
        xtest.key(win, "Return")
        time.sleep(0.3)
        sizes[scale] = xtest.geometry(win)[2:]
        xtest.shot(xshot, win, os.path.join(out, "hidpi-%dx.png" % scale))
    finally:
        game.kill()
    xtest.wait_gone(xtest.TITLE)

print("window %dx%d at scale 1, %dx%d at scale 2" % (sizes[1] + sizes[2]))
ok = sizes[2] == (2 * sizes[1][0], 2 * sizes[1][1]) and sizes[1][0] == 420
print("%s: the window is exactly twice the size in device pixels" % ("PASS" if ok else "FAIL"))
r = subprocess.run([check, os.path.join(out, "hidpi-1x.png"), os.path.join(out, "hidpi-2x.png")],
                   env=dict(os.environ, QT_QPA_PLATFORM="offscreen"))
sys.exit(0 if ok and r.returncode == 0 else 1)
