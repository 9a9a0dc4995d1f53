#!/bin/sh
# SPDX-License-Identifier: MIT
# Headless play as fast as it goes: an hour of game time (216,000 frames) of play, death and play
# again, about 570 runs, timed as whole processes by farm-bench. The score server is a loopback
# port where nothing listens, so every request fails at once and the figure is the game's own;
# HEADLESS_SETTINGS names another settings file (an empty value: the built-in server).
#   bench/headless_play.sh BUILD/tronkel [RUNS] [--vs OTHER/tronkel]
set -eu
game=${1:?usage: bench/headless_play.sh BUILD/tronkel [RUNS] [--vs OTHER/tronkel]}
runs=${2:-7}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The player taps play, holds the finger where the enemies come, and every 300 frames lifts it,
# taps "No" of the rating question and "Volver a jugar" (nothing there during a run), and holds
# it again.
awk 'BEGIN {
  print "62 dialog Ana"; print "70 tapon play"; print "100 down 1700 540"
  for (f = 600; f + 8 <= 216000; f += 300) {
    print f " up"; print f + 1 " tap 740 760"; print f + 4 " tap 1440 800"; print f + 8 " down 1700 540"
  }
}' >"$work/play.txt"
settings=${HEADLESS_SETTINGS-"$work/loopback.json"}
printf '{"server_url": "https://127.0.0.1:9/"}\n' >"$work/loopback.json"
args="--headless --frames 216000 --input $work/play.txt --seed 7"
[ -n "$settings" ] && args="$args --settings $settings"
if [ "${3:-}" = "--vs" ]; then
  # shellcheck disable=SC2086
  farm-bench -n "$runs" --timeout 600 --vs "${4:?--vs needs a program} $args" -- "$game" $args
else
  # shellcheck disable=SC2086
  farm-bench -n "$runs" --timeout 600 -- "$game" $args
fi
echo "real time: 3600 s of play; divide by the median wall seconds for the factor"
