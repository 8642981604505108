# SPDX-FileCopyrightText: The Dreb Game developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""Small helpers for playing the real game under X: launch it in a folder, find its
windows, press keys with xdotool and take screenshots with xshot."""
import os
import struct
import subprocess
import tempfile
import time
import zlib

TITLE = "Dreb Game for Windows95"


def xdotool(*args, check=True):
    r = subprocess.run(["xdotool", *map(str, args)], capture_output=True, text=True)
    if check and r.returncode != 0:
        raise RuntimeError("xdotool %s failed: %s" % (" ".join(map(str, args)), r.stderr.strip()))
    return r.stdout.strip()


def windows(name, pid=None):
    """Visible windows whose title is exactly `name` (of the process `pid` alone, when given)."""
    of_pid = ["--all", "--pid", pid] if pid is not None else []
    out = xdotool("search", "--onlyvisible", *of_pid, "--name", "^%s$" % name, check=False)
    return [int(w) for w in out.split()] if out else []


# The games this test started, newest last: a wait that fails tells what became of them.
_games = []


def _report():
    return "".join(g.report() for g in _games if g.watched)


def _wait(done, what, timeout):
    start = time.monotonic()
    while time.monotonic() < start + timeout:
        result = done()
        if result:
            return result
        # A game that ended by itself will show no window: say so at once.
        if any(g.proc.poll() is not None for g in _games if g.watched):
            break
        time.sleep(0.05)
    raise TimeoutError("%s after %.1f s%s" % (what, time.monotonic() - start, _report()))


def wait_window(name, timeout=10.0, pid=None):
    return _wait(lambda: (windows(name, pid) or [None])[-1], "no window %r" % name, timeout)


def wait_gone(name, timeout=10.0, pid=None):
    _wait(lambda: not windows(name, pid), "window %r still there" % name, timeout)


def geometry(win):
    out = xdotool("getwindowgeometry", "--shell", win)
    vals = dict(line.split("=", 1) for line in out.splitlines() if "=" in line)
    return int(vals["X"]), int(vals["Y"]), int(vals["WIDTH"]), int(vals["HEIGHT"])


def focus(win):
    xdotool("windowfocus", "--sync", win, check=False)
    time.sleep(0.05)


def key(win, *keys):
    """Presses keys (xdotool names, e.g. 'Return', 'alt+g') with the window focused."""
    focus(win)
    for k in keys:
        xdotool("key", "--clearmodifiers", k)
        time.sleep(0.05)


def type_text(win, text):
    focus(win)
    xdotool("type", "--delay", "20", text)


class Game:
    """The real program (or its launcher, which execs it), started in `folder` (where it reads
    and writes its files) and waited for until its main window shows. What it prints on
    standard error goes to a file, shown when a wait fails."""

    def __init__(self, binary, folder, env=None):
        self.folder = folder
        self.watched = True  # until the test ends it or sees it end
        os.makedirs(folder, exist_ok=True)
        self.stderr = tempfile.NamedTemporaryFile(prefix="dreb-game-stderr-", suffix=".txt", delete=False)
        self.proc = subprocess.Popen([binary], cwd=folder, env=env, stdout=subprocess.DEVNULL,
                                     stderr=self.stderr)
        _games.append(self)
        try:
            self.window = wait_window(TITLE, pid=self.proc.pid)
        except TimeoutError:
            self.kill()
            raise

    def report(self):
        code = self.proc.poll()
        state = ("still running (pid %d)" % self.proc.pid if code is None
                 else "ended with status %d" % code)
        with open(self.stderr.name, "rb") as f:
            said = f.read().decode("utf-8", "replace").strip()
        return "\n  game %s; its standard error:\n%s" % (state, said or "  (nothing)")

    def wait_exit(self, timeout):
        try:
            code = self.proc.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            return None
        self.watched = False
        return code

    def kill(self):
        self.watched = False
        if self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait()
        self.stderr.close()
        if os.path.exists(self.stderr.name):
            os.unlink(self.stderr.name)


def shot(xshot, win, path):
    subprocess.run([xshot, str(win), path], check=True)


def read_png(path):
    """Decodes an 8-bit RGB/RGBA PNG (what xshot writes) into (width, height, rows of (r, g, b))."""
    with open(path, "rb") as f:
        data = f.read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG"
    pos, idat, width = 8, b"", 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            assert depth == 8 and colour in (2, 6), "unsupported PNG"
            bpp = 3 if colour == 2 else 4
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride = width * bpp
    rows, prev = [], bytearray(stride)
    for y in range(height):
        f = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b = prev[i]
            c = prev[i - bpp] if i >= bpp else 0
            if f == 1:
                line[i] = (line[i] + a) & 255
            elif f == 2:
                line[i] = (line[i] + b) & 255
            elif f == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append([tuple(line[x * bpp:x * bpp + 3]) for x in range(width)])
        prev = line
    return width, height, rows
