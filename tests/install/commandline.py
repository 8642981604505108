# SPDX-FileCopyrightText: The Dreb Game developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""What a user of the installed command reads in a terminal: the launcher answers --help and
--version without starting the game or making its folder, and the man page renders cleanly in
a C locale, where the score file's kanji name cannot show."""
import os
import shutil
import subprocess
import sys
import tempfile

import destdir

build, source, out = sys.argv[1:4]
dest = destdir.install(build, out, "commandline-destdir")
launcher = os.path.join(dest, "usr/games/dreb-game")
with open(os.path.join(build, "CMakeCache.txt"), encoding="utf-8") as f:
    version = next(line.split("=", 1)[1].strip() for line in f if line.startswith("CMAKE_PROJECT_VERSION:"))

faults = []

# option, the first line of what it prints
OPTIONS = [
    ("--help", "Usage: dreb-game [--help | --version]"),
    ("-h", "Usage: dreb-game [--help | --version]"),
    ("--version", "dreb-game " + version),
]
for option, first_line in OPTIONS:
    home = tempfile.mkdtemp(prefix="dreb-home-")
    env = {k: v for k, v in os.environ.items() if k not in ("XDG_DATA_HOME", "DISPLAY", "WAYLAND_DISPLAY")}
    env["HOME"] = home
    r = subprocess.run([launcher, option], env=env, capture_output=True, text=True, timeout=60)
    if (r.returncode, r.stderr) != (0, "") or r.stdout.splitlines()[:1] != [first_line]:
        faults.append("%s: exit %d, printed %r, errors %r" % (option, r.returncode, r.stdout, r.stderr))
    if os.listdir(home):
        faults.append("%s made %s in HOME" % (option, os.listdir(home)))
    shutil.rmtree(home)

# locale, what the score file's entry must read
MAN_LOCALES = [
    ("C", "Dreb-tokuten.DAT"),
    ("C.UTF-8", "Dreb-得点.DAT (Dreb-tokuten.DAT, the score file)"),
]
page = os.path.join(dest, "usr/share/man/man6/dreb-game.6.gz")
for locale, entry in MAN_LOCALES:
    env = dict(os.environ, LC_ALL=locale, MANWIDTH="80", MAN_KEEP_FORMATTING="", MANPAGER="cat", PAGER="cat")
    r = subprocess.run(["man", "--warnings", "-l", page], env=env, capture_output=True, timeout=60)
    text = r.stdout.decode("utf-8", "replace")
    if r.returncode != 0 or r.stderr:
        faults.append("man in %s: exit %d, %s" % (locale, r.returncode, r.stderr.decode("utf-8", "replace")))
    if entry not in text:
        faults.append("man in %s does not show %r" % (locale, entry))
    if locale == "C" and not text.isascii():
        faults.append("man in C shows characters a C locale cannot")

for f in faults:
    print("FAIL:", f)
sys.exit(1 if faults else 0)
