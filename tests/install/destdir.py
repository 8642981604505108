# SPDX-FileCopyrightText: The Dreb Game developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""A fresh install of the build into a DESTDIR of its own, with /usr as the prefix."""
import os
import shutil
import subprocess


def install(build, out, name):
    """Installs `build` into out/name, emptied first; returns the DESTDIR."""
    dest = os.path.join(out, name)
    shutil.rmtree(dest, ignore_errors=True)
    subprocess.run(["cmake", "--install", build, "--prefix", "/usr"], check=True, stdout=subprocess.DEVNULL,
                   env=dict(os.environ, DESTDIR=dest))
    return dest
