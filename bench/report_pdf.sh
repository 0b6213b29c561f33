#!/usr/bin/env bash
# Report benchmark: bench/report_pdf.sh [BUILD_DIR] [WORK_DIR] [STATIONS]
# Prepares a program folder with STATIONS stations of 60 voters (generated census, loaded, main
# draw only: 9 members a station), then times `sorteo-mesas report --pdf` (seconds and peak
# memory, both copies) and the first page of the preview window (bench-report-preview).
set -euo pipefail
BUILD=${1:-build}
WORK=${2:-/tmp/sm-bench-report}
STATIONS=${3:-5000}
BIN="$BUILD/src/sorteo-mesas"
GEN="$BUILD/tools/gen-census"
PROG="$WORK/prog_$STATIONS"
mkdir -p "$WORK"
if [ ! -f "$PROG/RESULT.DB" ] || [ "$("$BIN" --data "$PROG" status | grep -c 'RESULT')" = 0 ]; then
  rm -rf "$PROG"
  cer="$WORK/cer_$STATIONS.txt"
  [ -f "$cer" ] || "$GEN" --out-cer "$cer" --voters $(( STATIONS * 60 )) --stations "$STATIONS" \
    --seed 5 2>/dev/null
  "$BIN" --data "$PROG" init >/dev/null
  "$BIN" --data "$PROG" --yes load-census "$cer" >/dev/null 2>&1
  "$BIN" --data "$PROG" general FECHAELECTORAL=23/05/2027 FECHASORTEO=29/04/2027 \
    HORASORTEO=10:00 JUNTADE=Sevilla TIPOELECCIONES="Elecciones Locales" CIRC=Sevilla \
    MUNICIPIOAYTO=Sevilla EDAD1=18 EDAD2=70 P_TITULO_1=1 P_TITULO_2=9 V_TITULO_1=1 \
    V_TITULO_2=9 NUMSORTEOSRESERVA=0 SORTEARCERE=N >/dev/null
  "$BIN" --data "$PROG" --yes draw >/dev/null 2>&1
fi
members=$(sqlite3 "$PROG/RESULT.DB" "SELECT COUNT(*) FROM result WHERE numsorteo=1")
echo "== $STATIONS stations, $members members of draw 1"
sync
/usr/bin/time -f "%e %M %U %S" -o "$WORK/time.txt" "$BIN" --data "$PROG" report --pdf "$WORK/n2.pdf" \
  >/dev/null
read -r secs kb user sys < "$WORK/time.txt"
pages=$(pdfinfo "$WORK/n2.pdf" | awk '/^Pages:/ { print $2 }')
size=$(stat -c %s "$WORK/n2.pdf")
awk -v s="$secs" -v kb="$kb" -v p="$pages" -v b="$size" -v u="$user" -v y="$sys" 'BEGIN {
  printf "report --pdf: %.2f s (CPU %.2f s), %d pages, peak memory %.0f MB, file %.0f MB\n",
         s, u + y, p, kb / 1024, b / 1048576 }'
QT_QPA_PLATFORM=offscreen "$BUILD/bench/bench-report-preview" "$PROG"
