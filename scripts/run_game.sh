#!/usr/bin/env bash
# Builds the game (Release) and starts it. Extra arguments go to the game (see --help).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/setup.sh"
cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=Release -DPOME_TESTS=OFF >/dev/null
cmake --build "$root/build" -j"$(nproc)" --target pome_lune
exec "$root/build/pome_lune" "$@"
