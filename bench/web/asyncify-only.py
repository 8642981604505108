#!/usr/bin/env python3
# SPDX-FileCopyrightText: The Dreb Game developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""The functions seen on the stacks Asyncify put aside, gathered from the browser tests'
consoles of a program built with DREB_WEB_ASYNCIFY_STACKS=ON (bench/web/asyncify-stacks.js
writes each stack once), written into the part of tools/web/asyncify-only.txt below its
"@seen" line; the part above it, kept by hand, stays as it is.

Usage: asyncify-only.py LIST CONSOLE_LOG...   (e.g. build/web/e2e/chromium/*/console*.log)
       asyncify-only.py --check LIST CONSOLE_LOG...   (only tells the names seen that the
       list does not cover; fails if there are any)"""
import re
import sys

MARK = '# @seen'


def seen_names(logs):
    names = set()
    stacks = 0
    for log in logs:
        with open(log, encoding='utf-8', errors='replace') as f:
            for line in f:
                at = line.find('asyncify-stack: ')
                if at < 0:
                    continue
                stacks += 1
                for name in line[at + len('asyncify-stack: '):].strip().split(' | '):
                    if name:
                        names.add(name)
    return names, stacks


def matches(name, pattern):
    # As binaryen matches a listed name: '*' stands for anything, every other character for itself.
    return re.fullmatch('.*'.join(map(re.escape, pattern.split('*'))), name) is not None


def listed(name):
    # emscripten reads a '.' in a listed name as a space (and '#' as '&', '?' as ','): a name
    # holding one is matched through a wildcard instead.
    return re.sub(r'[.#?]', '*', name)


def main(argv):
    check = argv[:1] == ['--check']
    if check:
        argv = argv[1:]
    if len(argv) < 2:
        print(__doc__, file=sys.stderr)
        return 2
    path, logs = argv[0], argv[1:]
    names, stacks = seen_names(logs)
    if not stacks:
        print(f'asyncify-only.py: no stack in {", ".join(logs)} (a program built with DREB_WEB_ASYNCIFY_STACKS?)',
              file=sys.stderr)
        return 1
    with open(path, encoding='utf-8') as f:
        text = f.read()
    head, mark, _ = text.partition(MARK)
    if not mark:
        print(f'asyncify-only.py: {path} has no "{MARK}" line', file=sys.stderr)
        return 1
    if check:
        patterns = [l for l in text.splitlines() if l and not l.startswith('#')]
        missing = sorted(n for n in names if not any(matches(n, p) for p in patterns))
        for name in missing:
            print(f'not listed: {name}')
        print(f'asyncify-only.py: {len(names)} functions on {stacks} stacks, {len(missing)} not listed')
        return 1 if missing else 0
    hand = [l for l in head.splitlines() if l and not l.startswith('#')]
    seen = sorted(listed(n) for n in names if not any(matches(n, p) for p in hand))
    with open(path, 'w', encoding='utf-8') as f:
        f.write(head + MARK + ' (bench/web/asyncify-only.py writes what follows)\n' + ''.join(n + '\n' for n in seen))
    print(f'asyncify-only.py: {len(names)} functions on {stacks} stacks; {len(seen)} listed by name below {MARK}')
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
