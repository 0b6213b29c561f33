#!/usr/bin/env bash
# A verifiable draw (main and two reserve draws) on a generated census, checked by the
# program (verify) and by the independent checker (tools/verify-draw.py), before and after a
# substitution; a table of tamperings both must catch, naming the draw and the place; the
# announced seed with blanks around it; two folders prepared alike draw the same members with
# the same seed, and a different seed or one more excluded voter draws others; the states of
# the draw record after deleting the draws, a smaller new run and a new census.
# Usage: verify_draw.sh BUILD_DIR SOURCE_DIR [VOTERS]
set -uo pipefail
BUILD=$(cd "$1" && pwd)
SRC=$(cd "$2" && pwd)
VOTERS=${3:-6000}
BIN=$BUILD/src/sorteo-mesas
CHECK="python3 $SRC/tools/verify-draw.py"
SEED="bombo: 04 17 23 31 38"
W=$(mktemp -d /tmp/sm-verify.XXXXXX)
trap 'rm -rf "$W"' EXIT
FAILS=0
fail() { echo "FALLO: $*"; FAILS=$((FAILS + 1)); }
sm() { local d=$1; shift; "$BIN" --data "$W/$d" "$@"; }

"$BUILD/tools/gen-census" --out-cer "$W/CER.txt" --out-cere "$W/CERE.txt" \
  --voters "$VOTERS" --stations $((VOTERS / 400 + 1)) --foreign-share 0.05 --seed 2027 \
  --province 41 --municipality "DOS HERMANAS" >/dev/null 2>&1 || exit 1

# A folder with the census and the general data; $2, when given, is a voter (load order)
# excluded from the draw.
prepare() {
  mkdir -p "$W/$1"
  sm "$1" init >/dev/null &&
    sm "$1" general FECHAELECTORAL=23/05/2027 FECHASORTEO=29/04/2027 HORASORTEO=10:00 \
      "JUNTADE=Sevilla" "TIPOELECCIONES=Municipales" EDAD1=18 EDAD2=70 \
      NUMSORTEOSRESERVA=2 SORTEARCERE=S >/dev/null &&
    sm "$1" --yes load-census "$W/CER.txt" --cere "$W/CERE.txt" >/dev/null 2>&1 ||
    { fail "no se pudo preparar $1"; return 1; }
  if [ -n "${2:-}" ]; then
    sqlite3 "$W/$1/CINTA.DB" "UPDATE cinta SET EXCLUIRSORTEO='S' WHERE ORDENCARGA=$2"
  fi
}
members() { for n in 1 2 3; do sm "$1" results --draw $n --csv; done; }

prepare A && prepare B || exit 1
# Without a commitment, or after an exclusion since it, the verifiable draw is refused.
sm A --yes draw --seed "$SEED" >"$W/draw.out" 2>&1 && fail "draw sin compromiso previo"
grep -q "COMPROMISO PREVIO" "$W/draw.out" || { cat "$W/draw.out"; fail "draw no pide el compromiso"; }
sm A commit --pdf "$W/compromiso.pdf" >"$W/commit.out" 2>&1 || { cat "$W/commit.out"; fail "commit A"; }
[ "$(pdfinfo "$W/compromiso.pdf" 2>/dev/null | awk '/^Pages:/{print $2}')" -ge 1 ] ||
  fail "commit --pdf no da el PDF"
sqlite3 "$W/A/CINTA.DB" "UPDATE cinta SET EXCLUIRSORTEO='S' WHERE ORDENCARGA=7"
sm A --yes draw --seed "$SEED" >"$W/draw.out" 2>&1 && fail "draw tras excluir a un elector"
grep -q "HAN CAMBIADO: EL CENSO" "$W/draw.out" || { cat "$W/draw.out"; fail "draw no dice que cambió el censo"; }
sqlite3 "$W/A/CINTA.DB" "UPDATE cinta SET EXCLUIRSORTEO='N' WHERE ORDENCARGA=7"
sm A --yes draw --seed "$SEED" >"$W/draw.out" 2>&1 || { cat "$W/draw.out"; fail "draw A"; }
sm B commit >/dev/null 2>&1 || fail "commit B"
sm B --yes draw --seed "$SEED" >/dev/null 2>&1 || fail "draw B"
grep -q "Sorteo verificable" "$W/draw.out" || fail "draw no dice que es verificable"
members A >"$W/A.csv"
members B >"$W/B.csv"
[ "$(wc -l <"$W/A.csv")" -gt 30 ] || fail "pocos miembros en A"
cmp -s "$W/A.csv" "$W/B.csv" || fail "dos carpetas iguales con la misma semilla dan miembros distintos"

