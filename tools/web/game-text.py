#!/usr/bin/env python3
# SPDX-FileCopyrightText: The Dreb Game developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""Every character the game itself can show: all its sources' text (UTF-8), the rules text
(code page 932), printable ASCII, the Japanese punctuation, both kana and the full-width and
half-width forms. The browser build packs its fonts cut down to these; a name typed in other
kanji waits for the whole font, which the page fetches later.

Usage: game-text.py OUT RULES_TEXT SOURCE_DIR..."""
import pathlib
import sys

RANGES = [(0x20, 0x7E), (0xA0, 0xFF), (0x2010, 0x2027), (0x2030, 0x203B), (0x2190, 0x2193),
          (0x3000, 0x303F), (0x3040, 0x309F), (0x30A0, 0x30FF), (0xFF00, 0xFFEF)]
SOURCES = {'.cpp', '.h'}


def main():
    out, rules, *folders = sys.argv[1:]
    chars = {chr(c) for lo, hi in RANGES for c in range(lo, hi + 1)}
    chars.update(pathlib.Path(rules).read_bytes().decode('cp932', errors='replace'))
    for folder in folders:
        for f in sorted(pathlib.Path(folder).rglob('*')):
            if f.suffix in SOURCES:
                chars.update(f.read_text(encoding='utf-8'))
    text = ''.join(sorted(c for c in chars if c.isprintable() and c != '\ufffd'))
    pathlib.Path(out).write_text(text + '\n', encoding='utf-8')


if __name__ == '__main__':
    main()
