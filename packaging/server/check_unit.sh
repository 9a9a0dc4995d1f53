#!/bin/sh
# SPDX-License-Identifier: MIT
# Checks the score server's systemd unit: systemd-analyze verify passes (against the built
# program and manual page), the hardening is all there, and the offline security review rates it
# well.   check_unit.sh UNIT_FILE SERVER_PROGRAM MAN_PAGE.gz
set -eu
unit=$1 program=$2 man=$3
fail() { echo "FAIL: $*" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The unit as installed names /usr/bin; here it names the program just built.
mkdir -p "$work/man/man8"
cp "$man" "$work/man/man8/"
sed "s|^ExecStart=[^ ]*|ExecStart=$program|" "$unit" >"$work/tronkel-server.service"
out=$(MANPATH="$work/man" systemd-analyze verify "$work/tronkel-server.service" 2>&1) ||
  fail "systemd-analyze verify: $out"
[ -z "$out" ] || fail "systemd-analyze verify warns: $out"

for setting in "ProtectSystem=strict" "PrivateTmp=yes" "NoNewPrivileges=yes" \
  "ReadWritePaths=/var/lib/tronkel-server" "User=tronkel-server" \
  "ExecStart=/.*/tronkel-server --settings /etc/tronkel-server/settings.json"; do
  grep -qx "$setting" "$unit" || fail "the unit lacks $setting"
done
# Nothing else may be written: the database folder is the only ReadWritePaths.
[ "$(grep -c '^ReadWritePaths=' "$unit")" = 1 ] || fail "the unit writes more than the database"

exposure=$(systemd-analyze security --offline=yes --no-pager "$work/tronkel-server.service" 2>/dev/null |
  sed -n 's/.*Overall exposure level for .*: \([0-9.]*\).*/\1/p')
[ -n "$exposure" ] || fail "systemd-analyze security gave no exposure level"
awk -v e="$exposure" 'BEGIN { exit !(e < 2.0) }' || fail "exposure level $exposure is not below 2.0"
echo "unit verified; exposure level $exposure"