# Both checkers agree with the draw.
sm A verify >"$W/v.out" 2>&1 || { cat "$W/v.out"; fail "verify tras el sorteo"; }
$CHECK "$W/A" >"$W/p.out" 2>&1 || { cat "$W/p.out"; fail "verify-draw.py tras el sorteo"; }
[ "$(grep -c "huella del resultado: .* (la registrada)" "$W/p.out")" = 3 ] ||
  fail "verify-draw.py no reproduce las tres huellas"
# The lines both checkers print alike: result fingerprint, count, substitutions, differences.
same_report() {
  local pattern="huella del resultado|coinciden|sustitución|DIFERENCIA"
  diff <(grep -E "$pattern" "$W/v.out") <(grep -E "$pattern" "$W/p.out") ||
    fail "$1: los dos comprobadores no dicen lo mismo"
}
same_report "tras el sorteo"
$CHECK "$W/A" --seed "otra semilla" >/dev/null 2>&1 && fail "verify-draw.py acepta otra semilla"

# The first titular president of the first station replaced by his reserve of draw 2.
read -r dt sec mesa < <(sqlite3 -separator ' ' "$W/A/RESULT.DB" \
  "SELECT DISTRITO,SECCION,MESA FROM result WHERE numsorteo=1 AND pv='P' AND ts='T'
   ORDER BY DISTRITO,SECCION,MESA LIMIT 1")
sm A --yes substitute --dt "$dt" --sec "$sec" --mesa "$mesa" --pv P --ab A --orpv 1 --orts 1 \
  --ts T >/dev/null 2>&1 || fail "substitute"
sm A verify >"$W/v.out" 2>&1 || { cat "$W/v.out"; fail "verify tras la sustitución"; }
$CHECK "$W/A" >"$W/p.out" 2>&1 || { cat "$W/p.out"; fail "verify-draw.py tras la sustitución"; }
same_report "tras la sustitución"
for f in v p; do
  [ "$(grep -c "sustitución posterior" "$W/$f.out")" = 2 ] ||
    fail "$f: la sustitución no se ve en los sorteos 1 y 2"
done

# The announced seed, also with a byte-order mark and blanks around it; another one fails.
for seed in "$SEED" $'\xef\xbb\xbf '"$SEED"$'\t\xc2\xa0'; do
  sm A verify --seed "$seed" >/dev/null 2>&1 || fail "verify --seed con la semilla anunciada"
  $CHECK "$W/A" --seed "$seed" >/dev/null 2>&1 || fail "verify-draw.py --seed con la semilla anunciada"
done
sm A verify --draw 0 >"$W/v.out" 2>&1
[ $? = 2 ] && grep -q "FUERA DE RANGO" "$W/v.out" || fail "verify --draw 0 no dice que está fuera de rango"

# Tamperings, each on a copy of A (RESULT.DB with resultbck as b and cinta as c): both
# checkers exit 1, name the draw and the reason, and list the same differences.
tamper() {
  local name=$1 sql=$2 expect=$3 seed=${4:-}
  rm -rf "$W/T" && cp -r "$W/A" "$W/T"
  sqlite3 "$W/T/RESULT.DB" "ATTACH '$W/T/RESULTBCK.DB' AS b; ATTACH '$W/T/CINTA.DB' AS c; $sql" ||
    { fail "$name: sql"; return; }
  local args=()
  [ -n "$seed" ] && args=(--seed "$seed")
  sm T verify "${args[@]}" >"$W/v.out" 2>&1 && fail "$name: verify sale con 0"
  $CHECK "$W/T" "${args[@]}" >"$W/p.out" 2>&1 && fail "$name: verify-draw.py sale con 0"
  for f in v p; do
    grep -qF "$expect" "$W/$f.out" || { cat "$W/$f.out"; fail "$name: $f no dice \"$expect\""; }
  done
  diff <(grep DIFERENCIA "$W/v.out" | sort) <(grep DIFERENCIA "$W/p.out" | sort) ||
    fail "$name: los dos comprobadores no dan las mismas diferencias"
}
last_of() { echo "(SELECT MAX(rowid) FROM result WHERE numsorteo=$1)"; }
outsider="(SELECT MIN(ORDENCARGA) FROM c.cinta WHERE NUMSORTEO=0 AND EXCLUIRSORTEO='N')"
tamper "un puesto borrado" "DELETE FROM result WHERE rowid=$(last_of 3)" \
  "DIFERENCIA: sorteo nº 3, DT"
tamper "el sorteo 2 borrado" "DELETE FROM result WHERE numsorteo=2" "(falta el puesto)"
tamper "el sorteo 1 borrado" "DELETE FROM result WHERE numsorteo=1" "DIFERENCIA: sorteo nº 1, DT"
tamper "un elector colado como sustituto" \
  "UPDATE result SET ORDENCARGA=$outsider, FSUSTITUCION='2027-05-01' WHERE rowid=$(last_of 1)" \
  "(no es un sustituto de un sorteo registrado)"
tamper "otra semilla anunciada" "SELECT 1" "LA SEMILLA REGISTRADA NO ES LA ANUNCIADA" "04 17 23 31 39"

# One more voter excluded after the draw: both checkers refuse the census.
sqlite3 "$W/A/CINTA.DB" "UPDATE cinta SET EXCLUIRSORTEO='S' WHERE ORDENCARGA=(SELECT
  MIN(ORDENCARGA) FROM cinta WHERE NUMSORTEO=0 AND EXCLUIRSORTEO='N')"
