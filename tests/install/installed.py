# SPDX-FileCopyrightText: The Dreb Game developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""What an install of the game lays down, relative to its prefix, and checks of such a tree."""
import gzip
import os
import struct
import xml.etree.ElementTree as ET

APP_ID = "jp.drebkobo.DrebGame"
ICON_SIZES = (16, 24, 32, 48, 64, 128, 256)
ICONS = ("dreb-game", "dreb-game-rules")

EXPECTED = {
    "games/dreb-game",
    "libexec/dreb-game/dreb-game",
    "share/dreb-game/Dreb-HLP.TXT",
    "share/applications/%s.desktop" % APP_ID,
    "share/metainfo/%s.metainfo.xml" % APP_ID,
    "share/man/man6/dreb-game.6.gz",
    "share/doc/dreb-game/copyright",
    "share/doc/dreb-game/changelog.gz",
    "share/lintian/overrides/dreb-game",
}
EXPECTED |= {"share/icons/hicolor/%dx%d/apps/%s.png" % (s, s, n) for s in ICON_SIZES for n in ICONS}
EXPECTED |= {"share/icons/hicolor/scalable/apps/%s.svg" % n for n in ICONS}


def files_under(root):
    found = set()
    for d, _, names in os.walk(root):
        for n in names:
            found.add(os.path.relpath(os.path.join(d, n), root))
    return found


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    assert head[:8] == b"\x89PNG\r\n\x1a\n", "%s is not a PNG" % path
    return struct.unpack(">II", head[16:24])


def desktop_entry(path):
    entry = {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            if "=" in line and not line.startswith("#"):
                k, v = line.rstrip("\n").split("=", 1)
                entry[k] = v
    return entry


def check_tree(prefix, source_dir):
    """Every expected file in place under `prefix`, nothing else, and each one usable.
    Returns a list of faults."""
    faults = []
    found = files_under(prefix)
    for f in sorted(EXPECTED - found):
        faults.append("missing: " + f)
    for f in sorted(found - EXPECTED):
        faults.append("unexpected: " + f)
    if faults:
        return faults

    p = lambda rel: os.path.join(prefix, rel)  # noqa: E731
    for exe in ("games/dreb-game", "libexec/dreb-game/dreb-game"):
        if not os.access(p(exe), os.X_OK):
            faults.append("not executable: " + exe)
    with open(p("games/dreb-game"), encoding="utf-8") as f:
        if not f.readline().startswith("#!/bin/sh"):
            faults.append("the launcher is not a shell script")
    with open(p("share/dreb-game/Dreb-HLP.TXT"), "rb") as a, \
            open(os.path.join(source_dir, "data/Dreb-HLP.TXT"), "rb") as b:
        if a.read() != b.read():
            faults.append("the installed rules text differs from data/Dreb-HLP.TXT")
    for s in ICON_SIZES:
        for n in ICONS:
            rel = "share/icons/hicolor/%dx%d/apps/%s.png" % (s, s, n)
            if png_size(p(rel)) != (s, s):
                faults.append("%s is %dx%d" % ((rel,) + png_size(p(rel))))
    for n in ICONS:
        svg = ET.parse(p("share/icons/hicolor/scalable/apps/%s.svg" % n)).getroot()
        if svg.tag != "{http://www.w3.org/2000/svg}svg" or not svg.get("viewBox"):
            faults.append("%s.svg is not a scalable SVG" % n)
    with gzip.open(p("share/man/man6/dreb-game.6.gz"), "rt", encoding="utf-8") as f:
        heading = next((line for line in f if not line.startswith('.\\"')), "")
        if not heading.startswith(".TH DREB-GAME 6 "):
            faults.append("the man page is not dreb-game(6)")
    with gzip.open(p("share/doc/dreb-game/changelog.gz"), "rt", encoding="utf-8") as f:
        if not f.readline().startswith("dreb-game ("):
            faults.append("the changelog is not the package's")
    with open(p("share/doc/dreb-game/copyright"), encoding="utf-8") as f:
        if not f.readline().startswith("Format: "):
            faults.append("the copyright file is not machine-readable")

    # The pieces must point at each other: the menu entry at the launcher and an icon, the
    # metainfo at the menu entry.
    entry = desktop_entry(p("share/applications/%s.desktop" % APP_ID))
    if entry.get("Exec", "").split()[0:1] != ["dreb-game"]:
        faults.append("Exec= does not run dreb-game: %r" % entry.get("Exec"))
    if entry.get("Icon") != "dreb-game":
        faults.append("Icon= is %r" % entry.get("Icon"))
    for key in ("Name[ja]", "Comment[ja]"):
        if not entry.get(key):
            faults.append("the desktop entry has no " + key)
    meta = ET.parse(p("share/metainfo/%s.metainfo.xml" % APP_ID)).getroot()
    if meta.findtext("id") != APP_ID or meta.findtext("launchable") != APP_ID + ".desktop":
        faults.append("the metainfo's id or launchable does not match the desktop entry")
    return faults
