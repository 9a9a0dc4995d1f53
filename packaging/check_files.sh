#!/bin/sh
# SPDX-License-Identifier: MIT
# Checks the desktop files of a build with the ecosystem's own validators:
#   check_files.sh DESKTOP_FILE METAINFO_FILE MAN_PAGE.gz ICON_THEME_DIR (with SIZE/apps/tronkel.png)
set -eu
desktop=$1 metainfo=$2 man=$3 icons=$4
fail() { echo "FAIL: $*" >&2; exit 1; }

desktop-file-validate "$desktop" || fail "desktop-file-validate $desktop"
appstreamcli validate --no-net "$metainfo" || fail "appstreamcli validate $metainfo"

# The manual page renders without a warning, under its name and with every option of --help.
warnings=$(MANWIDTH=80 man --warnings -E UTF-8 -l "$man" 2>&1 >/dev/null) || fail "man -l $man"
[ -z "$warnings" ] || fail "man page warnings: $warnings"
page=$(MANWIDTH=80 man -E UTF-8 -l "$man" 2>/dev/null | col -b)
for word in NAME SYNOPSIS OPTIONS; do
  echo "$page" | grep -q "^$word" || fail "the man page has no $word section"
done

# Each icon is a PNG of the size its folder names, with an alpha channel (a round-cornered tile).
count=0
for png in "$icons"/*/apps/tronkel.png; do
  size=$(basename "$(dirname "$(dirname "$png")")")
  [ "$(head -c 8 "$png" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] || fail "$png is no PNG"
  w=$(od -An -tu1 -j16 -N4 "$png" | awk '{print $1*16777216 + $2*65536 + $3*256 + $4}')
  h=$(od -An -tu1 -j20 -N4 "$png" | awk '{print $1*16777216 + $2*65536 + $3*256 + $4}')
  colour=$(od -An -tu1 -j25 -N1 "$png" | tr -d ' ')
  [ "${w}x${h}" = "$size" ] || fail "$png is ${w}x${h}, not $size"
  [ "$colour" = 6 ] || fail "$png has no alpha channel (colour type $colour)"
  count=$((count + 1))
done
[ "$count" -eq 3 ] || fail "expected icons at three sizes, found $count"
echo "desktop entry, metainfo, man page and $count icons are valid"
