# SPDX-FileCopyrightText: The Dreb Game developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""The real game under a window manager on Xvfb (mutter or kwin_x11): framed, fixed in size,
its dialogs modal, the rules window sized from its framed outer size, and the main window
taking the keyboard back (Alt+G opens the game menu, Alt+U climbs) after every box the game
shows, closed with the keyboard or with a click, also after a click on the main window while
the box was open. Usage: wm.py mutter|kwin GAME XSHOT OUTDIR"""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import desk  # noqa: E402
from desk import xtest  # noqa: E402

wm, binary, xshot, out = sys.argv[1:5]
logs = os.path.join(out, "logs")
os.makedirs(logs, exist_ok=True)
wm_log = os.path.join(logs, "%s.log" % wm)
game_log = os.path.join(logs, "%s-game.log" % wm)
checks = desk.Checks(wm, [wm_log, game_log])
TWIP = 15


def px(twips):
    return round(twips / TWIP)


def xprop(win, prop):
    r = subprocess.run(["xprop", "-id", str(win), prop], capture_output=True, text=True)
    return r.stdout.strip()


def frame_extents(win):
    m = re.search(r"=\s*(\d+), (\d+), (\d+), (\d+)", xprop(win, "_NET_FRAME_EXTENTS"))
    assert m, "no frame: %s" % xprop(win, "_NET_FRAME_EXTENTS")
    return tuple(int(v) for v in m.groups())


env = dict(os.environ)
for k in ("QT_IM_MODULE", "XMODIFIERS"):
    env.pop(k, None)
if wm == "mutter":
    wm_proc = desk.start(["mutter", "--x11", "--replace", "--sm-disable"], wm_log)
else:
    wm_env = dict(env, KWIN_COMPOSE="N", QT_QPA_PLATFORM="xcb")
    wm_proc = desk.start(["kwin_x11", "--replace"], wm_log, wm_env)
desk.wait_for("window manager", lambda: "window id" in subprocess.run(
    ["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], capture_output=True, text=True).stdout, timeout=30)
time.sleep(1.0)

shipped = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "data", "Dreb-HLP.TXT")
folder = tempfile.mkdtemp(prefix="dreb-wm-")
shutil.copy(shipped, folder)
desk.seeded_scores(folder)
gf = open(game_log, "wb")
proc = subprocess.Popen([binary], cwd=folder, stdout=gf, stderr=subprocess.STDOUT, env=env)
main = xtest.wait_window(xtest.TITLE)
time.sleep(1.0)


def shot(win, name):
    path = os.path.join(out, "%s-%s.png" % (wm, name))
    xtest.shot(xshot, win, path)
    return path


def frame_and_fixed_size():
    left, right, top, bottom = frame_extents(main)
    _, _, w, h = xtest.geometry(main)
    xtest.xdotool("windowsize", main, w + 80, h + 60)
    time.sleep(0.5)
    _, _, w2, h2 = xtest.geometry(main)
    shot(main, "main")
    assert top > 0, "no title bar"
    assert (w2, h2) == (w, h), "resized from %dx%d to %dx%d" % (w, h, w2, h2)
    return "frame %d,%d,%d,%d around %dx%d" % (left, right, top, bottom, w, h)


def menu_opens():
    """Alt+G, sent to whatever holds the keyboard, opens the game menu."""
    before = desk.popups()
    desk.press("alt+g")
    try:
        desk.wait_for("game menu after Alt+G", lambda: len(desk.popups()) > len(before), timeout=2.0)
    finally:
        # The first Escape closes the menu, the second leaves the menu bar.
        desk.press("Escape", "Escape")
        time.sleep(0.3)


def click_main():
    """A click on the main window's altimeter while a box is open."""
    desk.click(main, px(700), px(2300) + 25)


def open_box(keys, title):
    desk.press(*keys)
    return xtest.wait_window(title, timeout=5)


def modal_dialog():
    box = open_box(["alt+g", "c"], "難易度の設定")
    time.sleep(0.5)
    state = xprop(box, "_NET_WM_STATE")
    transient = xprop(box, "WM_TRANSIENT_FOR")
    shot(box, "difficulty")
    desk.press("Return")
    xtest.wait_gone("難易度の設定")
    assert "_NET_WM_STATE_MODAL" in state, state
    assert ("0x%x" % main) in transient, "%s, main window 0x%x" % (transient, main)
    return "modal, transient for the main window"


def rules_rule():
    rules = open_box(["alt+h", "c"], "ルールの説明")
    time.sleep(1.0)
    left, right, top, bottom = frame_extents(rules)
    _, _, w, h = xtest.geometry(rules)
    path = shot(rules, "rules")
    sw, sh, rows = xtest.read_png(path)
    menu_bar = h - px(4650)
    outer_h = h + top + bottom
    expected = menu_bar + px(600) + round((outer_h * TWIP - 1500) / TWIP)  # first row below the box
    x = px(120) + 3
    y = menu_bar + px(600) + 5
    while y < sh and rows[y][x] == (255, 255, 255):
        y += 1
    desk.press("alt+c")
    xtest.wait_gone("ルールの説明")
    assert abs((y + 1) - expected) <= 2 or (expected >= sh and y >= sh - 1), \
        "text box ends at row %d, the rule gives %d (outer height %d)" % (y + 1, expected, outer_h)
    return "outer %dx%d, text box to row %d" % (w + left + right, outer_h, y + 1)


