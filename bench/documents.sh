#!/usr/bin/env bash
# Documents benchmark: bench/documents.sh [BUILD_DIR] [WORK_DIR] [STATIONS]
# Prepares a program folder with a generated census (about 60 voters per station), runs the
# main draw (9 members per station: 5,000 stations give 45,000 members), then times
# `documents --model 1 --fusion-only` (merge table and Fusion.txt) and `documents --model 1
# --out FILE.docx` (the whole road to one merged .docx), with peak memory.
set -euo pipefail
BUILD=${1:-build}
WORK=${2:-/tmp/sm-bench-documents}
STATIONS=${3:-5000}
BIN="$BUILD/src/sorteo-mesas"
GEN="$BUILD/tools/gen-census"
rm -rf "$WORK"
mkdir -p "$WORK"
SM=("$BIN" --data "$WORK/prog")
"${SM[@]}" init >/dev/null
"$GEN" --out-cer "$WORK/CER.txt" --out-cere "$WORK/CERE.txt" --voters $((STATIONS * 60)) \
  --stations "$STATIONS" --foreign-share 0.05 --seed 7 >/dev/null
"${SM[@]}" general FECHAELECTORAL=23/05/2027 FECHASORTEO=29/04/2027 HORASORTEO=10:00 \
  "JUNTADE=Sevilla" "TIPOELECCIONES=Municipales" EDAD1=18 EDAD2=70 NUMSORTEOSRESERVA=0 \
  SORTEARCERE=S "MUNICIPIOAYTO=Dos Hermanas" "PROVINCIAAYTO=Sevilla" >/dev/null
"${SM[@]}" --yes load-census "$WORK/CER.txt" --cere "$WORK/CERE.txt" >/dev/null 2>&1
"${SM[@]}" --yes draw >/dev/null 2>&1
echo "members of the main draw: $("${SM[@]}" results --draw 1 --csv | tail -n +2 | wc -l)"
measure() {
  local label=$1
  shift
  /usr/bin/time -f "$label: %e s wall (%U s user, %S s system), peak %M KB" "$@" >/dev/null
}
measure "Fusion.txt" "${SM[@]}" documents --model 1 --fusion-only
echo "Fusion.txt: $(wc -c < "$WORK/prog/Fusion.txt") bytes"
measure "merged .docx" "${SM[@]}" documents --model 1 --out "$WORK/cartas.docx"
echo "cartas.docx: $(wc -c < "$WORK/cartas.docx") bytes"
