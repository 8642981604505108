# SPDX-FileCopyrightText: The Dreb Game developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""The installed launcher, under Xvfb with a throwaway HOME: it opens the game in the player's
own folder, copies the rules text there on first run, brings a rules text an earlier version
shipped up to date, and never overwrites a rules text the player edited or a score file."""
import os
import sys
import tempfile
import time

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "e2e"))
import xtest  # noqa: E402
import destdir  # noqa: E402

build, source, out = sys.argv[1:4]
dest = destdir.install(build, out, "launcher-destdir")
launcher = os.path.join(dest, "usr/games/dreb-game")
with open(os.path.join(source, "data/Dreb-HLP.TXT"), "rb") as f:
    shipped_rules = f.read()
SCORES = "Dreb-得点.DAT"

def run_launcher(home, xdg=None, cwd=None):
    """Starts the launcher, waits for the game's window and returns the game's folder."""
    env = {k: v for k, v in os.environ.items() if k != "XDG_DATA_HOME"}
    env["HOME"] = home
    if xdg is not None:
        env["XDG_DATA_HOME"] = xdg
    game = xtest.Game(launcher, cwd or home, env=env)
    try:
        # The launcher execs the game, so its process is the game's.
        return os.readlink("/proc/%d/cwd" % game.proc.pid)
    finally:
        game.kill()
        xtest.wait_gone(xtest.TITLE)


def read(path):
    with open(path, "rb") as f:
        return f.read()


passed = failed = 0


def case(name, fn):
    global passed, failed
    try:
        fn(tempfile.mkdtemp(prefix="dreb-home-"))
        print("PASS:", name)
        passed += 1
    except Exception as e:  # noqa: BLE001
        print("FAIL: %s: %r" % (name, e))
        failed += 1


def first_run(home):
    folder = run_launcher(home)
    want = os.path.join(home, ".local/share/dreb-game")
    assert folder == want, folder
    assert read(os.path.join(want, "Dreb-HLP.TXT")) == shipped_rules
    assert sorted(os.listdir(want)) == ["Dreb-HLP.TXT"], os.listdir(want)


def existing_files_kept(home):
    xdg = os.path.join(home, "data")
    folder = os.path.join(xdg, "dreb-game")
    os.makedirs(folder)
    edited, scores = b"#edited by the player\r\n", b"scores\r\n" * 34
    with open(os.path.join(folder, "Dreb-HLP.TXT"), "wb") as f:
        f.write(edited)
    with open(os.path.join(folder, SCORES), "wb") as f:
        f.write(scores)
    assert run_launcher(home, xdg=xdg) == folder
    assert read(os.path.join(folder, "Dreb-HLP.TXT")) == edited
    assert read(os.path.join(folder, SCORES)) == scores
    assert not os.path.exists(os.path.join(home, ".local"))


FIXTURES = os.path.join(here, "fixtures")
with open(os.path.join(FIXTURES, "Dreb-HLP.first-release.TXT"), "rb") as f:
    first_release = f.read()

# What the player's folder holds before the launcher runs, and whether the launcher puts the
# shipped text in its place.
RULES_COPY_ROWS = [
    ("a missing copy is installed", None, True),
    ("a copy as the first release shipped it is replaced", first_release, True),
    ("the placeholder of the earliest build is replaced", b"#Dreb Game\r\n", True),
    ("a first-release copy the player edited is kept",
     first_release.replace("ルール".encode("cp932"), "るーる".encode("cp932"), 1), False),
    ("a first-release copy with one byte more is kept", first_release + b"\r\n", False),
    ("an empty copy is kept", b"", False),
]


def rules_copy(before, replaced):
    def run(home):
        folder = os.path.join(home, ".local/share/dreb-game")
        os.makedirs(folder)
        copy = os.path.join(folder, "Dreb-HLP.TXT")
        if before is not None:
            with open(copy, "wb") as f:
                f.write(before)
        assert run_launcher(home) == folder
        assert read(copy) == (shipped_rules if replaced else before)
        # Nothing of the copying is left behind.
        assert sorted(os.listdir(folder)) == ["Dreb-HLP.TXT"], os.listdir(folder)
    return run


def link_to_an_old_text_kept(home):
    # A link is the player's doing; the launcher never writes through it or replaces it.
    folder = os.path.join(home, ".local/share/dreb-game")
    os.makedirs(folder)
    target = os.path.join(home, "my-rules.TXT")
    with open(target, "wb") as f:
        f.write(first_release)
    os.symlink(target, os.path.join(folder, "Dreb-HLP.TXT"))
    assert run_launcher(home) == folder
    assert os.readlink(os.path.join(folder, "Dreb-HLP.TXT")) == target
    assert read(target) == first_release


def relative_xdg_ignored(home):
    # A relative XDG_DATA_HOME is invalid; the default is used, not a folder under the cwd.
    assert run_launcher(home, xdg="rel") == os.path.join(home, ".local/share/dreb-game")
    assert not os.path.exists(os.path.join(home, "rel"))


case("first run makes the folder and copies the rules text", first_run)
case("an existing rules text and score file are kept", existing_files_kept)
case("a relative XDG_DATA_HOME is ignored", relative_xdg_ignored)
for name, before, replaced in RULES_COPY_ROWS:
    case("rules copy: " + name, rules_copy(before, replaced))
case("rules copy: a link to an old shipped text is kept", link_to_an_old_text_kept)
print("%d passed, %d failed" % (passed, failed))
sys.exit(1 if failed else 0)
