# SPDX-FileCopyrightText: The Dreb Game developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""The real game with a Japanese input method switched on (fcitx5 or IBus, both with Mozc):
digits typed into the answer box arrive as digits and one Enter judges them, whether the
input method went on before the game, during an answer or between answers; the name box at
the end still takes Japanese through it (yamada, converted, is stored as 山田).
Usage: ime.py fcitx5|ibus GAME XSHOT OUTDIR"""
import os
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import desk  # noqa: E402
from desk import xtest  # noqa: E402

kind, binary, xshot, out = sys.argv[1:5]
home = os.environ["HOME"]
logs = os.path.join(out, "logs")
os.makedirs(logs, exist_ok=True)
daemon_log = os.path.join(logs, "%s.log" % kind)
game_log = os.path.join(logs, "%s-game.log" % kind)
checks = desk.Checks(kind, [daemon_log, game_log])

env = dict(os.environ)
if kind == "fcitx5":
    env.update(QT_IM_MODULE="fcitx", XMODIFIERS="@im=fcitx")
    conf = os.path.join(home, ".config", "fcitx5")
    os.makedirs(conf, exist_ok=True)
    with open(os.path.join(conf, "profile"), "w") as f:
        f.write("[Groups/0]\nName=Default\nDefault Layout=us\nDefaultIM=mozc\n\n"
                "[Groups/0/Items/0]\nName=keyboard-us\nLayout=\n\n"
                "[Groups/0/Items/1]\nName=mozc\nLayout=\n\n[GroupOrder]\n0=Default\n")
    # One state for every window, as a player who switched it on once expects.
    with open(os.path.join(conf, "config"), "w") as f:
        f.write("[Behavior]\nShareInputState=All\n")
    daemon = desk.start(["fcitx5", "--disable=notificationitem,kimpanel"], daemon_log, env)
    # Asked through fcitx5-remote before it owns its name, the bus would start a second one.
    desk.wait_for("fcitx5 on the session bus", lambda: desk.bus_has("org.fcitx.Fcitx5"))

    def switch_on():
        subprocess.run(["fcitx5-remote", "-o"], check=True)

    def switch_off():
        subprocess.run(["fcitx5-remote", "-c"], check=True)
else:
    env.update(QT_IM_MODULE="ibus", XMODIFIERS="@im=ibus")
    # Mozc under IBus starts in direct input unless told to start in hiragana.
    conf = os.path.join(home, ".config", "mozc")
    os.makedirs(conf, exist_ok=True)
    with open(os.path.join(conf, "ibus_config.textproto"), "w") as f:
        f.write('engines {\n  name : "mozc-jp"\n  longname : "Mozc"\n  layout : "default"\n'
                '  layout_variant : ""\n  layout_option : ""\n  rank : 80\n}\nactive_on_launch: True\n')
    daemon = desk.start(["ibus-daemon", "--panel=disable", "--emoji-extension=disable", "--xim", "--replace"],
                        daemon_log, env)
    desk.wait_for("ibus-daemon", lambda: subprocess.run(["ibus", "address"], capture_output=True,
                                                        text=True).stdout.strip().startswith("unix:"))
    time.sleep(1.0)

    def switch_on():
        # Its status is that of the keyboard-layout change, which has no X keyboard map to
        # change under Xvfb; whether the engine took is asked afterwards.
        subprocess.run(["ibus", "engine", "mozc-jp"], capture_output=True)
        engine = subprocess.run(["ibus", "engine"], capture_output=True, text=True).stdout.strip()
        assert engine == "mozc-jp", "IBus engine is %r" % engine

    def switch_off():
        subprocess.run(["ibus", "engine", "xkb:us::eng"], capture_output=True)


def answer_text():
    """The answer box's text, through the clipboard (select all, copy)."""
    desk.press("ctrl+a", "ctrl+c")
    time.sleep(0.2)
    r = subprocess.run(["xclip", "-o", "-selection", "clipboard"], capture_output=True, timeout=5)
    return r.stdout.decode("utf-8", "replace")


