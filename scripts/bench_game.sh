#!/usr/bin/env bash
# Times the real game on a full island against the bench scene, in the same run: a save made
# by make_save (150 placed objects, 30 plants, 30 seated buns) started with a fixed seed and
# clock on bench/game_minute.txt, headless (offscreen video, software renderer) and with the
# desktop renderer in a window under Xvfb. Prints per configuration the bench scene's line, the
# game's line and the ratios the targets are set in:
#   game <config>: startup_ms=.. frames=.. mean=.. p50=.. p95=.. p99=.. max=.. pan_mean=..
#        pan_p99=.. peak_rss_mb=.. cpu_s=.. idle_frames=.. idle_cpu_s=.. idle_cpu_pct=..
# (times in ms; frames over the scripted minute; pan_* over its camera pans; idle_* over a
# minute at 60 frames a second with nothing touched; cpu_pct in per cent of one core).
#
# Usage: scripts/bench_game.sh [ROUNDS] [CONFIG...]
#   ROUNDS  rounds, each one bench scene run then one game run per config (default 1)
#   CONFIG  sw-off (headless) or desktop (a window under Xvfb); default: both
# Env: BUILD_DIR (default <repo>/build-bench, built Release), BENCH_OUT (default
#      /tmp/game-bench.out: save, logs, GNU time files, screenshots), BENCH_VSYNC=1 (the desktop
#      game waits for the display as it does when played; by default it does not, like the bench
#      scene, so that the two are timed alike rather than the game at the display's rate).
# Needs xvfb-run, xauth and GNU time (installed from Debian's packages when missing, through
# sudo when not root); sw-off alone needs only GNU time.
set -euo pipefail
repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${BUILD_DIR:-$repo/build-bench}"
out="${BENCH_OUT:-/tmp/game-bench.out}"
rounds="${1:-1}"; shift || true
configs=("$@"); [ ${#configs[@]} -gt 0 ] || configs=(sw-off desktop)
case "$rounds" in ''|*[!0-9]*) echo "ROUNDS must be a number, got '$rounds'" >&2; exit 2 ;; esac
for cfg in "${configs[@]}"; do
  case "$cfg" in sw-off|desktop) ;; *) echo "unknown config $cfg (sw-off or desktop)" >&2; exit 2 ;; esac
done

missing=()
[ -x /usr/bin/time ] || missing+=(time)
if [[ " ${configs[*]} " == *" desktop "* ]]; then
  command -v xvfb-run >/dev/null || missing+=(xvfb)
  command -v xauth >/dev/null || missing+=(xauth)
