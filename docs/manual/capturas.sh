#!/usr/bin/env bash
# Pictures of the real windows for the manual: prepares a small program folder (a generated
# census, general data, a draw) and lets the program take a picture of each page on the
# offscreen platform (its hidden --capture switch). Run by the build.
#   capturas.sh PROGRAM GEN_CENSUS OUT_DIR
set -euo pipefail
SM=$1
GEN=$2
OUT=$3
WORK="$OUT/carpeta"
rm -rf "$WORK"
mkdir -p "$WORK/censo" "$OUT"
export QT_QPA_PLATFORM=offscreen
export SORTEO_MESAS_CLAVE=MANUAL
export LANG=C.UTF-8
LOG="$OUT/capturas.log"
: >"$LOG"
# The program's progress goes to the log; it is shown when a step fails.
run() { "$SM" --data "$WORK" --yes "$@" >>"$LOG" 2>&1 || { cat "$LOG" >&2; return 1; }; }
run init --key
"$GEN" --out-cer "$WORK/censo/CER.txt" --out-cere "$WORK/censo/CERE.txt" \
  --voters 3000 --stations 6 --foreign-share 0.05 --seed 2027 \
  --province 41 --municipality "DOS HERMANAS" >>"$LOG"
run general FECHAELECTORAL=23/05/2027 FECHASORTEO=29/04/2027 HORASORTEO=10:00 \
  "JUNTADE=Sevilla" "TIPOELECCIONES=Municipales" \
  "TIPOELECCIONES_LARGO=Elecciones Locales de 23 de mayo de 2027" "CIRC=Sevilla" \
  EDAD1=18 EDAD2=70 NUMSORTEOSRESERVA=2 SORTEARCERE=S \
  "NOMBREAYTO=Ayuntamiento de Dos Hermanas" "DOMICILIOAYTO=Plaza de la Constitución, 1" \
  "MUNICIPIOAYTO=Dos Hermanas" "PROVINCIAAYTO=Sevilla" TELEFONOAYTO=954919500 CPOSTAYTO=41701
run load-census "$WORK/censo/CER.txt" --cere "$WORK/censo/CERE.txt"
run draw
names=(inicio datos-generales censo mesas sorteo resultados incidencias cartas listas)
for page in 0 1 2 3 4 5 6 7 8; do
  "$SM" --data "$WORK" --capture "$page" "$OUT/${names[$page]}.png" >/dev/null 2>&1
  test -s "$OUT/${names[$page]}.png"
done
rm -rf "$WORK"
touch "$OUT/hecho"
