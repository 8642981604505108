#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Dreb Game developers
# SPDX-License-Identifier: GPL-3.0-or-later

# A Wine prefix that wineboot made and nothing ever ran in, kept in DIR and made again when
# Wine changes. The Windows end-to-end test and the bench copy it for each run: a copy takes
# seconds, a new prefix minutes. Prints the prefix's path.
# Usage: pristine-prefix.sh DIR
set -euo pipefail
template=$1
wine_version=$(wine --version)
if [ "$(cat "$template/.dreb-wine" 2>/dev/null)" != "$wine_version" ]; then
  echo "pristine-prefix: making a Wine prefix ($wine_version) in $template" >&2
  rm -rf "$template"
  WINEPREFIX=$template WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d" \
    wineboot -i >/dev/null 2>&1 || true
  WINEPREFIX=$template wineserver -w
  [ -f "$template/system.reg" ] || { echo "pristine-prefix: Wine could not make a prefix" >&2; exit 1; }
  echo "$wine_version" >"$template/.dreb-wine"
fi
echo "$template"
