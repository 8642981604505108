# SPDX-FileCopyrightText: The Dreb Game developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""The real game under Xvfb, killed by SIGKILL while its name box is open and while its
ranking window is open after a game: each time the score file on disk is whole and reads
back. A game left alone ends by itself (about 10.5 s at Normal); the score file is seeded
with low scores so that the name box always comes.
Usage: kill_game.py GAME SCORE_KILL_STRESS"""
import os
import random
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
import xtest  # noqa: E402

game_binary, checker = map(os.path.abspath, sys.argv[1:3])
FILE = "Dreb-得点.DAT"


def seeded_file():
    lines = ["Dreb Game 得点記録ファイル"]
    for level in range(1, 4):
        lines.append("ブロック%d" % level)
        for rank in range(1, 6):
            lines.append("seed %d-%d" % (level, rank))
            lines.append("-%d " % (100000 + 10 * level + rank))
    return "".join(line + "\r\n" for line in lines).encode("cp932")


def check(folder):
    """The table the real reader gets from the file: {(level, rank): (score, name)}."""
    r = subprocess.run([checker, "check", folder], capture_output=True, text=True)
    assert r.returncode == 0, "score file not whole: %s%s" % (r.stdout, r.stderr)
    table = {}
    for line in r.stdout.splitlines():
        level, rank, score, name = line.split(" ", 3)
        table[int(level), int(rank)] = (int(score), name)
    assert len(table) == 15, r.stdout
    return table


def play_to_name_box(folder):
    with open(os.path.join(folder, FILE), "wb") as f:
        f.write(seeded_file())
    game = xtest.Game(game_binary, folder)
    time.sleep(0.3)
    xtest.key(game.window, "Return")  # the start button is the default button
    miss = xtest.wait_window("Ｍｉｓｓ！", timeout=40)
    xtest.key(miss, "Return")
    return game, xtest.wait_window("Dreb Game", timeout=10)


rng = random.Random()
seeded = seeded_file()
passed = 0
for case in range(4):
    folder = tempfile.mkdtemp(prefix="dreb-kill-")
    game, name_box = play_to_name_box(folder)
    try:
        if case < 2:
            # In the name box, before or after a name is typed.
            if case == 1:
                xtest.type_text(name_box, "Killed%d" % case)
            delay = rng.uniform(0.0, 1.0)
            time.sleep(delay)
            game.kill()
            with open(os.path.join(folder, FILE), "rb") as f:
                assert f.read() == seeded, "the file changed under the name box"
            check(folder)
            print("killed %.2f s into the name box: file unchanged and whole" % delay)
        else:
            name = "Killed%d" % case
            xtest.type_text(name_box, name)
            xtest.key(name_box, "Return")
            xtest.wait_window("ランキング表示", timeout=10)
            delay = rng.uniform(0.0, 1.5)
            time.sleep(delay)
            game.kill()
            table = check(folder)
            assert table[1, 1][1] == name, table[1, 1]
            assert [table[1, r][1] for r in range(2, 6)] == ["seed 1-%d" % r for r in range(1, 5)], table
            assert all(table[level, r] == (-(100000 + 10 * level + r), "seed %d-%d" % (level, r))
                       for level in (2, 3) for r in range(1, 6)), table
            print("killed %.2f s into the ranking window: file whole, %s ranked first with %d"
                  % (delay, name, table[1, 1][0]))
        passed += 1
    finally:
        game.kill()
    shutil.rmtree(folder, ignore_errors=True)
print("%d passed, 0 failed" % passed)
