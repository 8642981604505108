# SPDX-FileCopyrightText: The Dreb Game developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""Helpers shared by the desktop checks: the e2e helpers, keys sent to whatever window holds
the keyboard (as a player's keyboard would, without forcing the focus), background daemons,
and a tally of checks that prints each result as it comes."""
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
import xtest  # noqa: E402,F401

SCORE_FILE = "Dreb-得点.DAT"


def press(*keys):
    """Keys to the window that has the keyboard now: no focus is forced, so a window the
    window manager left inactive stays inactive."""
    for k in keys:
        xtest.xdotool("key", "--clearmodifiers", k)
        time.sleep(0.08)


def type_keys(text):
    xtest.xdotool("type", "--delay", "60", text)


def click(win, x, y):
    xtest.xdotool("mousemove", "--window", win, x, y)
    xtest.xdotool("click", "1")
    time.sleep(0.2)


def start(args, log, env=None):
    """A daemon in the background, its output kept in `log` to print when a check fails."""
    f = open(log, "wb")
    return subprocess.Popen(args, stdout=f, stderr=subprocess.STDOUT, env=env)


def stop(proc):
    if proc and proc.poll() is None:
        proc.terminate()
        try:
            proc.wait(timeout=5)
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.wait()


def bus_has(name):
    r = subprocess.run(["dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus", "/",
                        "org.freedesktop.DBus.NameHasOwner", "string:" + name], capture_output=True, text=True)
    return "boolean true" in r.stdout


def wait_for(what, probe, timeout=10.0, step=0.1):
    end = time.monotonic() + timeout
    while True:
        value = probe()
        if value:
            return value
        if time.monotonic() > end:
            raise TimeoutError("no %s after %.1f s" % (what, timeout))
        time.sleep(step)


def seeded_scores(folder, seed=-100000):
    """A score file whose every entry is far below any score a short game reaches, so the
    name box always comes."""
    lines = ["Dreb Game 得点記録ファイル"]
    for level in (1, 2, 3):
        lines.append("ブロック%d" % level)
        for rank in range(1, 6):
            lines += ["Seed%d-%d" % (level, rank), "%d " % (seed - rank)]
    with open(os.path.join(folder, SCORE_FILE), "wb") as f:
        f.write("".join(line + "\r\n" for line in lines).encode("cp932"))


def recorded_names(folder):
    with open(os.path.join(folder, SCORE_FILE), "rb") as f:
        lines = f.read().decode("cp932").split("\r\n")
    return lines[2:12:2]


def popups():
    """The game's menu popups on show: Qt names them after the program, not a title."""
    out = xtest.xdotool("search", "--onlyvisible", "--class", "dreb-game", check=False)
    wins = [int(w) for w in out.split()] if out else []
    return [w for w in wins if xtest.xdotool("getwindowname", w, check=False) in ("", "dreb-game")]


class Checks:
    """Runs named checks; each prints PASS or FAIL with its reason, and the log tails of the
    stack on failure. The script ends with exit status 1 when any failed."""

    def __init__(self, name, logs=()):
        self.name, self.logs, self.failed, self.passed = name, list(logs), [], []

    def run(self, label, fn, *args):
        try:
            detail = fn(*args)
        except Exception as e:  # noqa: BLE001 - every failure is reported, the rest go on
            self.failed.append(label)
            print("FAIL %s: %s: %s" % (self.name, label, e), flush=True)
            for log in self.logs:
                if os.path.exists(log):
                    with open(log, "rb") as f:
                        tail = f.read()[-1500:].decode("utf-8", "replace")
                    if tail.strip():
                        print("  --- %s ---\n  %s" % (os.path.basename(log), tail.replace("\n", "\n  ")))
            return False
        self.passed.append(label)
        print("PASS %s: %s%s" % (self.name, label, (" (%s)" % detail) if detail else ""), flush=True)
        return True

    def finish(self):
        print("%s: %d passed, %d failed" % (self.name, len(self.passed), len(self.failed)), flush=True)
        sys.exit(1 if self.failed else 0)
