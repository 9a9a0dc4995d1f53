#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The game's window under Xvfb (llvmpipe) beside bench/bare_window, SDL alone with the same
# window, renderer and frame pacing, runs interleaved in one call:
#   - warm start to the first presented frame, with a sound device (SDL's dummy driver, which
#     answers at once) and without one (no driver finds a device);
#   - a minute of busy play: 8 rounds of play, death, the offer, play again, driven with
#     xdotool like a player's mouse, against a minute of the bare program: frame intervals
#     (p99, max, how many over 20 and 33 ms), frames whose own work took over 20 ms, and the
#     resident memory sampled about 4 times a second (median, peak), the game's from its first
#     frame of play, the bare program's after its first second (and both after 2 s for memory).
# Each figure is given as min / median / max over the runs, and as the ratio to the bare program.
#
#   bench/window_frames.sh [BUILD_DIR]   (default build-release, built when missing)
#   TRONKEL_BENCH_RUNS=3                 runs of each case
#   TRONKEL_BENCH_GAMES="PATH…"          the tronkels to measure, each beside the bare program in
#                                        every run (an older build against this one)
#   TRONKEL_BENCH_DISPLAY=:31            the X display of its own
#   TRONKEL_BENCH_KEEP=DIR               keeps the frame logs and samples there
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/deps.sh
tronkel_install_deps xvfb xdotool python3
build=${1:-build-release}
runs=${TRONKEL_BENCH_RUNS:-3}
display=${TRONKEL_BENCH_DISPLAY:-:31}
if [ ! -x "$build/tronkel" ] || [ ! -x "$build/bench/bare_window" ]; then
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DTRONKEL_WEB_TEST=OFF >/dev/null
  cmake --build "$build" -j"${TRONKEL_JOBS:-4}" --target tronkel bare_window
fi
games=()
for g in ${TRONKEL_BENCH_GAMES:-$build/tronkel}; do games+=("$(realpath "$g")"); done
game=${games[0]}
bare=$(realpath "$build/bench/bare_window")

work=$(mktemp -d)
xvfb_pid=
cleanup() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  if [ -n "${TRONKEL_BENCH_KEEP:-}" ]; then
    mkdir -p "$TRONKEL_BENCH_KEEP" && cp -r "$work"/. "$TRONKEL_BENCH_KEEP"/
  fi
  rm -rf "$work"
}
trap cleanup EXIT
Xvfb "$display" -screen 0 1280x720x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
export DISPLAY=$display
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
export XDG_CACHE_HOME=$work/cache XDG_CONFIG_HOME=$work/config LIBGL_ALWAYS_SOFTWARE=1
mkdir -p "$work/data"
# A player who has a name already, so that no dialog waits at the start.
printf '62 dialog Ana\n' >"$work/name.txt"
SDL_AUDIODRIVER=dummy "$game" --headless --frames 80 --data-dir "$work/data" \
  --input "$work/name.txt" >/dev/null

# Starts PROGRAM ARGS… with a frame log and waits for its first frame (10 s at most); prints the
# program's pid. The start time is taken in this shell just before the program replaces it.
launch() {
  local log=$1 t0=$2
  shift 2
  rm -f "$log"
  (
    echo "$EPOCHREALTIME" >"$t0"
    TRONKEL_FRAME_LOG=$log exec "$@" >/dev/null 2>&1
  ) &
  local pid=$!
  for _ in $(seq 1000); do
    [ -s "$log" ] && break
    sleep 0.01
  done
  echo "$pid"
}
# Closes the program as a window manager would (SDL turns the signal into a quit) and waits
# until it is gone, so that the next one finds the data folder free.
stop() {
  kill "$1" 2>/dev/null || true
  for _ in $(seq 500); do
    kill -0 "$1" 2>/dev/null || return 0
    sleep 0.02
  done
  kill -9 "$1" 2>/dev/null || true
}

