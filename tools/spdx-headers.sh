#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Dreb Game developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Puts the copyright and licence lines at the top of every source file that has none yet, in the
# file's own comment style (after a #! line). Files whose bytes matter and cannot carry a
# comment are covered by .reuse/dep5 instead and left alone. Safe to run again: a file that
# already names its licence is not touched. Afterwards `reuse lint` passes.
# Usage: tools/spdx-headers.sh   (from anywhere in the work tree)
set -euo pipefail
cd "$(git -C "$(dirname "$0")" rev-parse --show-toplevel)"

# Spelt in two parts so that reuse does not take these lines for this file's own tags.
SPDX=SPDX
COPYRIGHT="$SPDX-FileCopyrightText: The Dreb Game developers"
LICENSE_TAG="$SPDX-License-Identifier:"
LICENSE="$LICENSE_TAG GPL-3.0-or-later"

# The globs of .reuse/dep5's Files: fields (a * there matches across folders, as in bash's [[ ]]).
mapfile -t dep5_globs < <(sed -n 's/^Files: *//p' .reuse/dep5 | tr ' ' '\n' | sed '/^$/d')
in_dep5() {
  local g
  for g in "${dep5_globs[@]}"; do
    # shellcheck disable=SC2053  # the glob is meant to match
    [[ $1 == $g ]] && return 0
  done
  return 1
}

# The comment style of a file: hash (#), slash (//), roff (.\") or html (<!-- -->), or nothing.
style_of() {
  case "$1" in
    *.cpp | *.h | *.cc | *.hpp | *.c) echo slash ;;
    *.py | *.sh | *.cmake | */CMakeLists.txt | CMakeLists.txt | Makefile | */Makefile | *.supp | *.dict | \
      .gitignore | */.gitignore | *.desktop | tools/*.txt | data/lintian-overrides) echo hash ;;
    *.[1-8]) echo roff ;;
    *.md) echo html ;;
    *) if [ "$(head -c 2 "$1")" = "#!" ]; then echo hash; fi ;;
  esac
}

header() {
  case "$1" in
    slash) printf '// %s\n// %s\n\n' "$COPYRIGHT" "$LICENSE" ;;
    hash) printf '# %s\n# %s\n\n' "$COPYRIGHT" "$LICENSE" ;;
    # No blank line in roff: it would print one.
    roff) printf '.\\" %s\n.\\" %s\n' "$COPYRIGHT" "$LICENSE" ;;
    html) printf '<!--\n%s\n%s\n-->\n\n' "$COPYRIGHT" "$LICENSE" ;;
  esac
}

added=0
unknown=()
while IFS= read -r -d '' f; do
  case "$f" in
    LICENSE | LICENSES/* | .reuse/*) continue ;;
  esac
  [ -f "$f" ] && [ ! -L "$f" ] || continue
  in_dep5 "$f" && continue
  head -n 20 "$f" | grep -qF "$LICENSE_TAG" && continue
  style=$(style_of "$f")
  if [ -z "$style" ]; then
    unknown+=("$f")
    continue
  fi
  tmp=$(mktemp)
  if [ "$(head -c 2 "$f")" = "#!" ]; then
    { head -n 1 "$f"; header "$style"; tail -n +2 "$f"; } >"$tmp"
  else
    { header "$style"; cat "$f"; } >"$tmp"
  fi
  cat "$tmp" >"$f" # keeps the file's mode
  rm -f "$tmp"
  added=$((added + 1))
done < <(git ls-files -z --cached --others --exclude-standard)

echo "spdx-headers: added to $added files"
if [ ${#unknown[@]} -gt 0 ]; then
  echo "spdx-headers: no comment style known for these; add them to .reuse/dep5 or to this script:" >&2
  printf '  %s\n' "${unknown[@]}" >&2
  exit 1
fi
