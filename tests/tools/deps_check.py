# SPDX-FileCopyrightText: The Dreb Game developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""tools/deps.sh against stand-ins for dpkg-query, apt-get, lslocks and id, so that nothing of
the machine's packages is touched: which package states count as installed, the wait for a
package lock that another package manager holds, and one check per make command.
Usage: deps_check.py SOURCE-DIR states|lock|make"""
import os
import re
import subprocess
import sys
import tempfile
import time

source, part = sys.argv[1:3]
deps = os.path.join(source, "tools", "deps.sh")
faults = []

# Each stand-in reads its script from files in the folder it lives in.
STAND_INS = {
    # The states of a package, one line per architecture, from states/NAME; unknown: exit 1.
    "dpkg-query": """#!/bin/sh
for p; do :; done
[ -f "$(dirname "$0")/states/$p" ] || exit 1
cat "$(dirname "$0")/states/$p"
""",
    # Logs each call; `update` fails with apt's lock error while lists-locked-for holds a
    # positive count (one less per call), `install` while dpkg-locked exists.
    "apt-get": """#!/bin/sh
here=$(dirname "$0")
echo "$*" >>"$here/calls"
case " $* " in
  *" update "*)
    n=$(cat "$here/lists-locked-for" 2>/dev/null || echo 0)
    if [ "$n" -gt 0 ]; then
      echo $((n - 1)) >"$here/lists-locked-for"
      echo "E: Could not get lock /var/lib/apt/lists/lock. It is held by process 4242 (apt-get)" >&2
      echo "E: Unable to lock directory /var/lib/apt/lists/" >&2
      exit 100
    fi ;;
  *" install "*)
    if [ -e "$here/dpkg-locked" ]; then
      echo "E: Could not get lock /var/lib/dpkg/lock-frontend. It is held by process 4242 (apt-get)" >&2
      exit 100
    fi
    if [ -e "$here/no-such-package" ]; then
      echo "E: Unable to find a package named like that" >&2
      exit 100
    fi ;;
esac
exit 0
""",
    "lslocks": """#!/bin/sh
[ -e "$(dirname "$0")/dpkg-locked" ] || [ -e "$(dirname "$0")/lists-locked-for" ] &&
  echo "4242 apt-get /var/lib/dpkg/lock-frontend"
exit 0
""",
    "id": """#!/bin/sh