def alt_keys_after(title, opener, closer, how):
    box = open_box(opener, title)
    time.sleep(0.5)
    click_main()
    closer(box)
    xtest.wait_gone(title)
    time.sleep(0.5)
    menu_opens()
    return "closed %s" % how


def press_keys(*keys):
    return lambda box: desk.press(*keys)


def click_at(x, y):
    def closer(box):
        xtest.xdotool("mousemove", "--window", box, x, y)
        xtest.xdotool("click", "1")
    return closer


def click_last_button(box):
    """Clicks the button at the bottom right of a message or input box."""
    _, _, w, h = xtest.geometry(box)
    shot(box, "box-before-click")
    xtest.xdotool("mousemove", "--window", box, w - 50, h - 24)
    xtest.xdotool("click", "1")


def answer_text():
    desk.press("ctrl+a", "ctrl+c")
    time.sleep(0.2)
    r = subprocess.run(["xclip", "-o", "-selection", "clipboard"], capture_output=True, timeout=5)
    return r.stdout.decode("utf-8", "replace")


def finish_game():
    """Waits for the running game to fail and closes its boxes, focusing each."""
    for title, keys in (("Ｍｉｓｓ！", ["Return"]), ("Dreb Game", ["Return"]), ("ランキング表示", ["alt+p"])):
        box = xtest.wait_window(title, timeout=40)
        time.sleep(0.3)
        xtest.key(box, *keys)
        xtest.wait_gone(title)
    time.sleep(0.5)


def game_over_boxes(how):
    """A game left to fail: a click on 上昇 as the Miss box appears, the box, the name box
    and the ranking window each closed by `how`; then Alt+G opens the menu and, in the next
    game, Alt+U climbs instead of typing."""
    desk.press("Return")  # start
    time.sleep(1.0)
    shot(main, "game-%s" % how)
    miss = xtest.wait_window("Ｍｉｓｓ！", timeout=30)
    desk.click(main, px(1560 + 487), px(1920 + 187) + 25)
    if how == "keyboard":
        desk.press("Return")
    else:
        click_last_button(miss)
    xtest.wait_gone("Ｍｉｓｓ！")
    name = xtest.wait_window("Dreb Game", timeout=10)
    time.sleep(0.5)
    click_main()
    desk.type_keys("Tester")
    if how == "keyboard":
        desk.press("Return")
    else:
        click_last_button(name)  # either button closes it, which is all that counts here
    xtest.wait_gone("Dreb Game")
    ranking = xtest.wait_window("ランキング表示", timeout=10)
    time.sleep(0.5)
    click_main()
    (press_keys("alt+p") if how == "keyboard" else click_at(px(3240 + 607), px(240 + 187)))(ranking)
    xtest.wait_gone("ランキング表示")
    time.sleep(0.5)
    shot(main, "after-game-%s" % how)
    menu_opens()
    desk.press("Return")  # the next game
    time.sleep(0.8)
    desk.press("alt+u")
    time.sleep(0.3)
    text = answer_text()
    shot(main, "next-game-%s" % how)
    assert "u" not in text, "Alt+U typed into the answer box: %r" % text
    finish_game()
    return "Alt+G and Alt+U work after the boxes"


try:
    checks.run("framed, fixed size", frame_and_fixed_size)
    checks.run("difficulty dialog is modal", modal_dialog)
    checks.run("rules window's rule with a frame", rules_rule)
    for title, opener, closers in [
            ("難易度の設定", ["alt+g", "c"], [(press_keys("Return"), "with Enter"),
                                          (click_at(px(3120 + 607), px(1320 + 187)), "with a click on OK")]),
            ("バージョン情報", ["alt+h", "a"], [(press_keys("alt+p"), "with Alt+P"),
                                           (click_at(px(2400 + 487), px(840 + 187)), "with a click on 了解")]),
            ("ランキング表示", ["alt+g", "r"], [(press_keys("alt+p"), "with Alt+P"),
                                           (click_at(px(3240 + 607), px(240 + 187)), "with a click on 了解")])]:
        for closer, how in closers:
            checks.run("Alt+G after %s closed %s" % (title, how), alt_keys_after, title, opener, closer, how)
    for how in ("keyboard", "click"):
        checks.run("Alt-keys after the game-over boxes closed by %s" % how, game_over_boxes, how)
finally:
    if proc.poll() is None:
        proc.kill()
    proc.wait()
    desk.stop(wm_proc)
checks.finish()
