"""The installed launcher, under Xvfb with a throwaway HOME: it opens the game in the player's
own folder, copies the rules text there on first run, and never overwrites a rules or score
file that is already there."""
import os
import shutil
import subprocess
import sys
import tempfile
import time

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "e2e"))
import xtest  # noqa: E402

build, source, out = sys.argv[1:4]
dest = os.path.join(out, "launcher-destdir")
shutil.rmtree(dest, ignore_errors=True)
subprocess.run(["cmake", "--install", build, "--prefix", "/usr"], check=True, stdout=subprocess.DEVNULL,
               env=dict(os.environ, DESTDIR=dest))
launcher = os.path.join(dest, "usr/games/dreb-game")
with open(os.path.join(source, "data/Dreb-HLP.TXT"), "rb") as f:
    shipped_rules = f.read()
SCORES = "Dreb-得点.DAT"

# Under load a fresh Xvfb may refuse the very first client for a moment.
for _ in range(100):
    if subprocess.run(["xdotool", "getdisplaygeometry"], capture_output=True).returncode == 0:
        break
    time.sleep(0.05)


def run_launcher(home, xdg=None, cwd=None):
    """Starts the launcher, waits for the game's window and returns the game's folder."""
    env = {k: v for k, v in os.environ.items() if k != "XDG_DATA_HOME"}
    env["HOME"] = home
    if xdg is not None:
        env["XDG_DATA_HOME"] = xdg
    for attempt in range(3):
        proc = subprocess.Popen([launcher], env=env, cwd=cwd or home, stdout=subprocess.DEVNULL)
        try:
            end = time.monotonic() + 10
            while time.monotonic() < end and proc.poll() is None and not xtest.windows(xtest.TITLE):
                time.sleep(0.05)
            if xtest.windows(xtest.TITLE):
                # The launcher execs the game, so its process is the game's.
                return os.readlink("/proc/%d/cwd" % proc.pid)
            # On a loaded machine the X server now and then turns a client away at once;
            # the launcher's work is done by then and is safe to repeat.
            if proc.returncode is None:
                break
            print("game exited with %d before its window showed; again" % proc.returncode)
        finally:
            proc.kill()
            proc.wait()
            xtest.wait_gone(xtest.TITLE)
    raise TimeoutError("no game window")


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


def relative_xdg_ignored(home):
    # A relative XDG_DATA_HOME is invalid; the default is used, not a folder under the cwd.
    assert run_launcher(home, xdg="rel") == os.path.join(home, ".local/share/dreb-game")
    assert not os.path.exists(os.path.join(home, "rel"))


case("first run makes the folder and copies the rules text", first_run)
case("an existing rules text and score file are kept", existing_files_kept)
case("a relative XDG_DATA_HOME is ignored", relative_xdg_ignored)
print("%d passed, %d failed" % (passed, failed))
sys.exit(1 if failed else 0)
