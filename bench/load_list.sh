#!/usr/bin/env bash
# Electoral list load benchmark: bench/load_list.sh [BUILD_DIR] [WORK_DIR] [SIZES...]
# For each size: generates a list file with gen-list, loads it into a fresh program folder with
# `sorteo-mesas load-list` (seconds, lines per second, peak memory), then times the list view
# (bench-list-view). The last folder is left loaded in WORK_DIR/prog.
set -euo pipefail
BUILD=${1:-build}
WORK=${2:-/tmp/sm-bench-list}
shift $(( $# > 2 ? 2 : $# )) || true
SIZES=("$@")
[ ${#SIZES[@]} -gt 0 ] || SIZES=(100000 3000000)
BIN="$BUILD/src/sorteo-mesas"
mkdir -p "$WORK"
for n in "${SIZES[@]}"; do
  stations=$(( n / 600 )); [ "$stations" -ge 1 ] || stations=1
  list="$WORK/lista_$n.txt"
  echo "== $n lines, $stations stations"
  [ -f "$list" ] || "$BUILD/tools/gen-list" --out "$list" --voters "$n" --stations "$stations" --seed 11
  rm -rf "$WORK/prog"
  "$BIN" --data "$WORK/prog" init >/dev/null
  sync
  /usr/bin/time -f "%e %M" -o "$WORK/time.txt" "$BIN" --data "$WORK/prog" --yes load-list "$list" >/dev/null 2>&1
  read -r secs kb < "$WORK/time.txt"
  awk -v n="$n" -v s="$secs" -v kb="$kb" 'BEGIN { printf "sorteo-mesas load-list: %.2f s, %.0f lines/s, peak memory %.0f MB\n", s, n / s, kb / 1024 }'
  "$BUILD/bench/bench-list-view" "$WORK/prog"
done
