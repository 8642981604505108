# SPDX-FileCopyrightText: The Dreb Game developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""The package depends on exactly the fonts the game draws with: every family Qt picks for a
Windows font the layout names comes from a font package in Depends, each font package there
gives at least one of them, and none is offered with an alternative (another font would be
accepted by apt and then clip the captions)."""
import os
import subprocess
import sys

stand_ins_program, pkgdir = sys.argv[1:3]
deb = next(os.path.join(pkgdir, f) for f in os.listdir(pkgdir) if f.endswith(".deb"))
depends = subprocess.run(["dpkg-deb", "-f", deb, "Depends"], check=True, capture_output=True,
                         text=True).stdout.strip()

faults = []
font_packages = []
for group in depends.split(","):
    choices = [c.strip().split()[0] for c in group.split("|")]
    fonts = [c for c in choices if c.startswith("fonts-")]
    if fonts and len(choices) > 1:
        faults.append("a font is offered with alternatives: %s" % group.strip())
    font_packages += fonts

families_of = {}
for pkg in font_packages:
    listed = subprocess.run(["dpkg", "-L", pkg], capture_output=True, text=True)
    if listed.returncode != 0:
        faults.append("%s is not installed here (tools/debian-packages.txt)" % pkg)
        continue
    families = set()
    for path in listed.stdout.split():
        if path.endswith((".ttf", ".otf", ".ttc")):
            out = subprocess.run(["fc-scan", "--format", "%{family}\n", path], check=True,
                                 capture_output=True, text=True).stdout
            for line in out.splitlines():
                families.update(name.strip() for name in line.split(","))
    families_of[pkg] = families

env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
out = subprocess.run([stand_ins_program], check=True, capture_output=True, text=True, env=env).stdout
drawn = dict(line.split("\t") for line in out.splitlines())
print("drawn with:", drawn)
print("font packages in Depends:", {p: sorted(f) for p, f in families_of.items()})
used = set()
for windows_name, family in drawn.items():
    givers = [p for p, f in families_of.items() if family in f]
    if not givers:
        faults.append("%s is drawn with %s, which no font package in Depends gives" % (windows_name, family))
    used.update(givers)
for pkg in sorted(set(families_of) - used):
    faults.append("%s is in Depends but the game draws nothing with it" % pkg)

for f in faults:
    print("FAIL:", f)
sys.exit(1 if faults else 0)
