# SPDX-FileCopyrightText: The Dreb Game developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""The Windows installer under Wine, in a Wine prefix nothing was installed in, gone through
as a player would: a silent install; the Start-menu shortcut and the uninstall entry point at
the installed game and its player's folder; the game started from the shortcut's target in
the shortcut's working folder; a game at Super Hard left alone until it ends; a name with
kanji; the ranking; the score file byte for byte what the Linux build writes for the same
table; every section of the rules; the version dialog, after which the keys that quit the
game go where Windows left the keyboard; installs over it keep the score file
and bring the rules text up to date only when the player has not edited it, never writing
through a file or a link that holds the name of its temporary file, and neither an
install nor the uninstaller touches the game while it runs; a reinstall asked into another
folder goes where the game is; a silent uninstall takes away what it installed and nothing
of the player's; an install into a folder of the player's goes into a folder of its own
there, or stops when that one is the player's too; the zip unpacked where
the player cannot write plays and tells that the score was not saved. Screenshots of each
window go to OUT. Waits are for windows by title; a failed wait shows what the game and
Wine printed.
Usage: e2e.py SETUP.exe XSHOT SCOREBYTES OUT WINEPREFIX"""
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import zipfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, os.path.join(ROOT, "tests", "e2e"))
import xtest  # noqa: E402

setup, xshot, scorebytes, out, prefix = sys.argv[1:6]
os.makedirs(out, exist_ok=True)
SHIPPED = open(os.path.join(ROOT, "data", "Dreb-HLP.TXT"), "rb").read()
FIRST_RELEASE = open(os.path.join(ROOT, "tests", "install", "fixtures", "Dreb-HLP.first-release.TXT"), "rb").read()
SCORE_FILE = "Dreb-得点.DAT"
# Beside it once a game was saved: the lock every copy of the game takes to save, kept for good.
LOCK_FILE = SCORE_FILE + ".dreb-game-lock"
NAME = "山田太郎"
SEED = -100000  # below any score a game left alone reaches, so the name is always asked
# Written by every install into the program's folder: the install's own mark on it.
MARKER = "dreb-game-install.txt"
UNINSTALL_KEY = r"Software\Microsoft\Windows\CurrentVersion\Uninstall\DrebGame"
ENV = dict(os.environ, WINEPREFIX=prefix, WINEDEBUG="fixme-all",
           # No prompts for .NET or a browser engine; no menu entries on the Linux desktop.
           WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d")


def wine(*args):
    """Runs a Windows program to its end, then waits until Wine has saved the registry."""
    r = subprocess.run(["wine", *args], env=ENV, capture_output=True, text=True, errors="replace")
    settle()
    if r.returncode != 0:
        raise AssertionError("wine %s: status %d\n%s%s" % (" ".join(args), r.returncode, r.stdout, r.stderr))
    return r


def settle():
    subprocess.run(["wineserver", "-w"], env=ENV, check=True)


def unix(path):
    assert path[:3].upper() == "C:\\", path
    return os.path.join(prefix, "drive_c", *path[3:].split("\\"))


def registry_key(key):
    """The values of a key of HKEY_CURRENT_USER as Wine saved them, or None."""
    with open(os.path.join(prefix, "user.reg"), encoding="utf-8", errors="replace") as f:
        text = f.read()
    head = "[%s]" % key.replace("\\", "\\\\")
    start = text.find("\n" + head + " ")
    if start < 0:
        return None
    body = text[start + 1:].split("\n\n", 1)[0]
    values = {}
    for name, value in re.findall(r'^"((?:[^"\\]|\\.)*)"=(.*)$', body, re.M):
        if value.startswith('"'):
            value = re.sub(r"\\(.)", r"\1", value[1:-1])
        elif value.startswith("dword:"):
            value = int(value[6:], 16)
        values[re.sub(r"\\(.)", r"\1", name)] = value
    return values


def read_shortcut(path):
    """The target, working folder and icon of a shell link (.lnk)."""
    data = open(path, "rb").read()
    assert data[:4] == b"L\0\0\0", "not a shell link"
    flags = struct.unpack_from("<I", data, 0x14)[0]
    pos = 0x4C
    if flags & 0x01:  # an item id list
        pos += 2 + struct.unpack_from("<H", data, pos)[0]
    target = None
    if flags & 0x02:  # link info with the local path
        size, _, info_flags, _, base = struct.unpack_from("<IIIII", data, pos)
        if info_flags & 1:
            end = data.index(b"\0", pos + base)
            target = data[pos + base:end].decode("latin-1")
        pos += size
    strings = {}
    for bit, name in ((0x04, "name"), (0x08, "relative"), (0x10, "workdir"), (0x20, "args"), (0x40, "icon")):
        if flags & bit:
            n = struct.unpack_from("<H", data, pos)[0]
            width = 2 if flags & 0x80 else 1
            raw = data[pos + 2:pos + 2 + n * width]
            # Wine counts the terminating null in, Windows does not.
            strings[name] = raw.decode("utf-16-le" if width == 2 else "latin-1").rstrip("\0")
            pos += 2 + n * width
    return target, strings


def check_program(path):
    """A GUI program (no console), with the game's icon, version resource and manifest."""
    data = open(path, "rb").read()
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    assert data[pe:pe + 4] == b"PE\0\0"
    optional = pe + 24
    assert struct.unpack_from("<H", data, optional)[0] == 0x20B, "not a 64-bit program"
    assert struct.unpack_from("<H", data, optional + 68)[0] == 2, "not a GUI program: a console would open"
    version = "ProductVersion\0".encode("utf-16-le")
    assert version in data, "no version resource"
    for needle in (b"PerMonitorV2", b"Microsoft.Windows.Common-Controls", b"{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}",
                   b"<longPathAware xmlns=\"http://schemas.microsoft.com/SMI/2016/WindowsSettings\">true</longPathAware>"):
        assert needle in data, "the manifest lacks %r" % needle
    # The resource types (the top level of objdump's resource tree): icons, their group, the
    # version and the manifest.
    dump = subprocess.run(["x86_64-w64-mingw32-objdump", "-p", path], capture_output=True, text=True).stdout
    types = {int(t, 16) for t in re.findall(r"^[0-9a-f]{3}   Entry: ID: 0x([0-9a-f]+),", dump, re.M)}
    assert {3, 14, 16, 24} <= types, "resource types %s: not icons (3, 14), version (16) and manifest (24)" % types


