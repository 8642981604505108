# SPDX-FileCopyrightText: The Dreb Game developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""A whole game of the real program under Xvfb, left alone at Normal: Enter starts it, the
line hits the ground at the 7th tick (10.5 s), the Miss box names that reason, a name is
typed into the name box, the ranking window closes with Alt+P and the score file then holds
the name and score in its 34-line layout."""
import os
import re
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(__file__))
import xtest  # noqa: E402

binary, xshot, out, boxshot = sys.argv[1:5]
SCORE_FILE = "Dreb-得点.DAT"
NAME = "E2E Tester"
SEED = -100000  # below any score a game left alone can reach, so a name is always asked
REASONS = ["天井にぶつかりました。", "地面に激突しました。", "画面が凍り付いてしまいました。",
           "あなたは熱射病にかかりました。", "こんなに低い点数の人は、面倒見きれません。", "画面からはみ出てしまいました。"]


def seeded_file():
    lines = ["Dreb Game 得点記録ファイル"]
    for level in (1, 2, 3):
        lines.append("ブロック%d" % level)
        for rank in range(1, 6):
            lines.append("Seed%d-%d" % (level, rank))
            lines.append("%d " % (SEED - rank))
    return lines


def score_line(score):
    return ("%d " % score) if score < 0 else (" %d " % score)


folder = tempfile.mkdtemp(prefix="dreb-play-")
seed = seeded_file()
with open(os.path.join(folder, SCORE_FILE), "wb") as f:
    f.write("".join(line + "\r\n" for line in seed).encode("cp932"))

references = []
for n, reason in enumerate(REASONS, 1):
    ref_png = os.path.join(out, "play-alone-reason%d.png" % n)
    subprocess.run([boxshot, reason + "\\r\\nゲームオーバーです。", "Ｍｉｓｓ！", ref_png], check=True, timeout=20)
    references.append(xtest.read_png(ref_png))
assert len(set(map(repr, references))) == len(REASONS), "the reasons' boxes look alike"

game = xtest.Game(binary, folder)
try:
    time.sleep(0.5)
    xtest.key(game.window, "Return")
    started = time.monotonic()

    miss = xtest.wait_window("Ｍｉｓｓ！", timeout=20)
    elapsed = time.monotonic() - started
    print("Miss box after %.2f s" % elapsed)
    assert 9.0 <= elapsed <= 13.0, elapsed
    # The box shows the text of reason 2: its picture is the one the game's own error box
    # gives for that text, and for no other reason's. It may take a moment to paint.
    miss_png = os.path.join(out, "play-alone-miss.png")
    deadline = time.monotonic() + 5
    while True:
        xtest.shot(xshot, miss, miss_png)
        seen = xtest.read_png(miss_png)
        matches = [n for n, ref in enumerate(references, 1) if ref == seen]
        if matches or time.monotonic() > deadline:
            break
        time.sleep(0.2)
    assert matches == [2], "the Miss box matches the text of reasons %r" % matches
    xtest.key(miss, "Return")
    xtest.wait_gone("Ｍｉｓｓ！")

    name_box = xtest.wait_window("Dreb Game")
    xtest.type_text(name_box, NAME)
    xtest.key(name_box, "Return")
    xtest.wait_gone("Dreb Game")

    ranking = xtest.wait_window("ランキング表示")
    xtest.shot(xshot, ranking, os.path.join(out, "play-alone-ranking.png"))
    xtest.key(ranking, "alt+p")
    xtest.wait_gone("ランキング表示")
    assert xtest.windows(xtest.TITLE), "the main window went"

    with open(os.path.join(folder, SCORE_FILE), "rb") as f:
        data = f.read()
    assert data.endswith(b"\r\n"), data[-10:]
    lines = data.decode("cp932").split("\r\n")[:-1]
    assert len(lines) == 34, len(lines)
    # Normal: the new entry on top, the seeds one rank down, the fifth gone.
    assert lines[2] == NAME, lines[2]
    m = re.fullmatch(r"(-\d+|\s\d+)\s", lines[3])
    assert m, repr(lines[3])
    score = int(m.group(1))
    assert lines[3] == score_line(score), repr(lines[3])
    assert SEED < score <= 0, score
    assert lines[4:12] == seed[2:10], lines[4:12]
    assert lines[12:] == seed[12:], "Hard or Super Hard changed"
    assert lines[:2] == seed[:2]
    print("recorded %r with %d points" % (NAME, score))
finally:
    game.kill()
print("1 passed, 0 failed")