sm A verify >/dev/null 2>&1 && fail "verify acepta un censo cambiado"
$CHECK "$W/A" >/dev/null 2>&1 && fail "verify-draw.py acepta un censo cambiado"

# Another seed, or one more voter excluded before the draw (one the draw appointed): others.
first=$(sqlite3 "$W/B/RESULT.DB" "SELECT ORDENCARGA FROM result WHERE numsorteo=1 LIMIT 1")
prepare C && sm C commit >/dev/null 2>&1 && sm C --yes draw --seed "$SEED." >/dev/null 2>&1 ||
  fail "draw C"
prepare D "$first" && sm D commit >/dev/null 2>&1 && sm D --yes draw --seed "$SEED" >/dev/null 2>&1 ||
  fail "draw D"
cmp -s "$W/B.csv" <(members C) && fail "otra semilla da los mismos miembros"
members D >"$W/D.csv"
cmp -s "$W/B.csv" "$W/D.csv" && fail "un excluido más da los mismos miembros"
$CHECK "$W/D" >/dev/null 2>&1 || fail "verify-draw.py sobre D"

# The draw record says which rows are current: after deleting the draws, all are deleted; a
# smaller new run is current and checked while the old third draw stays deleted; a new census
# supersedes everything.
sm B --yes delete-draws >/dev/null 2>&1 || fail "delete-draws"
sm B verify >"$W/v.out" 2>&1 && fail "verify sin sorteos vigentes sale con 0"
[ "$(grep -c "borrado: " "$W/v.out")" = 3 ] || { cat "$W/v.out"; fail "verify no dice que los tres están borrados"; }
sm B general NUMSORTEOSRESERVA=1 >/dev/null 2>&1 || fail "general"
sm B commit >/dev/null 2>&1 && sm B --yes draw --seed "nueva $SEED" >/dev/null 2>&1 ||
  fail "draw tras borrar"
for f in v p; do
  if [ $f = v ]; then sm B verify >"$W/v.out" 2>&1; else $CHECK "$W/B" >"$W/p.out" 2>&1; fi ||
    { cat "$W/$f.out"; fail "$f: la ejecución nueva no pasa"; }
  [ "$(grep -c "(la registrada)" "$W/$f.out")" = 2 ] || fail "$f: no comprueba los dos sorteos nuevos"
  [ "$(grep -c "borrado: " "$W/$f.out")" = 3 ] || fail "$f: no dice los tres borrados"
done
sm B --yes load-census "$W/CER.txt" --cere "$W/CERE.txt" >/dev/null 2>&1 || fail "censo nuevo"
sm B verify >"$W/v.out" 2>&1 && fail "verify tras un censo nuevo sale con 0"
$CHECK "$W/B" >"$W/p.out" 2>&1 && fail "verify-draw.py tras un censo nuevo sale con 0"
for f in v p; do
  [ "$(grep -c "superado: " "$W/$f.out")" = 2 ] || { cat "$W/$f.out"; fail "$f: no dice los dos superados"; }
done

[ "$FAILS" = 0 ] && echo "verify_draw: todo bien" || echo "verify_draw: $FAILS fallos"
[ "$FAILS" = 0 ]
