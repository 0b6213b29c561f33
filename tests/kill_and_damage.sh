#!/usr/bin/env bash
# A hostile user's session on one program folder, through the command line:
#  - census loads and draws killed (SIGKILL) at many moments; after each kill the folder is
#    opened with the program, every table file must pass integrity_check, the state must be
#    the one before the operation or the one after it, and the next operation must work;
#  - two loads at once, a load over a draw, a table locked by another connection;
#  - a read-only folder (read-only bind mount as root, file modes otherwise);
#  - a damaged table file, a damaged empty copy in FICHEROS, a full disk (small tmpfs, root).
#  - documents killed during the merge and the PDF conversion: nothing of the members outside
#    the program folder, no converter left running, nothing left after the next start;
#  - list loads killed at many moments and at every sync, rename and unlink (strace), over an
#    existing list: the list afterwards is the old one or the new one, whole.
# Usage: kill_and_damage.sh BUILD_DIR [ROUNDS]
set -uo pipefail
BUILD=$(cd "$1" && pwd)
ROUNDS=${2:-10}
BIN=$BUILD/src/sorteo-mesas
GEN=$BUILD/tools/gen-census
GENL=$BUILD/tools/gen-list
W=$(mktemp -d /tmp/sm-kill.XXXXXX)
MOUNTS=()
cleanup() {
  for m in "${MOUNTS[@]}"; do umount "$m" 2>/dev/null; done
  chmod -R u+w "$W" 2>/dev/null
  rm -rf "$W"
}
trap cleanup EXIT
P=$W/prog
FAILS=0
fail() { echo "FALLO: $*"; FAILS=$((FAILS + 1)); }
sm() { "$BIN" --data "$P" "$@"; }
q() { sqlite3 -batch -noheader "$P/$1" "$2"; }

