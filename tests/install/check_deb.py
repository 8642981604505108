# SPDX-FileCopyrightText: The Dreb Game developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""The package as it ships (tools/build-package.sh) holds the installed tree under /usr, names
its maintainer from DREB_PACKAGE_MAINTAINER, and installs into and is removed from a throwaway
dpkg root."""
import os
import shutil
import subprocess
import sys
import tempfile

import installed

build, source, out, pkgdir, maintainer = sys.argv[1:6]
debs = [f for f in os.listdir(pkgdir) if f.endswith(".deb")]
assert len(debs) == 1, debs
deb = os.path.join(pkgdir, debs[0])

fields = subprocess.run(["dpkg-deb", "-f", deb, "Package", "Section", "Depends", "Maintainer"], check=True,
                        capture_output=True, text=True).stdout
assert "Package: dreb-game" in fields and "Section: games" in fields, fields
assert "libqt6widgets6" in fields and "qt6-qpa-plugins" in fields, fields
assert "Maintainer: %s\n" % maintainer in fields, fields
# Nothing a distribution would have to take out: no web address that nobody checked.
control = subprocess.run(["dpkg-deb", "-f", deb], check=True, capture_output=True, text=True).stdout
for field in ("Homepage", "Vcs-Browser", "Vcs-Git"):
    assert "\n%s:" % field not in "\n" + control, control

faults = []
root = tempfile.mkdtemp(prefix="dreb-dpkg-root-")
admin = os.path.join(root, "var/lib/dpkg")
for d in ("info", "updates", "triggers"):
    os.makedirs(os.path.join(admin, d))
open(os.path.join(admin, "status"), "w").close()
# The empty root has none of the libraries the package depends on; the host has them.
dpkg = ["dpkg", "--root=" + root, "--force-depends", "--force-script-chrootless"]
if os.geteuid() != 0:
    dpkg.append("--force-not-root")
subprocess.run(dpkg + ["-i", deb], check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
faults += installed.check_tree(os.path.join(root, "usr"), source)
subprocess.run(dpkg + ["-r", "dreb-game"], check=True, stdout=subprocess.DEVNULL)
left = installed.files_under(os.path.join(root, "usr")) if os.path.isdir(os.path.join(root, "usr")) else set()
if left:
    faults.append("left after removal: %s" % sorted(left))
shutil.rmtree(root)

for f in faults:
    print("FAIL:", f)
print("%d passed, %d failed" % (0 if faults else 1, 1 if faults else 0))
sys.exit(1 if faults else 0)