# Warm start: the pictures of the first screen kept on disk by a start before. Each build keeps
# them in a cache folder of its own (a build removes the pictures of other builds it finds).
for n in $(seq ${#games[@]}); do
  pid=$(XDG_CACHE_HOME=$work/cache-$n launch "$work/warm.log" "$work/warm.t0" "${games[$((n - 1))]}" \
    --window --data-dir "$work/data")
  sleep 3
  stop "$pid"
done
whos="bare $(seq -s ' ' 1 ${#games[@]})"
: >"$work/starts"
for i in $(seq "$runs"); do
  for sound in dummy none; do
    for who in $whos; do
      if [ "$sound" = dummy ]; then export SDL_AUDIODRIVER=dummy; else unset SDL_AUDIODRIVER; fi
      if [ $who != bare ]; then
        pid=$(XDG_CACHE_HOME=$work/cache-$who launch "$work/s.log" "$work/s.t0" \
          "${games[$((who - 1))]}" --window --data-dir "$work/data")
      else
        pid=$(launch "$work/s.log" "$work/s.t0" "$bare" 5)
      fi
      sleep 0.3
      stop "$pid"
      echo "$who $sound $(cat "$work/s.t0") $(head -1 "$work/s.log" 2>/dev/null)" >>"$work/starts"
    done
  done
done
export SDL_AUDIODRIVER=dummy

# Clicks, presses and drags in the layout's units (the 1280x720 window shows it at 2/3).
at() { xdotool mousemove --window "$wid" "$(($1 * 2 / 3))" "$(($2 * 2 / 3))"; }
tap() {
  at "$1" "$2"
  xdotool click 1
}
play_minute() {
  wid=$(xdotool search --sync --name '^Tronkel$' | head -1)
  sleep 1.5
  tap 1175 850 # JUGAR
  sleep 1
  for _ in $(seq 8); do
    at 400 540
    xdotool mousedown 1 # the instructions go, the run starts
    sleep 0.1
    at 1000 540
    sleep 0.1
    at 1700 540 # into the enemies' way
    sleep 2.6
    xdotool mouseup 1
    sleep 0.9
    tap 660 340 # the extra life's offer: no
    sleep 0.9
    tap 740 760 # a question to rate the game: no
    sleep 0.4
    tap 1440 800 # play again
    sleep 0.9
  done
}
sample_memory() {
  local pid=$1 out=$2
  : >"$out"
  while kill -0 "$pid" 2>/dev/null; do
    awk '/^VmRSS/ {print $2}' "/proc/$pid/status" >>"$out" 2>/dev/null || true
    sleep 0.25
  done
}
for i in $(seq "$runs"); do
  for who in $whos; do
    if [ $who != bare ]; then
      pid=$(XDG_CACHE_HOME=$work/cache-$who launch "$work/play-$who-$i.log" "$work/t0" \
        "${games[$((who - 1))]}" --window --data-dir "$work/data")
      sample_memory "$pid" "$work/mem-$who-$i" &
      sampler=$!
      play_minute
    else
      pid=$(launch "$work/play-$who-$i.log" "$work/t0" "$bare" 60)
      sample_memory "$pid" "$work/mem-$who-$i" &
      sampler=$!
      sleep 58
    fi
    stop "$pid"
    wait "$sampler" 2>/dev/null || true
  done
done

python3 - "$work" "$runs" "${games[@]}" <<'EOF'
import statistics, sys
work, runs, games = sys.argv[1], int(sys.argv[2]), sys.argv[3:]
def mmm(xs):
    xs = sorted(xs)
    return f"{xs[0]:.1f} / {statistics.median(xs):.1f} / {xs[-1]:.1f}"
def ratio(a, b):
    return mmm([x / y for x, y in zip(a, b)]) if all(b) else "-"
starts = {}
for line in open(f"{work}/starts"):
    parts = line.split()
    if len(parts) < 4:
        continue
    who, sound, t0, first = parts[0], parts[1], float(parts[2]), int(parts[3])
    starts.setdefault((who, sound), []).append((first / 1e9 - t0) * 1000)
for n, path in enumerate(games, 1):
    print(f"game {n}: {path}")
print("start to the first presented frame, ms (min / median / max)")
for sound, name in (("dummy", "a sound device answers"), ("none", "no sound device")):
    b = starts.get(("bare", sound), [])
    for n in range(1, len(games) + 1):
        g = starts.get((str(n), sound), [])
        if g and b:
            print(f"  {name:24} game {n} {mmm(g)}   bare {mmm(b)}   ratio {ratio(g, b)}")
def frames(path):
    rows = [l.split() for l in open(path) if l.strip()]
    # The game from its first frame of play (JUGAR), the bare program after its first second.
    start = next((i for i, r in enumerate(rows) if len(r) > 2 and r[2] == "rm_juego"), 60)
    rows = [(int(r[0]), int(r[1])) for r in rows[start:]]
    t = [r[0] / 1e6 for r in rows]
    gaps = [b - a for a, b in zip(t, t[1:])]
    own = [r[1] / 1000 for r in rows]
    return gaps, own
print("a minute of busy play (game) against a minute of the bare program")
stats = {}
for who in ["bare"] + [str(n) for n in range(1, len(games) + 1)]:
    for i in range(1, runs + 1):
        gaps, own = frames(f"{work}/play-{who}-{i}.log")
        mem = [int(x) / 1024 for x in open(f"{work}/mem-{who}-{i}") if x.strip()][8:]
        s = stats.setdefault(who, {})
        g = sorted(gaps)
        s.setdefault("p99", []).append(g[int(len(g) * 0.99)])
        s.setdefault("max", []).append(g[-1])
        s.setdefault("over20", []).append(sum(x > 20 for x in gaps))
        s.setdefault("over33", []).append(sum(x > 33 for x in gaps))
        s.setdefault("work20", []).append(sum(x > 20 for x in own))
        s.setdefault("workmax", []).append(max(own))
        s.setdefault("memmed", []).append(statistics.median(mem))
        s.setdefault("mempeak", []).append(max(mem))
        s.setdefault("frames", []).append(len(gaps) + 1)
names = {"frames": "frames shown", "p99": "interval p99, ms", "max": "interval max, ms",
         "over20": "intervals over 20 ms", "over33": "intervals over 33 ms",
         "work20": "frames with over 20 ms of own work", "workmax": "own work max, ms",
         "memmed": "memory median, MiB", "mempeak": "memory peak, MiB"}
for k, name in names.items():
    b = stats["bare"][k]
    for n in range(1, len(games) + 1):
        g = stats[str(n)][k]
        r = f"   ratio {ratio(g, b)}" if k in ("p99", "max", "memmed", "mempeak") else ""
        print(f"  {name:36} game {n} {mmm(g)}   bare {mmm(b)}{r}")
EOF
