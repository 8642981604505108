#!/bin/sh
# SPDX-FileCopyrightText: The Dreb Game developers
# SPDX-License-Identifier: GPL-3.0-or-later

# lintian on the package as it ships: no error and no warning. The informational tags and the
# overrides (each with its reason, in data/lintian-overrides) are shown, not failed on.
set -eu
deb=$(ls "$1"/*.deb)
exec lintian --fail-on error,warning --display-info --show-overrides "$deb"
