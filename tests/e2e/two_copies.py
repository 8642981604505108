# SPDX-FileCopyrightText: The Dreb Game developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""Two copies of the real program in one folder under Xvfb, both left alone at Normal until
they end, as a player who started the game twice would meet them: both name boxes are open
at once, and whichever is answered first, both names end up in the score file. Then a copy
caught holding the score file's lock: while it holds it, the other copy's save waits and
then goes in after it; killed while it holds it, the other copy still saves."""
import os
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(__file__))
import xtest  # noqa: E402

binary, xshot, out, holder = sys.argv[1:5]
SCORE_FILE = "Dreb-得点.DAT"
SEED = -100000  # below any score a game left alone can reach, so a name is always asked


def seed():
    lines = ["Dreb Game 得点記録ファイル"]
    for level in (1, 2, 3):
        lines.append("ブロック%d" % level)
        for rank in range(1, 6):
            lines += ["Seed%d-%d" % (level, rank), "%d " % (SEED - rank)]
    with open(os.path.join(folder, SCORE_FILE), "wb") as f:
        f.write("".join(line + "\r\n" for line in lines).encode("cp932"))


def normal_names():
    with open(os.path.join(folder, SCORE_FILE), "rb") as f:
        lines = f.read().decode("cp932").split("\r\n")
    assert len(lines) == 35 and lines[34] == "", "not 34 lines: %r" % lines
    return lines[2:12:2]


def close(win, title, pid, keys):
    """Presses `keys` in the window until it is gone: a box of the other copy that opens
    meanwhile can take the focus from it."""
    for _ in range(20):
        xtest.key(win, keys)
        try:
            xtest.wait_gone(title, timeout=1.0, pid=pid)
            return
        except TimeoutError:
            pass
    xtest.wait_gone(title, timeout=1.0, pid=pid)


def name_boxes(some):
    """Once each game's line has hit the ground, closes its Miss box and returns its name
    box; only when every box is open, so that no new one takes the focus while a name is typed."""
    misses = [xtest.wait_window("Ｍｉｓｓ！", timeout=25, pid=g.proc.pid) for g in some]
    time.sleep(0.3)
    boxes = []
    for g, miss in zip(some, misses):
        close(miss, "Ｍｉｓｓ！", g.proc.pid, "Return")
        boxes.append(xtest.wait_window("Dreb Game", pid=g.proc.pid))
    time.sleep(0.3)
    return boxes


def enter_name(game, box, name):
    xtest.type_text(box, name)
    xtest.key(box, "Return")


def close_ranking(game, shot=None):
    pid = game.proc.pid
    ranking = xtest.wait_window("ランキング表示", timeout=15, pid=pid)
    assert not xtest.windows("Dreb Game", pid), "a message box came: the save failed"
    if shot:
        xtest.shot(xshot, ranking, os.path.join(out, shot))
    close(ranking, "ランキング表示", pid, "alt+p")


def start_holder(score):
    proc = subprocess.Popen([holder, str(score)], cwd=folder, stdin=subprocess.PIPE,
                            stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    said = proc.stdout.readline().strip()
    assert said == "holding", "the holder said %r" % said
    return proc


folder = tempfile.mkdtemp(prefix="dreb-two-copies-")
seed()
games = []
passed = 0
try:
    games = [xtest.Game(binary, folder), xtest.Game(binary, folder)]
    time.sleep(0.5)

    # Both games end; both name boxes are open; they are answered in either order.
    for round_, order in enumerate(((1, 0), (0, 1)), 1):
        seed()
        for g in games:
            xtest.key(g.window, "Return")
        boxes = name_boxes(games)
        names = {}
        for i in order:
            names[i] = "Copy%s-round%d" % ("AB"[i], round_)
            enter_name(games[i], boxes[i], names[i])
            close_ranking(games[i], "two-copies-round%d-%s.png" % (round_, "AB"[i]))
        recorded = normal_names()
        assert set(names.values()) <= set(recorded), "round %d: %r missing from %r" % (
            round_, names, recorded)
        print("round %d, answered %s first: %r" % (round_, "AB"[order[0]], recorded))
        passed += 1

    # A copy holds the lock: the other one's save waits for it, then goes in after it.
    seed()
    xtest.key(games[0].window, "Return")
    box, = name_boxes(games[:1])
    hold = start_holder(SEED // 2)
    enter_name(games[0], box, "AfterTheHolder")
    time.sleep(1.0)  # the game now waits for the lock
    assert not xtest.windows("ランキング表示", games[0].proc.pid), "the save did not wait for the lock"
    said, _ = hold.communicate("Holder\n", timeout=20)
    assert hold.returncode == 0, said
    close_ranking(games[0])
    recorded = normal_names()
    assert "Holder" in recorded and "AfterTheHolder" in recorded, recorded
    print("a held lock was waited for: %r" % recorded)
    passed += 1

    # A copy killed while it holds the lock: the other copy still saves.
    seed()
    xtest.key(games[1].window, "Return")
    box, = name_boxes(games[1:])
    hold = start_holder(0)
    hold.kill()
    hold.wait()
    assert os.path.exists(os.path.join(folder, SCORE_FILE + ".dreb-game-lock")), os.listdir(folder)
    enter_name(games[1], box, "AfterAKill")
    close_ranking(games[1])
    recorded = normal_names()
    assert "AfterAKill" in recorded, recorded
    leftover = sorted(set(os.listdir(folder)) - {SCORE_FILE})
    assert leftover == [], "left beside the score file: %r" % leftover
    print("a killed holder's lock was taken over: %r" % recorded)
    passed += 1
finally:
    for g in games:
        g.kill()
print("%d passed, 0 failed" % passed)
