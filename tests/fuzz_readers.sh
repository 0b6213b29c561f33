#!/usr/bin/env bash
# A short fuzz of what reads untrusted bytes: census and list files (the line reader, the
# threaded reader, the bulk insert) and letter templates (the .docx merge), each mutated at
# random from a good one (bytes changed, cut, lines doubled or dropped, the zip's XML changed).
# Every run must end as a refusal or a success (exit 0 or 1): a crash, a hang or a sanitizer
# report (exit 99 under scripts/test --sanitize) fails.
# Usage: fuzz_readers.sh BUILD_DIR [RUNS_PER_READER]
set -uo pipefail
BUILD=$(cd "$1" && pwd)
RUNS=${2:-30}
BIN=$BUILD/src/sorteo-mesas
W=$(mktemp -d /tmp/sm-fuzz.XXXXXX)
trap 'rm -rf "$W"' EXIT
P=$W/prog
FAILS=0
sm() { timeout 120 "$BIN" --data "$P" "$@"; }
check() { # name rc
  if [ "$2" != 0 ] && [ "$2" != 1 ]; then
    echo "FALLO: $1: código $2"
    FAILS=$((FAILS + 1))
  fi
}

"$BIN" --data "$P" init >/dev/null 2>&1 || { echo "init falló"; exit 1; }
"$BUILD/tools/gen-census" --out-cer "$W/cer.txt" --voters 300 --stations 3 --seed 1 2>/dev/null
"$BUILD/tools/gen-list" --out "$W/list.txt" --voters 300 --seed 1 2>/dev/null
sm general FECHAELECTORAL=23/05/2027 FECHASORTEO=29/04/2027 HORASORTEO=10:00 JUNTADE=Sevilla \
  TIPOELECCIONES=Locales EDAD1=18 EDAD2=70 NUMSORTEOSRESERVA=0 SORTEARCERE=S >/dev/null 2>&1
sm --yes load-census "$W/cer.txt" >/dev/null 2>&1 || { echo "carga del censo falló"; exit 1; }
sm --yes draw >/dev/null 2>&1 || { echo "sorteo falló"; exit 1; }
TEMPLATE=$(ls "$P/WTextos/"*.docx 2>/dev/null | head -1)

# mutate.py SOURCE TARGET SEED KIND: a mutated copy.
cat >"$W/mutate.py" <<'PY'
import random, sys, zipfile, io
src, dst, seed, kind = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4]
r = random.Random(seed)
data = bytearray(open(src, 'rb').read())
def bytes_(d):
    for _ in range(r.randint(1, 20)):
        op = r.randint(0, 4)
        if not d:
            break
        i = r.randrange(len(d))
        if op == 0: d[i] = r.randrange(256)
        elif op == 1: d[i:i] = bytes([r.choice([0, 10, 13, 26, 255, 32])] * r.randint(1, 900))
        elif op == 2: del d[i:i + r.randint(1, 900)]
        elif op == 3: d = d[:i]
        else:
            lines = bytes(d).split(b'\n'); r.shuffle(lines); d = bytearray(b'\n'.join(lines[:r.randint(0, len(lines))]))
    return d
if kind == 'zip' and r.random() < 0.7:
    zin = zipfile.ZipFile(io.BytesIO(bytes(data)))
    out = io.BytesIO()
    with zipfile.ZipFile(out, 'w') as zout:
        for item in zin.infolist():
            part = bytearray(zin.read(item.filename))
            if item.filename.endswith(('.xml', '.rels')) and r.random() < 0.5:
                part = bytes_(part)
            zout.writestr(item, bytes(part))
    data = bytearray(out.getvalue())
else:
    data = bytes_(data)
open(dst, 'wb').write(bytes(data))
PY

for i in $(seq 1 "$RUNS"); do
  python3 "$W/mutate.py" "$W/cer.txt" "$W/m.txt" "$i" lines
  sm --yes load-census "$W/m.txt" >/dev/null 2>"$W/err"; check "censo $i" $?
  python3 "$W/mutate.py" "$W/list.txt" "$W/m.txt" "$i" lines
  sm --yes load-list "$W/m.txt" >/dev/null 2>"$W/err"; check "lista $i" $?
  if [ -n "$TEMPLATE" ]; then
    python3 "$W/mutate.py" "$TEMPLATE" "$W/m.docx" "$i" zip
    sm documents --model 3 --template "$W/m.docx" --out "$W/out.docx" >/dev/null 2>"$W/err"
    check "plantilla $i" $?
  fi
  # The census that stands is whole after every run.
  [ "$(sqlite3 -batch "$P/CINTA.DB" "PRAGMA integrity_check")" = ok ] || { echo "FALLO: $i: CINTA.DB dañada"; FAILS=$((FAILS + 1)); }
done
if [ "$FAILS" != 0 ]; then
  echo "$FAILS fallos"
  exit 1
fi
echo "fuzz: $RUNS ficheros mutados de cada clase, todo correcto"
