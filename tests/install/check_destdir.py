# SPDX-FileCopyrightText: The Dreb Game developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""`cmake --install` into a DESTDIR puts every file in its place under the prefix."""
import os
import shutil
import subprocess
import sys

import installed

build, source, out = sys.argv[1:4]
dest = os.path.join(out, "destdir")
shutil.rmtree(dest, ignore_errors=True)
subprocess.run(["cmake", "--install", build, "--prefix", "/usr"], check=True, stdout=subprocess.DEVNULL,
               env=dict(os.environ, DESTDIR=dest))
faults = installed.check_tree(os.path.join(dest, "usr"), source)
for f in faults:
    print("FAIL:", f)
print("%d passed, %d failed" % (0 if faults else 1, 1 if faults else 0))
sys.exit(1 if faults else 0)
