#!/usr/bin/env bash
# Times the island scene through the engine (bench/island_bench) against the same scene in
# plain SDL2 (the yardstick in ../shared/bench/yardstick), back to back and alternating, and
# prints every run's line, the ratio ours / yardstick per field for each round, and the median
# of those ratios over the rounds (one run disturbed by the rest of the machine moves it little).
#
# Usage: scripts/bench.sh [ROUNDS] [CONFIG...]
#   ROUNDS  alternating rounds, each one yardstick run then one of ours per config (default 3)
#   CONFIG  sw-off  headless: offscreen video, software renderer, no framebuffer acceleration
#           gles2   a window under Xvfb; ours takes the engine's own renderer choice
#           sw, gl  a window under Xvfb with SDL_RENDER_DRIVER=software / opengl for both
#           Append "+pretint" to run the yardstick with ISL_PRETINT=1 (tint baked into its
#           textures once: its fastest form of the same picture). Default: sw-off+pretint gles2
# Env: BUILD_DIR (default <repo>/build-bench, built Release), YARDSTICK (its run.sh),
#      BENCH_OUT (default /tmp/island-bench.out: logs, GNU time files, screenshots).
# Needs xvfb-run, xauth and GNU time (installed from Debian's packages when missing, through
# sudo when not root).
set -euo pipefail
repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${BUILD_DIR:-$repo/build-bench}"
yardstick="${YARDSTICK:-$repo/../shared/bench/yardstick/run.sh}"
out="${BENCH_OUT:-/tmp/island-bench.out}"
rounds="${1:-3}"; shift || true
configs=("$@"); [ ${#configs[@]} -gt 0 ] || configs=(sw-off+pretint gles2)
case "$rounds" in ''|*[!0-9]*) echo "ROUNDS must be a number, got '$rounds'" >&2; exit 2 ;; esac

missing=()
command -v xvfb-run >/dev/null || missing+=(xvfb)
command -v xauth >/dev/null || missing+=(xauth)
[ -x /usr/bin/time ] || missing+=(time)
if [ ${#missing[@]} -gt 0 ]; then
  echo "installing ${missing[*]}" >&2
  sudo_=(); [ "$(id -u)" = 0 ] || sudo_=(sudo)
  "${sudo_[@]}" apt-get update -qq
  "${sudo_[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}" >/dev/null
fi
[ -f "$yardstick" ] || { echo "no yardstick at $yardstick (set YARDSTICK)" >&2; exit 2; }

cmake -S "$repo" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target island_bench -j"$(nproc)" >/dev/null
bin="$build/bench/island_bench"
mkdir -p "$out"
export XDG_CACHE_HOME="$out/cache"  # GL shader cache of ours, warmed by the prime run

field() { sed -n "s/.*[ ]$1=\([^ ]*\).*/\1/p" <<<"$2"; }

# One run of ours: $1 config (without +pretint), $2 log, $3 GNU time file, rest: bench options.
ours_once() {
  local cfg="$1" log="$2" tf="$3"; shift 3
  local xvfb=1 envs=(SDL_VIDEODRIVER=x11) args=(--renderer desktop --config "$cfg")
  case "$cfg" in
    sw-off) xvfb=0; envs=(SDL_AUDIODRIVER=dummy); args=(--renderer headless --config "$cfg") ;;
    gles2) ;;
    sw) envs+=(SDL_RENDER_DRIVER=software SDL_FRAMEBUFFER_ACCELERATION=0) ;;
    gl) envs+=(SDL_RENDER_DRIVER=opengl) ;;
    *) echo "unknown config $cfg" >&2; return 2 ;;
  esac
  local launch='ISL_T0_MS=$(date +%s%3N) exec env "$@"'
  if [ "$xvfb" = 1 ]; then
    xvfb-run -a -s "-screen 0 1280x720x24" sh -c "$launch" _ "${envs[@]}" \
      timeout 120 /usr/bin/time -v -o "$tf" "$bin" "${args[@]}" "$@" >"$log" 2>&1
  else
    sh -c "$launch" _ "${envs[@]}" timeout 120 /usr/bin/time -v -o "$tf" "$bin" "${args[@]}" "$@" >"$log" 2>&1
  fi
}