class WineGame(xtest.Game):
    """The installed game under Wine, as the shortcut starts it."""

    def __init__(self, target, folder, read_only=False):
        self.folder = folder
        self.watched = True
        self.stderr = tempfile.NamedTemporaryFile(prefix="dreb-wine-", suffix=".txt", delete=False)
        command = ["wine", target]
        if read_only:
            # The folder mounted read-only over itself for this game alone (in a mount
            # namespace of its own): not even root may write in it then.
            command = ["unshare", "--mount", *([] if os.geteuid() == 0 else ["--map-root-user"]),
                       "sh", "-c", 'mount --bind "$1" "$1" && mount -o remount,bind,ro "$1" && exec wine "$2"',
                       "sh", folder, target]
        self.proc = subprocess.Popen(command, cwd=folder, env=ENV, stdout=self.stderr, stderr=self.stderr)
        xtest._games.append(self)
        try:
            self.window = xtest.wait_window(xtest.TITLE, timeout=120)
        except TimeoutError:
            self.kill()
            raise


def paste(win, text):
    """Puts text into the focused box through the clipboard, as a player may. Kanji cannot be
    typed into a program under Wine with xdotool: Wine reads the keyboard map once, at its
    start, and the keys xdotool maps for a moment never reach the program."""
    clip = subprocess.Popen(["xclip", "-selection", "clipboard", "-quiet"], stdin=subprocess.PIPE,
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    clip.stdin.write(text.encode("utf-8"))
    clip.stdin.close()
    xtest._wait(lambda: subprocess.run(["xclip", "-selection", "clipboard", "-o"], capture_output=True).stdout
                == text.encode("utf-8"), "the clipboard never held %r" % text, 30)
    xtest.key(win, "ctrl+v")
    return clip


def shot(win, name, changed_from=None):
    """A screenshot of the window once it has painted: taken again until two in a row are
    alike (a new window first shows what was on the screen under it) and, given
    `changed_from`, differ from that (a repaint comes a moment after the key that caused it)."""
    path = os.path.join(out, name)
    deadline = time.monotonic() + 10
    before = None
    while True:
        xtest.shot(xshot, win, path)
        rows = xtest.read_png(path)[2]
        if (rows == before and rows != changed_from) or time.monotonic() > deadline:
            return path, rows
        before = rows
        time.sleep(0.2)


def inked(rows):
    return sum(1 for row in rows for p in row if max(p) < 100)


def play_to_the_name(game, levels_png, miss_png, name_png):
    """Super Hard chosen in the difficulty dialog, a game left alone until it ends, and NAME
    given in the name box that follows; returns the game-over box's screenshot."""
    xtest.key(game.window, "alt+g")
    time.sleep(0.3)
    xtest.key(game.window, "c")
    levels = xtest.wait_window("難易度の設定", timeout=30)
    xtest.key(levels, "alt+s")
    shot(levels, levels_png)
    xtest.key(levels, "Return")
    xtest.wait_gone("難易度の設定", timeout=30)

    xtest.key(game.window, "Return")
    miss = xtest.wait_window("Ｍｉｓｓ！", timeout=60)
    miss_png, _ = shot(miss, miss_png)
    xtest.key(miss, "Return")
    xtest.wait_gone("Ｍｉｓｓ！", timeout=30)

    name_box = xtest.wait_window("Dreb Game", timeout=30)
    clip = paste(name_box, NAME)
    try:
        shot(name_box, name_png)
        xtest.key(name_box, "Return")
        xtest._wait(lambda: name_box not in xtest.windows("Dreb Game"), "the name box stayed open", 30)
    finally:
        clip.kill()
        clip.wait()
    return miss_png


def quit_game(game):
    # Right after a box has closed, and sent where the system left the keyboard (the test
    # gives no window the focus here): Windows itself gives it back to the box's owner.
    xtest.xdotool("key", "--clearmodifiers", "alt+g")
    time.sleep(0.3)
    xtest.xdotool("key", "--clearmodifiers", "q")
    rc = game.wait_exit(60)
    assert rc == 0, "the game ended with %r%s" % (rc, game.report())


def contents(folder):
    return {os.path.relpath(os.path.join(d, f), folder): open(os.path.join(d, f), "rb").read()
            for d, _, files in os.walk(folder) for f in files}


def seeded_table():
    table = []
    for level in (1, 2, 3):
        table.append([("Seed%d-%d" % (level, rank), SEED - rank) for rank in range(1, 6)])
    return table


def linux_bytes(table):
    lines = "".join("%s\t%d\n" % entry for level in table for entry in level)
    r = subprocess.run([scorebytes], input=lines.encode("utf-8"), capture_output=True, check=True)
    return r.stdout


def step(text):
    print("-", text, flush=True)


# 1. Installed silently.
assert registry_key(UNINSTALL_KEY) is None, "the Wine prefix already has the game"
wine(setup, "/S")
users = [u for u in os.listdir(os.path.join(prefix, "drive_c", "users")) if u != "Public"]
assert len(users) == 1, users
home = "C:\\users\\%s\\AppData" % users[0]
install_dir = home + "\\Local\\Programs\\Dreb Game"
data_dir = home + "\\Roaming\\Dreb Game"
program = install_dir + "\\dreb-game.exe"

entry = registry_key(UNINSTALL_KEY)
assert entry, "no uninstall entry"
assert entry["DisplayName"] == "Dreb Game", entry
assert entry["InstallLocation"] == install_dir, entry
assert entry["DisplayIcon"] == program + ",0", entry
assert entry["UninstallString"] == '"%s\\uninstall.exe"' % install_dir, entry
assert entry["QuietUninstallString"] == '"%s\\uninstall.exe" /S' % install_dir, entry
assert re.fullmatch(r"\d+(\.\d+)+", entry["DisplayVersion"]), entry
assert entry["EstimatedSize"] > 1000, entry

shortcut = unix(home + "\\Roaming\\Microsoft\\Windows\\Start Menu\\Programs\\Dreb Game.lnk")
target, strings = read_shortcut(shortcut)
assert target == program, target
assert strings.get("workdir") == data_dir, strings
assert strings.get("icon") == program, strings

# The installed files are the zip's, the uninstaller, and the install's own mark.
zip_path = setup.replace("-setup.exe", ".zip")
with zipfile.ZipFile(zip_path) as z:
    zipped = sorted(n.split("/", 1)[1] for n in z.namelist() if not n.endswith("/"))
installed = sorted(os.path.relpath(os.path.join(d, f), unix(install_dir)).replace(os.sep, "/")
                   for d, _, files in os.walk(unix(install_dir)) for f in files)
assert installed == sorted(zipped + ["uninstall.exe", MARKER]), (installed, zipped)
check_program(unix(program))
assert sorted(os.listdir(unix(data_dir))) == ["Dreb-HLP.TXT"], os.listdir(unix(data_dir))
assert open(unix(data_dir) + "/Dreb-HLP.TXT", "rb").read() == SHIPPED
step("silent install: shortcut -> %s in %s; uninstall entry %s" % (target, strings["workdir"], entry["DisplayVersion"]))

# A score file with a seeded table, so a game left alone always makes the top five.
score_path = os.path.join(unix(data_dir), SCORE_FILE)
table = seeded_table()
with open(score_path, "wb") as f:
    f.write(linux_bytes(table))

# 2. The game from the shortcut's target, in its working folder.
game = WineGame(target, unix(strings["workdir"]))
try:
    title_png, title_rows = shot(game.window, "windows-1-title.png")
    _, _, width, height = xtest.geometry(game.window)
    assert width >= 400 and height >= 400, (width, height)
    assert inked(title_rows) > 500, "the title window is blank"
    step("title window %dx%d: %s" % (width, height, title_png))

    # While the game runs, neither an install over it nor the uninstaller touches a file of
    # it: both end at once with status 2. The uninstaller runs in place, as the installer
    # runs it, so that its own status comes back: NSIS takes the rest of the command line
    # after "_?=" unquoted, so the folder goes to wine in pieces, which it joins with spaces.
    installed_before = contents(unix(install_dir))
    for what, args in (("an install", [setup, "/S"]),
                       ("the uninstaller", [program.replace("dreb-game.exe", "uninstall.exe"), "/S",
                                            *("_?=" + install_dir).split(" ")])):
        r = subprocess.run(["wine", *args], env=ENV, capture_output=True, text=True, errors="replace", timeout=120)
        assert r.returncode == 2, "%s while the game runs ended with %d\n%s%s" % (what, r.returncode, r.stdout, r.stderr)
        assert contents(unix(install_dir)) == installed_before, "%s changed the program's folder" % what
    assert game.proc.poll() is None, "the game ended%s" % game.report()
    step("an install and the uninstaller while the game runs: refused (status 2), nothing changed")

    miss_png = play_to_the_name(game, "windows-2-difficulty.png", "windows-3-miss.png", "windows-4-name.png")
    step("a game at Super Hard ended by itself: %s" % miss_png)
    xtest.wait_gone("Dreb Game", timeout=30)

    ranking = xtest.wait_window("ランキング表示", timeout=30)
    ranking_png, ranking_rows = shot(ranking, "windows-5-ranking.png")
    assert inked(ranking_rows) > 500, "the ranking window is blank"
    xtest.key(ranking, "alt+p")
    xtest.wait_gone("ランキング表示", timeout=30)
    step("ranking: %s" % ranking_png)

    # The score file: the new entry on top of Super Hard, byte for byte what Linux writes.
    written = open(score_path, "rb").read()
    lines = written.decode("cp932").split("\r\n")
    assert lines[24] == NAME, "Super Hard's first name is %r, not %r" % (lines[24], NAME)
    score = int(lines[25])
    assert SEED < score <= 0, score
    table[2] = [(NAME, score)] + table[2][:4]
    expected = linux_bytes(table)
    assert written == expected, "the Windows build wrote\n%r\nthe Linux build writes\n%r" % (written, expected)
    step("score file: %r with %d points at Super Hard, %d bytes as the Linux build writes them"
         % (NAME, score, len(written)))

    # Every section of the rules, one after another from the list.
    sections = [line for line in SHIPPED.decode("cp932").split("\r\n") if line.startswith("#")]
    xtest.key(game.window, "alt+h")
    time.sleep(0.3)
    xtest.key(game.window, "c")
    rules = xtest.wait_window("ルールの説明", timeout=30)
    time.sleep(0.5)
    seen = []
    rows = None
    for n in range(1, len(sections) + 1):
        if n > 1:
            xtest.key(rules, "Down")
        _, rows = shot(rules, "windows-6-rules-%02d.png" % n, changed_from=rows)
        # The list with the section's title at the top, its text below.
        top, text = rows[:len(rows) // 6], rows[len(rows) // 6:]
        assert inked(text) > 200, "section %d shows no text" % n
        assert all(top != t and text != x for t, x in seen), "section %d looks like an earlier one" % n
        seen.append((top, text))
    xtest.key(rules, "alt+c")
    xtest.wait_gone("ルールの説明", timeout=30)
    step("rules: %d sections, each shown (windows-6-rules-NN.png)" % len(sections))

    xtest.key(game.window, "alt+h")
    time.sleep(0.3)
    xtest.key(game.window, "a")
    about = xtest.wait_window("バージョン情報", timeout=30)
    about_png, _ = shot(about, "windows-7-version.png")
    xtest.key(about, "alt+p")
    xtest.wait_gone("バージョン情報", timeout=30)
    step("version dialog opened and closed: %s" % about_png)

    quit_game(game)
finally:
    game.kill()
settle()
kept = open(score_path, "rb").read()

# 3. Installs over it: the score file stays as it is; a rules text as an earlier version
# shipped it is brought up to date, an edited one stays. Beside it: a file of the player's and
# a link to a file outside, under the names an earlier version wrote its new text under (both
# stay as they are), and a file of the update's temporary form that a run cut short left
# (cleared).
rules_path = os.path.join(unix(data_dir), "Dreb-HLP.TXT")
with open(rules_path, "wb") as f:
    f.write(FIRST_RELEASE)
taken_file = rules_path + ".new"
taken_link = rules_path + ".new-2"
cut_short = rules_path + ".DREB-GAME-UPDATE-cut001.TMP"
link_target = os.path.join(prefix, "drive_c", "outside.txt")
with open(taken_file, "wb") as f:
    f.write(b"the player's own\r\n")
with open(cut_short, "wb") as f:
    f.write(FIRST_RELEASE[:10])
with open(link_target, "wb") as f:
    f.write(b"not the game's\r\n")
os.symlink(link_target, taken_link)
wine(setup, "/S")
assert open(score_path, "rb").read() == kept, "an install changed the score file"
assert open(rules_path, "rb").read() == SHIPPED, \
    "the earlier version's rules text was not replaced (installer's key: %r)" % registry_key(r"Software\Dreb Game")
assert not os.path.islink(rules_path), "the rules text became a link"
assert os.path.isfile(taken_file) and open(taken_file, "rb").read() == b"the player's own\r\n", \
    "the update wrote into a file of that name, or moved it"
assert os.path.islink(taken_link) and os.readlink(taken_link) == link_target, "the link was replaced"
assert os.path.isfile(link_target) and open(link_target, "rb").read() == b"not the game's\r\n", \
    "the update wrote through a link"
left = sorted(os.listdir(unix(data_dir)))
assert left == sorted(["Dreb-HLP.TXT", SCORE_FILE, LOCK_FILE, os.path.basename(taken_file),
                       os.path.basename(taken_link)]), left
os.remove(taken_file)
os.remove(taken_link)
os.remove(link_target)
step("installed over it: score file kept, shipped rules text replaced; a file of the player's and a link beside it"
     " untouched, a temporary file an earlier update left cleared")

# Asked into another folder, the reinstall goes where the game is: a second copy would leave
# the first where no uninstaller looks for it again.
edited = SHIPPED + "自分のメモ\r\n".encode("cp932")
with open(rules_path, "wb") as f:
    f.write(edited)
installed_before = sorted(contents(unix(install_dir)))
wine(setup, "/S", r"/D=C:\Moved")
moved = unix(r"C:\Moved")
assert not os.path.exists(moved), "the reinstall made a second copy: %r" % sorted(contents(moved))
assert sorted(contents(unix(install_dir))) == installed_before, "the program's folder lost or gained files"
assert registry_key(UNINSTALL_KEY)["InstallLocation"] == install_dir, registry_key(UNINSTALL_KEY)
assert open(score_path, "rb").read() == kept, "an install changed the score file"
assert open(rules_path, "rb").read() == edited, "an install replaced the player's edited rules text"
assert os.path.exists(shortcut), "a reinstall lost the shortcut"
step("reinstalled with /D=C:\\Moved: went to %s; score file and edited rules text kept" % install_dir)

# 4. The silent uninstall, as the list of installed programs runs it.
quiet = registry_key(UNINSTALL_KEY)["QuietUninstallString"]
uninstaller, option = re.fullmatch(r'"([^"]+)" (/S)', quiet).groups()
wine(uninstaller, option)
assert not os.path.exists(unix(install_dir)), "left in the program's folder: %r" % os.listdir(unix(install_dir))
assert not os.path.exists(shortcut), "the shortcut is still there"
assert registry_key(UNINSTALL_KEY) is None, "the uninstall entry is still there"
assert registry_key(r"Software\Dreb Game") is None, "the installer's own key is still there"
assert sorted(os.listdir(unix(data_dir))) == sorted(["Dreb-HLP.TXT", SCORE_FILE, LOCK_FILE]), os.listdir(unix(data_dir))
assert open(score_path, "rb").read() == kept, "the uninstall changed the score file"
assert open(rules_path, "rb").read() == edited
step("silent uninstall: program, shortcut and entry gone; the player's files kept")

# Into a folder of the player's: the game goes into a folder of its own there, and neither
# the install nor the uninstall touches the player's files of the names the game ships.
mine = unix(r"C:\Mine")
os.makedirs(mine)
for name in ("README.txt", "LICENSE.txt", "Dreb-HLP.TXT"):
    with open(os.path.join(mine, name), "wb") as f:
        f.write(("the player's %s\r\n" % name).encode())
players = contents(mine)
wine(setup, "/S", r"/D=C:\Mine")
own = r"C:\Mine\Dreb Game"
entry = registry_key(UNINSTALL_KEY)
assert entry["InstallLocation"] == own, entry
assert sorted(contents(unix(own))) == sorted(zipped + ["uninstall.exe", MARKER]), sorted(contents(unix(own)))
beside = {name: data for name, data in contents(mine).items() if not name.startswith("Dreb Game/")}
assert beside == players, "the install changed the player's files"
uninstaller, option = re.fullmatch(r'"([^"]+)" (/S)', entry["QuietUninstallString"]).groups()
wine(uninstaller, option)
assert sorted(os.listdir(mine)) == sorted(players) and contents(mine) == players, \
    "after the uninstall: %r" % sorted(os.listdir(mine))

# When the folder of its own is the player's too, the install stops (status 3) and changes nothing.
os.makedirs(unix(own))
with open(os.path.join(unix(own), "notes.txt"), "wb") as f:
    f.write(b"the player's notes\r\n")
players = contents(mine)
r = subprocess.run(["wine", setup, "/S", r"/D=C:\Mine"], env=ENV, capture_output=True, text=True, errors="replace",
                   timeout=300)
settle()
assert r.returncode == 3, "an install where both folders are the player's ended with %d\n%s%s" % (
    r.returncode, r.stdout, r.stderr)
assert contents(mine) == players, "a refused install changed the player's folder"
assert registry_key(UNINSTALL_KEY) is None, "a refused install left an uninstall entry"
step("into C:\\Mine holding README.txt, LICENSE.txt, Dreb-HLP.TXT: installed in %s and uninstalled, the player's"
     " files kept; with that folder the player's too: refused (status 3)" % own)

# Into a folder where the zip was unpacked beside another program: it holds a dreb-game.exe
# and an uninstall.exe, but the uninstall entry does not name it and it has no mark of an
# install. Neither file is run or written over; the game goes into a folder of its own there.
other = unix(r"C:\Other")
os.makedirs(other)
for name in ("dreb-game.exe", "uninstall.exe"):
    with open(os.path.join(other, name), "wb") as f:
        f.write(("another program's %s\r\n" % name).encode())
players = contents(other)
wine(setup, "/S", r"/D=C:\Other")
entry = registry_key(UNINSTALL_KEY)
assert entry["InstallLocation"] == r"C:\Other\Dreb Game", entry
beside = {name: data for name, data in contents(other).items() if not name.startswith("Dreb Game/")}
assert beside == players, "the install ran or wrote over another program's files"

# An uninstaller copied out of the install and run from another folder takes away what is
# there, but not the shortcut nor the entry, which name the install.
stale = unix(r"C:\Stale")
os.makedirs(stale)
shutil.copy(os.path.join(unix(entry["InstallLocation"]), "uninstall.exe"), stale)
wine(r"C:\Stale\uninstall.exe", "/S")
assert registry_key(UNINSTALL_KEY) == entry, "an uninstaller from another folder took the entry away"
assert os.path.exists(shortcut), "an uninstaller from another folder took the shortcut away"
uninstaller, option = re.fullmatch(r'"([^"]+)" (/S)', entry["QuietUninstallString"]).groups()
wine(uninstaller, option)
assert registry_key(UNINSTALL_KEY) is None and not os.path.exists(shortcut), "the install's own uninstaller left it"
assert contents(other) == players, "after the uninstall: %r" % sorted(os.listdir(other))
step("into C:\\Other holding another program's dreb-game.exe and uninstall.exe: neither run nor written over;"
     " an uninstaller run from another folder left the shortcut and the entry")

# 5. The zip, unpacked where the player cannot write, with a score file copied there: the
# game plays, the save fails with the game's own message, and nothing there changes.
games = os.path.join(prefix, "drive_c", "Games")
with zipfile.ZipFile(zip_path) as z:
    z.extractall(games)
    top = z.namelist()[0].split("/")[0]
unzipped = os.path.join(games, top)
with open(os.path.join(unzipped, SCORE_FILE), "wb") as f:
    f.write(linux_bytes(seeded_table()))


before = contents(unzipped)
game = WineGame(os.path.join(unzipped, "dreb-game.exe"), unzipped, read_only=True)
try:
    play_to_the_name(game, "windows-8-difficulty.png", "windows-8-miss.png", "windows-8-name.png")
    # The box that tells the player the score could not be kept (the name box's title too).
    told = xtest.wait_window("Dreb Game", timeout=30)
    told_png, _ = shot(told, "windows-9-not-saved.png")
    xtest.key(told, "Return")
    ranking = xtest.wait_window("ランキング表示", timeout=30)
    xtest.key(ranking, "alt+p")
    xtest.wait_gone("ランキング表示", timeout=30)
    quit_game(game)
finally:
    game.kill()
settle()
after = contents(unzipped)
assert after == before, "the game changed its read-only folder: %s" % sorted(
    name for name in set(before) | set(after) if before.get(name) != after.get(name))
step("the zip in a folder the player cannot write: played, not saved (%s), nothing there changed" % told_png)
print("1 passed, 0 failed")