fi
if [ ${#missing[@]} -gt 0 ]; then
  echo "installing ${missing[*]}" >&2
  sudo_=(); [ "$(id -u)" = 0 ] || sudo_=(sudo)
  "${sudo_[@]}" apt-get update -qq
  "${sudo_[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}" >/dev/null
fi

cmake -S "$repo" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target pome_lune make_save island_bench -j"$(nproc)" >/dev/null
mkdir -p "$out"
export XDG_CACHE_HOME="$out/cache"  # GL shader cache, warmed by the prime runs

save="$out/save"
"$build/make_save" --out "$save" --items 140 --structures 10 --plants 30 --buns 30 --seed 3 \
  --data "$repo/data" >"$out/make_save.log" 2>&1 || { cat "$out/make_save.log" >&2; exit 1; }
grep '^make_save' "$out/make_save.log" >&2

field() { sed -n "s/.*[ ]$1=\([^ ]*\).*/\1/p" <<<"$2"; }
ratio() { awk -v o="$1" -v y="$2" 'BEGIN {if (o == "" || y == "" || y + 0 == 0) print "n/a"; else printf "%.2f", o / y}'; }

# $1 config, $2 log, $3 GNU time file, rest: the command. The launcher's clock is the start.
launch() {
  local cfg="$1" log="$2" tf="$3"; shift 3
  local start='export POME_T0_MS=$(date +%s%3N) ISL_T0_MS=$(date +%s%3N); exec "$@"'
  if [ "$cfg" = desktop ]; then
    local vsync=0; [ "${BENCH_VSYNC:-0}" = 1 ] && vsync=1
    xvfb-run -a -s "-screen 0 1280x720x24" sh -c "$start" _ env SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy \
      SDL_RENDER_VSYNC=$vsync timeout 300 /usr/bin/time -v -o "$tf" "$@" >"$log" 2>&1
  else
    sh -c "$start" _ env SDL_AUDIODRIVER=dummy timeout 300 /usr/bin/time -v -o "$tf" "$@" >"$log" 2>&1
  fi
}

bench_scene() {  # $1 config, $2 log, $3 time file, rest: options
  local cfg="$1"; shift
  local r=(--renderer headless --config sw-off)
  [ "$cfg" = desktop ] && r=(--renderer desktop)
  # Buns move each frame as at 60 frames a second, so the scene is drawn as often as the
  # game's pans are, however fast its frames come.
  launch "$cfg" "$1" "$2" "$build/bench/island_bench" "${r[@]}" --step 0.0166667 "${@:3}"
}

game_run() {  # $1 config, $2 log, $3 time file, $4 user folder
  local cfg="$1" user="$4"
  rm -rf "$user"; cp -a "$save" "$user"
  local args=(--user-dir "$user" --seed 7 --clock 2026-05-01T10:00:00 --script "$repo/bench/game_minute.txt")
  [ "$cfg" = sw-off ] && args=(--headless "${args[@]}")
  (cd "$out" && launch "$cfg" "$2" "$3" "$build/pome_lune" "${args[@]}")
}

game_line() {  # $1 config, $2 log, $3 time file
  local mark minute pan idle rss cpu
  mark="$(grep '^mark load_finished:' "$2" | head -n1 || true)"
  minute="$(grep '^measure minute:' "$2" | head -n1 || true)"
  pan="$(grep '^measure pan:' "$2" | head -n1 || true)"
  idle="$(grep '^measure idle:' "$2" | head -n1 || true)"
  [ -n "$mark" ] && [ -n "$minute" ] && [ -n "$idle" ] || return 1
  rss="$(awk -F': ' '/Maximum resident set size/ {printf "%.1f", $2 / 1024}' "$3")"
  cpu="$(awk -F': ' '/User time|System time/ {s += $2} END {printf "%.2f", s}' "$3")"
  echo "game $1: startup_ms=$(field ms "$mark") frames=$(field frames "$minute") mean=$(field mean "$minute")" \
       "p50=$(field p50 "$minute") p95=$(field p95 "$minute") p99=$(field p99 "$minute") max=$(field max "$minute")" \
       "pan_mean=$(field mean "$pan") pan_p99=$(field p99 "$pan") peak_rss_mb=$rss cpu_s=$cpu" \
       "idle_frames=$(field frames "$idle") idle_cpu_s=$(field cpu_s "$idle") idle_cpu_pct=$(field cpu_pct "$idle")" \
       "idle_drawn_pct=$(field drawn_pct "$idle")"
}

for cfg in "${configs[@]}"; do
  bench_scene "$cfg" "$out/bench_$cfg.prime.log" "$out/bench_$cfg.prime.time" --warmup 5 --frames 5 || true
done
for round in $(seq 1 "$rounds"); do
  for cfg in "${configs[@]}"; do
    blog="$out/bench_$cfg.$round.log"; btime="$out/bench_$cfg.$round.time"
    bench_scene "$cfg" "$blog" "$btime" --screenshot "$out/shot_bench_$cfg.png" || true
    bline="$(grep '^ours ' "$blog" | head -n1 || true)"
    echo "${bline:-bench $cfg: FAILED (see $blog)}"
    glog="$out/game_$cfg.$round.log"; gtime="$out/game_$cfg.$round.time"
    game_run "$cfg" "$glog" "$gtime" "$out/user_$cfg" || true
    if gline="$(game_line "$cfg" "$glog" "$gtime")"; then echo "$gline"; else gline=""; echo "game $cfg: FAILED (see $glog)"; fi
    if [ -n "$bline" ] && [ -n "$gline" ]; then
      echo "ratio $cfg round $round (game / bench scene): pan_mean=$(ratio "$(field pan_mean "$gline")" "$(field mean "$bline")")" \
           "pan_p99=$(ratio "$(field pan_p99 "$gline")" "$(field p99 "$bline")")" \
           "mean=$(ratio "$(field mean "$gline")" "$(field mean "$bline")")" \
           "p99=$(ratio "$(field p99 "$gline")" "$(field p99 "$bline")")"
    fi
  done
done
