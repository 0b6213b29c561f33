#!/usr/bin/env bash
# Census load, two binaries side by side: bench/load_census_ab.sh OLD_BIN NEW_BIN CER [ROUNDS]
# For each round and binary: a fresh program folder, a first load of CER and a reload of the
# same file over it (seconds and peak memory from GNU time), then the rows the table holds.
# The runs are interleaved so that a busy machine weighs on both alike.
set -euo pipefail
OLD=$1
NEW=$2
CER=$3
ROUNDS=${4:-2}
WORK=$(mktemp -d /tmp/sm-ab.XXXXXX)
trap 'rm -rf "$WORK"' EXIT
for round in $(seq 1 "$ROUNDS"); do
  for name in old new; do
    if [ $name = old ]; then BIN=$OLD; else BIN=$NEW; fi
    P=$WORK/prog_$name
    rm -rf "$P"
    "$BIN" --data "$P" init >/dev/null
    sync
    /usr/bin/time -f "%e s %M KB" -o "$WORK/t1" "$BIN" --data "$P" --yes load-census "$CER" >/dev/null 2>&1
    sync
    /usr/bin/time -f "%e s %M KB" -o "$WORK/t2" "$BIN" --data "$P" --yes load-census "$CER" >/dev/null 2>&1
    echo "round $round $name: first $(cat "$WORK/t1"), reload $(cat "$WORK/t2"), rows" \
      "$(sqlite3 "$P/CINTA.DB" 'SELECT COUNT(*) FROM cinta'), load average" \
      "$(cut -d' ' -f1 /proc/loadavg)"
    rm -rf "$P"
  done
done