echo 0
""",
}


def stand_ins():
    folder = tempfile.mkdtemp(prefix="dreb-deps-")
    os.mkdir(os.path.join(folder, "states"))
    for name, text in STAND_INS.items():
        path = os.path.join(folder, name)
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)
        os.chmod(path, 0o755)
    return folder


def run_deps(folder, packages, wait=None):
    listing = os.path.join(folder, "list.txt")
    with open(listing, "w", encoding="utf-8") as f:
        f.write("# packages\n" + "".join(p + "\n" for p in packages))
    env = dict(os.environ, PATH=folder + os.pathsep + os.environ["PATH"])
    if wait is not None:
        env["DREB_APT_LOCK_WAIT"] = str(wait)
    return subprocess.run(["bash", deps, listing], env=env, capture_output=True, text=True, timeout=120)


def calls(folder):
    try:
        with open(os.path.join(folder, "calls"), encoding="utf-8") as f:
            return f.read().splitlines()
    except FileNotFoundError:
        return []


def write(folder, name, text=""):
    with open(os.path.join(folder, name), "w", encoding="utf-8") as f:
        f.write(text)


if part == "states":
    # The package's state lines as dpkg-query prints them (None: unknown to dpkg), and
    # whether it counts as installed.
    STATES = [
        ("installed", True),
        ("triggers-pending", True),
        ("triggers-awaited", True),
        ("unpacked", False),
        ("half-configured", False),
        ("half-installed", False),
        ("config-files", False),
        ("not-installed", False),
        (None, False),
        ("not-installed\ninstalled", True),  # installed for one architecture of two
        ("config-files\ntriggers-pending", True),
    ]
    folder = stand_ins()
    names = []
    for i, (states, _) in enumerate(STATES):
        name = "pkg%d" % i
        names.append(name)
        if states is not None:
            write(folder, os.path.join("states", name), states + "\n")
    r = run_deps(folder, names)
    want = sorted(n for n, (_, installed) in zip(names, STATES) if not installed)
    installs = [c for c in calls(folder) if " install " in " %s " % c]
    asked = sorted(installs[0].split()[-len(want):]) if installs else []
    if r.returncode != 0 or len(installs) != 1 or asked != want:
        faults.append("asked to install %s (want %s); exit %d\n%s%s" % (asked, want, r.returncode, r.stdout, r.stderr))
    for name, (states, installed) in zip(names, STATES):
        if installed and name in asked:
            faults.append("%r counted as missing" % states)

    # All there: apt-get is not called at all.
    folder = stand_ins()
    write(folder, "states/a", "installed\n")
    write(folder, "states/b", "triggers-pending\n")
    r = run_deps(folder, ["a", "b"])
    if r.returncode != 0 or calls(folder) or r.stdout or r.stderr:
        faults.append("all installed: exit %d, apt-get calls %s, printed %r %r" % (r.returncode, calls(folder), r.stdout, r.stderr))

elif part == "lock":
    # The package lists locked by another update for two tries: deps.sh says who it waits
    # for, tries again, then installs with apt's own wait for dpkg's lock, within the time left.
    folder = stand_ins()
    write(folder, "lists-locked-for", "2")
    r = run_deps(folder, ["tiny"], wait=120)
    log = calls(folder)
    updates = [c for c in log if "update" in c.split()]
    installs = [c for c in log if " install " in " %s " % c]
    timeout = re.search(r"DPkg::Lock::Timeout=(\d+)", installs[0]) if installs else None
    if r.returncode != 0 or len(updates) != 3 or len(installs) != 1 or not timeout:
        faults.append("lists locked twice: exit %d, calls %s\n%s%s" % (r.returncode, log, r.stdout, r.stderr))
    elif not 100 <= int(timeout.group(1)) <= 120:
        faults.append("install waits %s s for dpkg's lock, not what is left of 120 s" % timeout.group(1))
    if "process 4242 (apt-get)" not in r.stdout or "120 s" not in r.stdout:
        faults.append("the wait is not explained: %r" % r.stdout)

    # A lock that stays held: a clear message once the wait is over, and no install.
    # (case, files making the fault, whether the message blames the lock)
    GIVE_UPS = [
        ("package lists held throughout", {"lists-locked-for": "1000"}, True),
        ("dpkg lock held past apt's wait", {"dpkg-locked": ""}, True),
        ("a failure that is no lock", {"no-such-package": ""}, False),
    ]
    for case, files, blames_lock in GIVE_UPS:
        folder = stand_ins()
        for name, text in files.items():
            write(folder, name, text)
        start = time.monotonic()
        r = run_deps(folder, ["tiny"], wait=3)
        took = time.monotonic() - start
        said = "another package manager held the package lock for 3 s" in r.stderr
        if r.returncode == 0 or said != blames_lock or (blames_lock and "tiny" not in r.stderr):
            faults.append("%s: exit %d, said %r" % (case, r.returncode, r.stderr))
        if "lists" in case and took < 2:  # the deadline is kept in whole seconds
            faults.append("%s: gave up after %.1f s without waiting" % (case, took))

elif part == "make":
    # `make test` checks the packages once, not again in each half; `make play` once too.
    # As typed in a terminal: not with the flags and variables of a make this test runs under.
    env = {k: v for k, v in os.environ.items() if k not in ("MAKEFLAGS", "MFLAGS", "MAKELEVEL", "DEPS_CHECKED")}
    for target in ("test", "play"):
        r = subprocess.run(["make", "-n", "-C", source, target], env=env, capture_output=True, text=True, timeout=120)
        n = r.stdout.count("tools/deps.sh")
        if n != 1:
            faults.append("make %s runs tools/deps.sh %d times:\n%s" % (target, n, r.stdout))

else:
    sys.exit("unknown part " + part)

for f in faults:
    print("FAIL:", f)
print("%s: %s" % (part, "FAILED" if faults else "passed"))
sys.exit(1 if faults else 0)
