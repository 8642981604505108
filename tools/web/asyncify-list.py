#!/usr/bin/env python3
# SPDX-FileCopyrightText: The Dreb Game developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""Asyncify's list of the functions it instruments (emscripten's ASYNCIFY_ONLY), written to OUT
just before the game's link: the names and patterns of LIST (tools/web/asyncify-only.txt), and
every function the game's own objects define (llvm-nm), since any of them may be on the stack
of a wait, whichever way the player goes.

The game's functions are listed by the namespace or class they are in (ui::*, Form1::*), not
one by one: the list goes to wasm-opt as a single argument, which the system caps at 128 kB.

Usage: asyncify-list.py NM OUT LIST OBJECT_OR_ARCHIVE..."""
import re
import subprocess
import sys


CLOSER = {'(': ')', '<': '>', '[': ']', '{': '}'}


def entry(name):
    """name as binaryen can read it. emscripten reads '.', '#' and '?' in a listed name as other
    characters, and binaryen splits its list at commas, and then rejects an item whose brackets
    do not pair up ("operator<", a pattern "ui::f(*"): each such character is matched through a
    wildcard instead, and a pattern's open brackets are closed after it."""
    chars = list(re.sub(r'[.#?,]', '*', name))
    opened = []
    for i, c in enumerate(chars):
        if c in CLOSER:
            opened.append(i)
        elif c in CLOSER.values():
            if opened and CLOSER[chars[opened[-1]]] == c:
                opened.pop()
            else:
                chars[i] = '*'
    if opened and chars[-1] == '*':
        chars += [CLOSER[chars[i]] for i in reversed(opened)] + ['*']
    else:
        for i in opened:
            chars[i] = '*'
    return ''.join(chars)


# Scopes that are not the game's: the C++ library's, Qt's, the compiler's.
FOREIGN = re.compile(r'^(?:std|Q|q|_|operator)')


def scope(name):
    """The pattern for the scope a function of the game's is in, if it is the game's own:
    "ui::Form::open(QWidget*)" gives "ui::*", "ReadScoreFile()" gives "ReadScoreFile(*"."""
    anonymous = '(anonymous namespace)::'
    thunk = re.match(r'^(?:non-virtual |virtual )?thunk to ', name)
    prefix = thunk.group(0) if thunk else ''
    rest = name[len(prefix):]
    if rest.startswith(anonymous):
        prefix += anonymous
        rest = rest[len(anonymous):]
    m = re.match(r'^([^\W\d]\w*)(::|\()', rest)
    if not m or FOREIGN.match(m.group(1)):
        return []
    return [entry(prefix + m.group(1) + m.group(2) + '*')]


def main(argv):
    if len(argv) < 3:
        print(__doc__, file=sys.stderr)
        return 2
    nm, out, listed, objects = argv[0], argv[1], argv[2], argv[3:]
    with open(listed, encoding='utf-8') as f:
        names = [entry(l.rstrip('\n')) for l in f if l.strip() and not l.startswith('#')]
    # The game's own functions: its code (T, t), not the inline functions of Qt's and the C++
    # library's headers it instantiates (W).
    symbols = subprocess.run([nm, '-C', '--defined-only', *objects], check=True, capture_output=True,
                             text=True).stdout
    for line in symbols.splitlines():
        parts = line.split(' ', 2)
        if len(parts) == 3 and parts[1] in ('T', 't'):
            names.extend(scope(parts[2]))
    unique = list(dict.fromkeys(names))
    with open(out, 'w', encoding='utf-8') as f:
        f.write(''.join(n + '\n' for n in unique))
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