# Every table file passes integrity_check (after the program has opened the folder).
integrity() {
  local f r
  for f in "$P"/*.DB; do
    r=$(sqlite3 -batch "$f" "PRAGMA integrity_check" 2>&1)
    [ "$r" = "ok" ] || fail "$1: $(basename "$f"): $r"
  done
  [ ! -e "$P/CINTA_NUEVO.DB" ] || fail "$1: quedó CINTA_NUEVO.DB"
  [ ! -e "$P/CINTA1_NUEVO.DB" ] || fail "$1: quedó CINTA1_NUEVO.DB"
  [ "$(q DBTESMO.DB "SELECT COUNT(*) FROM sqlite_master WHERE name='pending_work'")" = 0 ] ||
    [ "$(q DBTESMO.DB "SELECT COUNT(*) FROM pending_work")" = 0 ] || fail "$1: trabajo pendiente"
  ls -d "$P"/COPIA_SORTEO_*_INCOMPLETA >/dev/null 2>&1 && fail "$1: copia incompleta"
}

# Stations rebuilt from the census that stands (the CER file of these tests is the whole load).
stations_match() {
  local want got
  want=$(q CINTA.DB "SELECT COUNT(*)||'/'||COUNT(DISTINCT distrito||seccion||mesa) FROM cinta")
  got=$(sqlite3 -batch -noheader "$P/MESAS.DB" "SELECT COALESCE(SUM(numelectores),0)||'/'||COUNT(*) FROM mesas")
  [ "$want" = "$got" ] || fail "$1: censo $want, mesas $got"
}

"$BIN" --data "$P" init >/dev/null || { echo "init falló"; exit 1; }
"$GEN" --out-cer "$W/a.txt" --voters 120000 --stations 200 --seed 1 2>/dev/null
"$GEN" --out-cer "$W/b.txt" --voters 90000 --stations 150 --seed 2 2>/dev/null
NA=120000
NB=90000
sm general FECHAELECTORAL=23/05/2027 FECHASORTEO=29/04/2027 HORASORTEO=10:00 JUNTADE=Sevilla \
  TIPOELECCIONES=Locales EDAD1=18 EDAD2=70 NUMSORTEOSRESERVA=2 SORTEARCERE=S >/dev/null

t0=$(date +%s%N)
sm --yes load-census "$W/a.txt" >/dev/null 2>&1 || fail "primera carga"
T=$(( ($(date +%s%N) - t0) / 1000000 ))
echo "carga de $NA líneas: $T ms"

# --- Census loads killed at many moments -------------------------------------------------
old=$NA
for i in $(seq 1 "$ROUNDS"); do
  if [ "$old" = "$NA" ]; then f=$W/b.txt; new=$NB; else f=$W/a.txt; new=$NA; fi
  # A draw before the load, so the old state has members and incidents to keep.
  sm --yes draw >/dev/null 2>&1
  members=$(q RESULT.DB "SELECT COUNT(*) FROM result")
  delay=$(( T * i / ROUNDS + 20 ))
  # The program itself in the background (not a function's subshell): the kill reaches it.
  "$BIN" --data "$P" --yes load-census "$f" >/dev/null 2>&1 &
  pid=$!
  sleep "$(awk -v d="$delay" 'BEGIN { printf "%.3f", d / 1000 }')"
  kill -9 "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  sm status >/dev/null 2>&1 || fail "carga $i: status tras matar"
  integrity "carga $i"
  n=$(q CINTA.DB "SELECT COUNT(*) FROM cinta")
  r=$(q RESULT.DB "SELECT COUNT(*) FROM result")
  stations_match "carga $i"
  if [ "$n" = "$new" ]; then
    [ "$r" = 0 ] || fail "carga $i: censo nuevo con $r miembros antiguos"
    old=$new
  elif [ "$n" = "$old" ]; then
    [ "$r" = "$members" ] || fail "carga $i: censo antiguo con $r miembros (antes $members)"
  else
    fail "carga $i: el censo tiene $n filas (antes $old, nuevo $new)"
  fi
  echo "carga $i muerta a los $delay ms: $([ "$n" = "$old" ] && [ "$n" != "$new" ] && echo antiguo || echo nuevo)"
done
# The next load works.
sm --yes load-census "$W/a.txt" >/dev/null 2>&1 || fail "carga después de las muertes"
[ "$(q CINTA.DB "SELECT COUNT(*) FROM cinta")" = "$NA" ] || fail "carga después de las muertes: filas"

# --- List loads killed over an existing list ----------------------------------------------
# The list after a kill: the old one or the new one, whole (they differ in size and first row).
list_state() {
  local n first
  n=$(q CINTA1.DB "SELECT COUNT(*) FROM cinta1")
  first=$(q CINTA1.DB "SELECT NIA FROM cinta1 WHERE ORDENCARGA=1")
  if [ "$n" = "$1" ] && [ "$first" = "$2" ]; then echo antigua
  elif [ "$n" = "$3" ] && [ "$first" = "$4" ]; then echo nueva
  else echo "rota ($n filas)"; fi
}
"$GENL" --out "$W/l1.txt" --voters 150000 --seed 1 2>/dev/null
"$GENL" --out "$W/l2.txt" --voters 100000 --seed 2 2>/dev/null
L1N=150000
L2N=100000
sm --yes load-list "$W/l1.txt" >/dev/null 2>&1 || fail "primera carga de la lista"
L1F=$(q CINTA1.DB "SELECT NIA FROM cinta1 WHERE ORDENCARGA=1")
t0=$(date +%s%N)
sm --yes load-list "$W/l2.txt" >/dev/null 2>&1 || fail "segunda carga de la lista"
TL=$(( ($(date +%s%N) - t0) / 1000000 ))
L2F=$(q CINTA1.DB "SELECT NIA FROM cinta1 WHERE ORDENCARGA=1")
echo "carga de la lista de $L2N líneas: $TL ms"
[ "$(q CINTA1.DB "SELECT COUNT(*) FROM cinta1")" = "$L2N" ] || fail "la segunda lista no está entera"
lold=2
for i in $(seq 1 "$ROUNDS"); do
  if [ $lold = 1 ]; then f=$W/l2.txt; else f=$W/l1.txt; fi
  delay=$(( TL * i / ROUNDS + 20 ))
  "$BIN" --data "$P" --yes load-list "$f" >/dev/null 2>&1 &
  pid=$!
  sleep "$(awk -v d="$delay" 'BEGIN { printf "%.3f", d / 1000 }')"
  kill -9 "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  sm status >/dev/null 2>&1 || fail "lista $i: status tras matar"
  integrity "lista $i"
  if [ $lold = 1 ]; then st=$(list_state $L1N "$L1F" $L2N "$L2F"); else st=$(list_state $L2N "$L2F" $L1N "$L1F"); fi
  case $st in
    antigua) ;;
    nueva) lold=$((3 - lold)) ;;
    *) fail "lista $i: $st" ;;
  esac
  echo "lista $i muerta a los $delay ms: $st"
done

# A kill at each sync, rename and unlink of an operation (strace stops the program with SIGKILL
# at the K-th of those calls), K = 1, 2, ... until the operation ends by itself. After each:
# a start, the checks of `integrity`, then the caller's check `$CHECK K`.
# `$AFTER` replaces the start (`sm status`) when the folder needs a key.
INJ="fdatasync,fsync,unlink,unlinkat,mkdir,renameat2,rename,ftruncate"
AFTER=
every_call() {
  local k=1 rc
  while [ $k -lt 600 ]; do
    strace -f -qq -o /dev/null -e trace=$INJ -e inject=$INJ:signal=KILL:when=$k \
      "$BIN" --data "$P" "$@" >/dev/null 2>&1
    rc=$?
    if [ -n "$AFTER" ]; then $AFTER $k; else sm status >/dev/null 2>&1 || fail "$* (llamada $k): status tras matar"; fi
    integrity "$* (llamada $k)"
    $CHECK $k
    [ $rc = 137 ] || break
    k=$((k + 1))
  done
  echo "$*: muerto en cada una de $((k - 1)) llamadas"
}
if command -v strace >/dev/null && strace -qq -o /dev/null true 2>/dev/null; then
  "$GENL" --out "$W/s1.txt" --voters 3000 --seed 3 2>/dev/null
  "$GENL" --out "$W/s2.txt" --voters 2000 --seed 4 2>/dev/null
  sm --yes load-list "$W/s1.txt" >/dev/null 2>&1 || fail "lista pequeña"
  S1F=$(q CINTA1.DB "SELECT NIA FROM cinta1 WHERE ORDENCARGA=1")
  list_whole() {
    local st
    st=$(list_state 3000 "$S1F" 2000 "$S2F")
    case $st in antigua|nueva) ;; *) fail "lista, llamada $1: $st" ;; esac
    # Back to the old list for the next call.
    [ "$st" = nueva ] && sm --yes load-list "$W/s1.txt" >/dev/null 2>&1
  }
  sm --yes load-list "$W/s2.txt" >/dev/null 2>&1
  S2F=$(q CINTA1.DB "SELECT NIA FROM cinta1 WHERE ORDENCARGA=1")
  sm --yes load-list "$W/s1.txt" >/dev/null 2>&1
  CHECK=list_whole every_call --yes load-list "$W/s2.txt"

  # init --force, with and without --key, over a folder with a key, a census, draws and a
  # list: afterwards the folder is the old one with its key, or the new empty one with the new
  # key (or none, without --key); never a mix, never without a key in between.
  PMAIN=$P
  P=$W/init
  "$BIN" --data "$P" init >/dev/null 2>&1 || fail "init: carpeta pequeña"
  SORTEO_MESAS_CLAVE=abc sm init --key >/dev/null 2>&1 || fail "init: clave"
  export SORTEO_MESAS_CLAVE=abc
  sm general FECHAELECTORAL=23/05/2027 FECHASORTEO=29/04/2027 HORASORTEO=10:00 JUNTADE=Sevilla \
    TIPOELECCIONES=Locales EDAD1=18 EDAD2=70 NUMSORTEOSRESERVA=0 SORTEARCERE=S >/dev/null 2>&1
  "$GEN" --out-cer "$W/i.txt" --voters 3000 --stations 6 --seed 5 2>/dev/null
  SORTEO_MESAS_CLAVE=abc sm --yes load-census "$W/i.txt" >/dev/null 2>&1 || fail "init: censo"
  SORTEO_MESAS_CLAVE=abc sm --yes draw >/dev/null 2>&1 || fail "init: sorteo"
  SORTEO_MESAS_CLAVE=abc sm --yes load-list "$W/s2.txt" >/dev/null 2>&1 || fail "init: lista"
  unset SORTEO_MESAS_CLAVE
  IMEMBERS=$(q RESULT.DB "SELECT COUNT(*) FROM result")
  [ "$IMEMBERS" -gt 0 ] || fail "init: sin miembros"
  rm -rf "$W/init.orig"
  cp -a "$P" "$W/init.orig"
  # Which key opens the folder: abc, xyz, or none (no key stored).
  opens_with() {
    local k
    (unset SORTEO_MESAS_CLAVE; sm status 2>&1 </dev/null) | grep -q "no tiene clave de acceso" &&
      { echo ninguna; return; }
    for k in abc xyz; do
      SORTEO_MESAS_CLAVE=$k sm status </dev/null >/dev/null 2>&1 && { echo $k; return; }
    done
    echo "ninguna que abra"
  }
  init_after() { KEY_NOW=$(opens_with); }
  init_check() {
    local n rest
    [ -e "$P/PREPARACION_NUEVA" ] && fail "init, llamada $1: quedó PREPARACION_NUEVA"
    n=$(q CINTA.DB "SELECT COUNT(*) FROM cinta")
    rest="$(q CINTA1.DB "SELECT COUNT(*) FROM cinta1")/$(q MESAS.DB "SELECT COUNT(*) FROM mesas")/$(q RESULT.DB "SELECT COUNT(*) FROM result")"
    if [ "$n" = 3000 ]; then
      [ "$rest" = "2000/6/$IMEMBERS" ] || fail "init, llamada $1: mezcla: censo antiguo y $rest"
      [ "$KEY_NOW" = abc ] || fail "init, llamada $1: carpeta antigua con clave $KEY_NOW"
    elif [ "$n" = 0 ]; then
      [ "$rest" = "0/0/0" ] || fail "init, llamada $1: mezcla: censo vacío y $rest"
      [ "$KEY_NOW" = "$INIT_KEY" ] || fail "init, llamada $1: carpeta nueva con clave $KEY_NOW (se esperaba $INIT_KEY)"
      rm -rf "$P"
      cp -a "$W/init.orig" "$P"
    else
      fail "init, llamada $1: el censo tiene $n filas"
    fi
  }
  INIT_KEY=ninguna
  SORTEO_MESAS_CLAVE=abc AFTER=init_after CHECK=init_check every_call init --force
  INIT_KEY=xyz
  SORTEO_MESAS_CLAVE=abc SORTEO_MESAS_CLAVE_NUEVA=xyz AFTER=init_after CHECK=init_check \
    every_call init --force --key
  P=$PMAIN
else
  echo "AVISO: sin strace; se omiten las muertes en cada llamada"
fi

# --- Draws killed at many moments --------------------------------------------------------
t0=$(date +%s%N)
sm --yes draw >/dev/null 2>&1 || fail "sorteo completo"
TD=$(( ($(date +%s%N) - t0) / 1000000 ))
echo "sorteo: $TD ms"
for i in $(seq 1 "$ROUNDS"); do
  # Odd rounds cannot find enough members (ages 18 to 19): their verdict discards the draws.
  if [ $((i % 2)) = 1 ]; then edad2=19; else edad2=70; fi
  sm --yes general EDAD2=$edad2 >/dev/null
  sm --yes load-census "$W/a.txt" >/dev/null 2>&1 || fail "sorteo $i: carga previa"
  delay=$(( TD * i / ROUNDS + 10 ))
  "$BIN" --data "$P" --yes draw >/dev/null 2>&1 &
  pid=$!
  sleep "$(awk -v d="$delay" 'BEGIN { printf "%.3f", d / 1000 }')"
  kill -9 "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  sm status >/dev/null 2>&1 || fail "sorteo $i: status tras matar"
  integrity "sorteo $i"
  r=$(q RESULT.DB "SELECT COUNT(*) FROM result")
  inc=$(q INC.DB "SELECT COUNT(*) FROM inc")
  stamped=$(q CINTA.DB "SELECT COUNT(*) FROM cinta WHERE numsorteo>0")
  [ "$r" = "$stamped" ] || fail "sorteo $i: $r miembros y $stamped electores marcados"
  if [ "$r" != 0 ] && [ "$inc" != 0 ]; then fail "sorteo $i: miembros con incidencias"; fi
  if [ "$r" != 0 ]; then
    state=hecho
    [ "$(q RESULT.DB "SELECT COUNT(DISTINCT numsorteo) FROM result")" = 3 ] ||
      fail "sorteo $i: no están los tres sorteos"
    sm results --draw 1 --csv >/dev/null 2>&1 || fail "sorteo $i: results"
  elif [ "$inc" != 0 ]; then
    state=descartado
    sm incidents >/dev/null 2>&1 || fail "sorteo $i: incidents"
  else
    state=antes
    sm --yes draw >/dev/null 2>&1
    rc=$?
    [ "$edad2" = 19 ] || [ "$rc" = 0 ] || fail "sorteo $i: el sorteo siguiente falla"
  fi
  echo "sorteo $i muerto a los $delay ms: $state"
done
sm --yes general EDAD2=70 >/dev/null

# --- Documents killed during the merge and during the PDF conversion -----------------------
# Nothing of the members outside the program folder (the system's temporary folder), no
# converter left running, and nothing left at all after the next start.
if command -v soffice >/dev/null || command -v libreoffice >/dev/null; then
  mkdir -p "$P/Documentos"
  sm --yes load-census "$W/b.txt" >/dev/null 2>&1 && sm --yes draw >/dev/null 2>&1 ||
    fail "documentos: carga y sorteo previos"
  stamp=$W/stamp
  touch "$stamp"
  t0=$(date +%s%N)
  sm --yes documents --model 1 --out "$P/Documentos/cartas.pdf" >/dev/null 2>&1 || fail "documentos completo"
  TC=$(( ($(date +%s%N) - t0) / 1000000 ))
  echo "documentos en PDF: $TC ms"
  rm -f "$P/Documentos/cartas.pdf"
  for i in 1 2 3 4; do
    delay=$(( TC * i / 5 ))
    "$BIN" --data "$P" --yes documents --model 1 --out "$P/Documentos/cartas.pdf" >/dev/null 2>&1 &
    pid=$!
    sleep "$(awk -v d="$delay" 'BEGIN { printf "%.3f", d / 1000 }')"
    kill -9 "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    sleep 1
    left=$(find /tmp -maxdepth 4 -newer "$stamp" \( -name document.xml -o -name 'cartas*' \
      -o -name registrymodifications.xcu \) 2>/dev/null | grep -v "^$W/" | head -3)
    [ -z "$left" ] || fail "documentos $i: datos fuera de la carpeta: $left"
    pgrep -f "$P/TEMPORAL" >/dev/null && fail "documentos $i: el conversor sigue en marcha"
    sm status >/dev/null 2>&1 || fail "documentos $i: status tras matar"
    [ -z "$(ls -A "$P/TEMPORAL" 2>/dev/null)" ] || fail "documentos $i: quedó trabajo en TEMPORAL: $(ls "$P/TEMPORAL")"
    ls "$P/Documentos/"*.part* >/dev/null 2>&1 && fail "documentos $i: quedaron ficheros .part"
    echo "documentos $i muertos a los $delay ms"
  done
  rm -f "$P/Documentos/cartas.pdf"
else
  echo "AVISO: sin LibreOffice; se omiten las muertes de documents"
fi

# --- One long operation per folder -------------------------------------------------------
"$BIN" --data "$P" --yes load-census "$W/b.txt" >/dev/null 2>&1 &
pid=$!
sleep 0.3
out=$(sm --yes load-census "$W/a.txt" 2>&1)
[ $? = 1 ] && grep -q "la carga del censo" <<<"$out" || fail "segunda carga a la vez: $out"
out=$(sm --yes draw 2>&1)
[ $? = 1 ] && grep -q "la carga del censo" <<<"$out" || fail "sorteo durante la carga: $out"
wait "$pid" || fail "la primera carga no terminó bien"
[ "$(q CINTA.DB "SELECT COUNT(*) FROM cinta")" = "$NB" ] || fail "dos cargas: censo mezclado"
integrity "dos cargas"

# --- A table locked by another connection: nothing touched, Spanish message naming it ------
sm --yes draw >/dev/null 2>&1
members=$(q RESULT.DB "SELECT COUNT(*) FROM result")
( echo "BEGIN EXCLUSIVE; SELECT COUNT(*) FROM result;"; sleep 6; echo "COMMIT;" ) |
  sqlite3 "$P/RESULT.DB" >/dev/null &
lockpid=$!
sleep 0.5
out=$(sm --yes load-census "$W/a.txt" 2>&1)
rc=$?
[ $rc = 1 ] && grep -q "RESULT.DB" <<<"$out" && grep -q "Otro programa" <<<"$out" ||
  fail "tabla bloqueada: rc $rc: $out"
wait "$lockpid"
[ "$(q CINTA.DB "SELECT COUNT(*) FROM cinta")" = "$NB" ] || fail "tabla bloqueada: censo cambiado"
[ "$(q RESULT.DB "SELECT COUNT(*) FROM result")" = "$members" ] || fail "tabla bloqueada: miembros"
stations_match "tabla bloqueada"
integrity "tabla bloqueada"

# --- A read-only folder: readable, and a write says so ----------------------------------
RO=$W/ro
mkdir -p "$RO"
ro=no
if [ "$(id -u)" = 0 ]; then
  if mount --bind "$P" "$RO" 2>/dev/null; then
    MOUNTS+=("$RO")
    mount -o remount,bind,ro "$RO" 2>/dev/null && ro=yes
  fi
else
  cp -a "$P/." "$RO/" && chmod -R a-w "$RO" && ro=yes
fi
if [ $ro = yes ]; then
  for c in status stations general incidents "results --draw 1 --csv"; do
    # shellcheck disable=SC2086
    "$BIN" --data "$RO" $c >/dev/null 2>"$W/err" || fail "solo lectura: $c: $(cat "$W/err")"
  done
  out=$("$BIN" --data "$RO" general JUNTADE=Cadiz 2>&1)
  [ $? = 1 ] && grep -qi "solo lectura" <<<"$out" || fail "solo lectura: escribir: $out"
  out=$("$BIN" --data "$RO" --yes load-census "$W/a.txt" 2>&1)
  [ $? = 1 ] && grep -qi "solo lectura" <<<"$out" || fail "solo lectura: cargar: $out"
else
  echo "AVISO: no se puede hacer una carpeta de solo lectura aquí; se omite esa prueba"
fi

# --- Damaged files ------------------------------------------------------------------------
D=$W/damaged
cp -a "$P" "$D"
head -c 4096 /dev/urandom >"$D/MESAS.DB"
out=$("$BIN" --data "$D" status 2>&1)
[ $? = 1 ] && grep -q "MESAS.DB" <<<"$out" && grep -q "dañada" <<<"$out" ||
  fail "tabla dañada: $out"
rm -rf "$D"
cp -a "$P" "$D"
printf 'esto no es una tabla' >"$D/FICHEROS/CINTA.DB"
before=$(sqlite3 -batch "$D/CINTA.DB" "SELECT COUNT(*) FROM cinta")
out=$("$BIN" --data "$D" --yes load-census "$W/a.txt" 2>&1)
[ $? = 1 ] && grep -q "FICHEROS/CINTA.DB" <<<"$out" || fail "copia vacía dañada: $out"
[ "$(sqlite3 -batch "$D/CINTA.DB" "SELECT COUNT(*) FROM cinta")" = "$before" ] ||
  fail "copia vacía dañada: censo cambiado"

# --- A full disk ---------------------------------------------------------------------------
if [ "$(id -u)" = 0 ] && mkdir -p "$W/full" && mount -t tmpfs -o size=24m tmpfs "$W/full" 2>/dev/null; then
  MOUNTS+=("$W/full")
  F=$W/full/prog
  "$BIN" --data "$F" init >/dev/null 2>&1 || fail "disco lleno: init"
  "$GEN" --out-cer "$W/small.txt" --voters 2000 --stations 4 --seed 3 2>/dev/null
  "$BIN" --data "$F" --yes load-census "$W/small.txt" >/dev/null 2>&1 || fail "disco lleno: carga pequeña"
  out=$("$BIN" --data "$F" --yes load-census "$W/a.txt" 2>&1)
  rc=$?
  [ $rc = 1 ] && grep -q "disco está lleno" <<<"$out" || fail "disco lleno: rc $rc: $out"
  grep -q "Electores cargados" <<<"$out" && fail "disco lleno: cuenta falsa"
  [ "$(sqlite3 -batch "$F/CINTA.DB" "SELECT COUNT(*) FROM cinta")" = 2000 ] ||
    fail "disco lleno: el censo anterior no se conserva"
  [ ! -e "$F/CINTA_NUEVO.DB" ] || fail "disco lleno: quedó CINTA_NUEVO.DB"
  for f in "$F"/*.DB; do
    [ "$(sqlite3 -batch "$f" "PRAGMA integrity_check")" = ok ] || fail "disco lleno: $f"
  done
else
  echo "AVISO: sin permisos para montar un disco pequeño; se omite la prueba de disco lleno"
fi

if [ "$FAILS" != 0 ]; then
  echo "$FAILS fallos"
  exit 1
fi
echo "todo correcto"