def judged(win, png):
    """True once the judgement mark shows: pure blue (right) or pure red (wrong) pixels in the
    mark's square at the top right of the window."""
    xtest.shot(xshot, win, png)
    w, h, rows = xtest.read_png(png)
    for y in range(0, min(h, 130)):
        for x in range(345, min(w, 420)):
            if rows[y][x] in ((0, 0, 255), (255, 0, 0)):
                return True
    return False


def one_answer(win, digits, png, switch_at, last=False):
    """Types `digits` (switching the input method on at `switch_at`: before the first digit,
    between the two), checks the text and that one Enter judges."""
    if switch_at == 0:
        switch_on()
        time.sleep(0.3)
    desk.type_keys(digits[0])
    if switch_at == 1:
        switch_on()
        time.sleep(0.3)
    desk.type_keys(digits[1:])
    time.sleep(0.2)
    xtest.shot(xshot, win, png.replace(".png", "-typed.png"))
    text = answer_text()
    desk.press("End", "Return")
    try:
        desk.wait_for("judgement mark after one Enter", lambda: judged(win, png), timeout=1.5, step=0.03)
    finally:
        if text != digits:
            raise AssertionError("the answer box holds %r, typed %r" % (text, digits))
    # The pause after an answer ends with the mark gone and the box cleared for the next one
    # (after the last, the game may end first and keep the mark on show under its box).
    if not last:
        desk.wait_for("the next question", lambda: not judged(win, png.replace(".png", "-next.png")), timeout=5)
    return "typed %s, one Enter judged" % digits


folder = tempfile.mkdtemp(prefix="dreb-ime-")
desk.seeded_scores(folder)
gf = open(game_log, "wb")
proc = subprocess.Popen([binary], cwd=folder, stdout=gf, stderr=subprocess.STDOUT, env=env)
try:
    win = xtest.wait_window(xtest.TITLE)
    time.sleep(0.5)
    xtest.focus(win)
    switch_on()  # before the game
    time.sleep(0.5)
    desk.press("Return")  # starts the game
    time.sleep(0.5)

    # On before the game, on again while typing, switched off and on between answers.
    checks.run("switched on before the game", one_answer, win, "45", os.path.join(out, "%s-answer1.png" % kind), None)
    checks.run("switched on while typing", one_answer, win, "12", os.path.join(out, "%s-answer2.png" % kind), 1)
    switch_off()
    time.sleep(0.3)
    checks.run("switched on between answers", one_answer, win, "78", os.path.join(out, "%s-answer3.png" % kind), 0,
               True)

    def name_box():
        miss = xtest.wait_window("Ｍｉｓｓ！", timeout=30)
        time.sleep(0.3)
        xtest.focus(miss)
        desk.press("Return")
        box = xtest.wait_window("Dreb Game", timeout=10)
        time.sleep(0.5)
        xtest.focus(box)
        switch_on()
        time.sleep(0.5)
        desk.type_keys("yamada")
        time.sleep(0.5)
        desk.press("space")
        time.sleep(0.8)
        xtest.shot(xshot, box, os.path.join(out, "%s-name.png" % kind))
        desk.press("Return")  # commits the conversion
        time.sleep(0.5)
        desk.press("Return")  # OK
        ranking = xtest.wait_window("ランキング表示", timeout=10)
        time.sleep(0.5)
        xtest.shot(xshot, ranking, os.path.join(out, "%s-ranking.png" % kind))
        xtest.focus(ranking)
        switch_off()
        desk.press("alt+p")
        xtest.wait_gone("ランキング表示")
        names = desk.recorded_names(folder)
        assert names[0] == "山田", "Normal's names are now %r" % names
        return "stored %s" % names[0]

    checks.run("the name box takes 山田 through the input method", name_box)
finally:
    if proc.poll() is None:
        proc.kill()
    proc.wait()
    desk.stop(daemon)
checks.finish()