# Ours' line with peak RSS and CPU taken from GNU time, as the yardstick's are.
ours_line() {
  local line rss_kb cpu_s cpu_pct
  line="$(grep '^ours ' "$1" | head -n1 || true)"
  [ -n "$line" ] || return 1
  rss_kb="$(awk -F': ' '/Maximum resident set size/ {print $2}' "$2")"
  cpu_s="$(awk -F': ' '/User time|System time/ {s += $2} END {printf "%.2f", s}' "$2")"
  cpu_pct="$(awk -F': ' '/Percent of CPU/ {sub("%", "", $2); print $2}' "$2")"
  sed -e "s/ peak_rss_mb=[^ ]*/ peak_rss_mb=$(awk -v k="$rss_kb" 'BEGIN {printf "%.1f", k / 1024}')/" \
      -e "s/ cpu_s=[^ ]*/ cpu_s=$cpu_s/" -e "s/ cpu_pct=[^ ]*/ cpu_pct=$cpu_pct/" <<<"$line"
}

FIELDS=(frames mean p50 p95 p99 max startup_ms peak_rss_mb cpu_s cpu_pct)
ratio_line() {  # $1 label, $2 ours line, $3 yardstick line
  local text="$1" f o y
  for f in "${FIELDS[@]}"; do
    o="$(field "$f" "$2")"; y="$(field "$f" "$3")"
    text+=" $f=$(awk -v o="$o" -v y="$y" 'BEGIN {if (o == "" || y == "" || y + 0 == 0) print "n/a"; else printf "%.2f", o / y}')"
  done
  echo "$text"
}
median_line() {  # $1 label, $2 ratio lines of the rounds
  local text="$1" f
  for f in "${FIELDS[@]}"; do
    text+=" $f=$(grep -o " $f=[0-9.]*" <<<"$2" | cut -d= -f2 | sort -g |
      awk '{v[NR] = $1} END {if (!NR) print "n/a"; else if (NR % 2) printf "%.2f", v[(NR + 1) / 2];
                              else printf "%.2f", (v[NR / 2] + v[NR / 2 + 1]) / 2}')"
  done
  echo "$text"
}

declare -A ratios
for cfg in "${configs[@]}"; do
  base="${cfg%+pretint}"
  ours_once "$base" "$out/ours_$base.prime.log" "$out/ours_$base.prime.time" --warmup 5 --frames 5 || true
done
for round in $(seq 1 "$rounds"); do
  for cfg in "${configs[@]}"; do
    base="${cfg%+pretint}"
    pretint=""; [ "$cfg" != "$base" ] && pretint=1
    yline="$(ISL_PRETINT="$pretint" bash "$yardstick" 1 "$base" | grep '^yardstick ' | tail -n1 || true)"
    echo "${yline:-yardstick $cfg: FAILED}"
    log="$out/ours_$base.$round.log"; tf="$out/ours_$base.$round.time"
    ours_once "$base" "$log" "$tf" --screenshot "$out/shot_ours_$base.png" || true
    if oline="$(ours_line "$log" "$tf")"; then echo "$oline"; else oline=""; echo "ours $base: FAILED (see $log)"; fi
    if [[ "$yline" == *"frames="* && -n "$oline" ]]; then
      r="$(ratio_line "ratio $base round $round (ours / yardstick $cfg):" "$oline" "$yline")"
      echo "$r"
      ratios[$cfg]+="${r#*:}"$'\n'
    fi
  done
done
for cfg in "${configs[@]}"; do
  [ -n "${ratios[$cfg]:-}" ] || continue
  median_line "ratio ${cfg%+pretint} median of $rounds rounds (ours / yardstick $cfg):" "${ratios[$cfg]}"
done
