#!/usr/bin/env python3
"""Comprobador independiente de los sorteos verificables de sorteo-mesas.

Repite cada sorteo verificable vigente del registro de la carpeta del programa a partir de su
semilla pública, del censo y de los datos del sorteo, siguiendo docs/verificacion.md, y lo
compara con la tabla de miembros. Solo usa la biblioteca estándar de Python y sqlite3, y no
escribe nada.

    python3 tools/verify-draw.py CARPETA [--draw N] [--seed TEXTO] [--list]

--seed comprueba además que la semilla registrada es la anunciada en público; --list escribe
los miembros que salen (sorteo, DT, SEC, MESA, cargo, TS, ORPV, ORTS, ORDENCARGA). Sale con 0
solo si todos los sorteos comprobados coinciden (se admiten las sustituciones posteriores que
cumplen la sección 7) y ningún sorteo de la tabla de miembros está sin registro vigente.
"""

import argparse
import datetime
import hashlib
import hmac
import os
import sqlite3
import sys


def connect(folder, name):
    path = os.path.join(folder, name)
    if not os.path.exists(path):
        sys.exit("NO EXISTE EL FICHERO " + path)
    return sqlite3.connect("file:" + path + "?mode=ro", uri=True)


def fixed_bytes(value):
    """A value as a field of the fixed text forms, in bytes. Columns are read as
    CAST(x AS BLOB): null, or the bytes SQLite gives for the value as text."""
    if value is None:
        return b"\\N"
    if isinstance(value, int):
        value = str(value)
    if isinstance(value, str):
        value = value.encode("utf-8")
    return (bytes(value).replace(b"\\", b"\\\\").replace(b"\t", b"\\t")
            .replace(b"\n", b"\\n").replace(b"\r", b"\\r"))


def fixed(value):
    return fixed_bytes(value).decode("utf-8", "replace")


def line(values):
    return b"\t".join(fixed_bytes(v) for v in values) + b"\n"


BLANKS = (b"\xef\xbb\xbf", b"\xc2\xa0", b"\t", b"\n", b"\x0b", b"\x0c", b"\r", b" ")


def trim_seed(seed):
    """The seed without blanks at either end (section 3), as UTF-8 bytes."""
    b = seed.encode("utf-8", "surrogateescape") if isinstance(seed, str) else seed
    changed = True
    while changed and b:
        changed = False
        for blank in BLANKS:
            if b.startswith(blank):
                b, changed = b[len(blank):], True
            if b.endswith(blank):
                b, changed = b[:-len(blank)], True
    return b


def census_fingerprint(cinta, first_draw):
    h = hashlib.sha256()
    columns = ["DISTRITO", "SECCION", "MESA", "FENACI", "GRADOESCOLARIDAD", "ORDENCARGA",
               "EXCLUIRSORTEO", "TIPOFICHERO"]
    rows = cinta.execute(
        "SELECT " + ", ".join("CAST(%s AS BLOB)" % c for c in columns) +
        ", CAST(NUMSORTEO AS BLOB), NUMSORTEO IS NULL, CAST(NUMSORTEO AS INTEGER) FROM cinta "
        "ORDER BY ORDENCARGA")
    for row in rows:
        row = list(row)
        if not row[9] and first_draw > 0 and row[10] >= first_draw:
            row[8] = b"0"
        h.update(line(row[:9]))
    return h.digest()


def as_int(value):
    if value is None or value == "":
        return 0
    return int(value)


def as_date(value):
    if value is None or value == "":
        return None
    return datetime.date.fromisoformat(str(value)[:10])


def same_day_in_year(d, year):
    try:
        return d.replace(year=year)
    except ValueError:  # 29 February in a year that is not a leap year
        return datetime.date(year, 2, 28)


class Settings:
    def __init__(self, miembros, mesas, first_draw):
        cur = miembros.execute(
            "SELECT FECHAELECTORAL, EDAD1, EDAD2, P_TITULO_1, P_TITULO_2, V_TITULO_1, "
            "V_TITULO_2, SORTEARCERE FROM miembros ORDER BY rowid LIMIT 1")
        row = cur.fetchone() or (None,) * 8
        self.election = as_date(row[0])
        self.edad1, self.edad2 = as_int(row[1]), as_int(row[2])
        self.p1, self.p2 = as_int(row[3]), as_int(row[4])
        self.v1, self.v2 = as_int(row[5]), as_int(row[6])
        self.cere = row[7] if row[7] is not None else ""
        self.first_draw = first_draw
        self.lower = self.upper = None
        if self.election:
            self.upper = same_day_in_year(self.election, self.election.year - self.edad1)
            self.lower = (same_day_in_year(self.election, self.election.year - self.edad2)
                          + datetime.timedelta(days=1))
        self.stations = [
            (r[0], r[1], r[2], as_int(r[3]), as_int(r[4]), as_int(r[5]), as_int(r[6]))
            for r in mesas.execute("SELECT DT, SEC, MESA, PRESI, PRESI_S, VOCAL, VOCAL_S "
                                   "FROM mesas ORDER BY DT, SEC, MESA")]

    def text(self):
        def iso(d):
            return d.isoformat() if d else "\\N"
        out = [
            ("FECHAELECTORAL", iso(self.election)),
            ("EDAD1", str(self.edad1)), ("EDAD2", str(self.edad2)),
            ("FENACI_DESDE", iso(self.lower)), ("FENACI_HASTA", iso(self.upper)),
            ("P_TITULO_1", str(self.p1)), ("P_TITULO_2", str(self.p2)),
            ("V_TITULO_1", str(self.v1)), ("V_TITULO_2", str(self.v2)),
            ("SORTEARCERE", fixed(self.cere)),
            ("SORTEO_INICIAL", str(self.first_draw)),
        ]
        for s in self.stations:
            out.append(("MESA", "\t".join(fixed(v) for v in s)))
        return "".join(name + "=" + value + "\n" for name, value in out)


def run_key(seed, census, settings_text):
    seed_hash = hashlib.sha256(trim_seed(seed)).digest()
    settings_hash = hashlib.sha256(settings_text.encode("utf-8")).digest()
    return hashlib.sha256(seed_hash + census + settings_hash).digest()


def pick_index(key, m, draw, dt, sec, mesa, role, k):
    if m == 1:
        return 0
    limit = 2 ** 64 - (2 ** 64 % m)
    attempt = 0
    while True:
        message = "\t".join([str(draw), fixed(dt), fixed(sec), fixed(mesa), role, str(k),
                             str(attempt)]).encode("utf-8")
        v = int.from_bytes(hmac.new(key, message, hashlib.sha256).digest()[:8], "big")
        if v < limit:
            return v % m
        attempt += 1


def replay(cinta, settings, key, last_draw):
    """The positions of draws first_draw..last_draw: {draw: [(dt, sec, mesa, role, ts, orpv,
    orts, ordencarga), ...]}."""
    s = settings
    if s.lower is None:
        return {}
    lo, hi = s.lower.isoformat(), s.upper.isoformat()
    ranges = {"P": (str(s.p1), str(s.p2)), "V": (str(s.v1), str(s.v2))}
    # Voters of each station not drawn before the run, in key order.
    pools = []
    for dt, sec, mesa, *_ in s.stations:
        voters = []
        if dt is not None and sec is not None and mesa is not None:
            rows = cinta.execute(
                "SELECT FENACI, GRADOESCOLARIDAD, ORDENCARGA, EXCLUIRSORTEO, TIPOFICHERO, "
                "NUMSORTEO FROM cinta WHERE DISTRITO=? AND SECCION=? AND MESA=? "
                "ORDER BY FENACI, GRADOESCOLARIDAD, ORDENCARGA", (dt, sec, mesa))
            for fenaci, grado, orden, excl, tipo, num in rows:
                if not isinstance(num, int) or not (num == 0 or num >= s.first_draw):
                    continue
                if excl != "N" or fenaci is None or grado is None:
                    continue
                if not (lo <= fenaci <= hi):
                    continue
                if s.cere == "N" and tipo != "CER":
                    continue
                voters.append((grado, orden))
        pools.append(voters)
    taken = set()
    out = {}
    for n in range(s.first_draw, last_draw + 1):
        made = []
        for (dt, sec, mesa, presi, presi_s, vocal, vocal_s), voters in zip(s.stations, pools):
            for role, titulares, subs in (("P", presi, presi_s), ("V", vocal, vocal_s)):
                g1, g2 = ranges[role]
                cands = [o for g, o in voters if g1 <= g <= g2 and o not in taken]
                places = min(titulares * (subs + 1), len(cands))
                counts = {}
                for k in range(1, places + 1):
                    r = pick_index(key, len(cands), n, dt, sec, mesa, role, k)
                    orden = cands.pop(r)
                    taken.add(orden)
                    orpv = (k - 1) % titulares + 1
                    if k <= titulares:
                        ts, orts = "T", 1
                    else:
                        ts = "S"
                        counts[orpv] = counts.get(orpv, 0) + 1
                        orts = counts[orpv]
                    made.append((dt, sec, mesa, role, ts, orpv, orts, orden))
        out[n] = made
    return out


def sort_key(p):
    def b(v):
        return b"" if v is None else str(v).encode("utf-8")
    return (b(p[0]), b(p[1]), b(p[2]), p[3], 0 if p[4] == "T" else 1, p[5], p[6])


def result_fingerprint(positions):
    h = hashlib.sha256()
    for p in sorted(positions, key=sort_key):
        h.update(line(p))
    return h.digest()


def describe(p):
    cargo = "PRESIDENTE/A" if p[3] == "P" else "VOCAL"
    puesto = "titular" if p[4] == "T" else "suplente %d" % p[6]
    return "DT %s SEC %s MESA %s %s %d %s" % (p[0], p[1], p[2], cargo, p[5], puesto)


def position(row):
    """(DT, SEC, MESA, PV, TS, ORPV, ORTS) of a row read as the program reads it."""
    dt, sec, mesa, pv, ts, orpv, orts = row
    return (dt, sec, mesa, "V" if pv == "V" else "P", "T" if ts == "T" else "S",
            as_int(orpv), as_int(orts))


def places_by_voter(db, table):
    out = {}
    for row in db.execute("SELECT DISTRITO, SECCION, MESA, PV, TS, ORPV, ORTS, ORDENCARGA, "
                          "NUMSORTEO FROM " + table):
        out.setdefault(row[7], []).append((row[8], position(row[:7])))
    return out


def compare(result, n, expected, kept, held, reproduced):
    """(matching, substitutions, differences) of draw n against `result` (section 7)."""
    actual = {}
    for row in result.execute(
            "SELECT DISTRITO, SECCION, MESA, PV, TS, ORPV, ORTS, ORDENCARGA "
            "FROM result WHERE NUMSORTEO=?", (n,)):
        actual[position(row[:7])] = row[7]
    matching, substitutions, differences = 0, [], []
    for p in sorted(expected, key=sort_key):
        here = actual.pop(tuple(p[:7]), None)
        drawn = p[7]
        if here is None:
            entry = "%s: sorteado %s, falta en la tabla" % (describe(p), drawn)
            gone = (n > 1 and (n, tuple(p[:7])) in kept.get(drawn, [])
                    and all(d == 1 for d, _ in held.get(drawn, [])))
            if gone:
                substitutions.append(entry)
            else:
                differences.append("sorteo nº %d, %s (falta el puesto)" % (n, entry))
            continue
        if here == drawn:
            matching += 1
            continue
        entry = "%s: sorteado %s, en la tabla %s" % (describe(p), drawn, here)
        reason = " (no es un sustituto de un sorteo registrado)"
        if n == 1:
            places = [(d, q) for d, q in reproduced.get(here, []) if q[:4] == tuple(p[:4])]
            copied = any((d, q) in kept.get(here, []) for d, q in places)
            if places and not copied:
                reason = " (su copia en resultbck no es su puesto sorteado)"
            elif places and len(held.get(here, [])) > 1:
                reason = " (ocupa también otro puesto)"
            elif places:
                reason = None
        if reason is None:
            substitutions.append(entry)
        else:
            differences.append("sorteo nº %d, %s%s" % (n, entry, reason))
    for pos, orden in sorted(actual.items(), key=lambda a: sort_key(a[0])):
        differences.append("sorteo nº %d, %s: sorteado nadie, en la tabla %s (puesto que el "
                           "sorteo no dio)" % (n, describe(pos), orden))
    return matching, substitutions, differences


STATES = {
    "annulled": "anulado: la ejecución terminó con incidencias y sus sorteos se descartaron",
    "deleted": "borrado: sus miembros se borraron después",
    "superseded": "superado: después se cargó un censo nuevo o se hizo otro sorteo con ese "
                  "número",
}


def read_commitments(catalog):
    """The commitments by id (section 9)."""
    has = catalog.execute("SELECT COUNT(*) FROM sqlite_master WHERE type='table' AND "
                          "name='draw_commitment'").fetchone()[0]
    if not has:
        return {}
    return {r[0]: {"at": r[1], "census": r[2], "settings": r[3]} for r in catalog.execute(
        "SELECT id, at, census, settings FROM draw_commitment")}


def read_records(catalog):
    """Every row of draw_record as a dict, with its state (section 8)."""
    has = catalog.execute("SELECT COUNT(*) FROM sqlite_master WHERE type='table' AND "
                          "name='draw_record'").fetchone()[0]
    if not has:
        return []
    columns = [r[1] for r in catalog.execute("PRAGMA table_info(draw_record)")]
    state = "state, state_at, id" if "state" in columns else "NULL, NULL, rowid"
    state += ", commitment" if "commitment" in columns else ", NULL"
    rows = catalog.execute(
        "SELECT numsorteo, verifiable, seed, census, settings, result, at, first_draw, " +
        state + " FROM draw_record ORDER BY numsorteo, 11").fetchall()
    keys = ["draw", "verifiable", "seed", "census", "settings", "result", "at", "first_draw",
            "state", "state_at", "id", "commitment"]
    return [dict(zip(keys, r)) for r in rows]


def main():
    parser = argparse.ArgumentParser(description="Comprueba los sorteos verificables.")
    parser.add_argument("folder")
    parser.add_argument("--draw", type=int, default=0)
    parser.add_argument("--seed")
    parser.add_argument("--list", action="store_true")
    args = parser.parse_args()
    if args.draw < 0 or "--draw" in sys.argv and args.draw == 0:
        print("NÚMERO DE SORTEO FUERA DE RANGO: %d" % args.draw)
        return 2

    catalog = connect(args.folder, "DBTESMO.DB")
    cinta = connect(args.folder, "CINTA.DB")
    miembros = connect(args.folder, "MIEMBROS.DB")
    mesas = connect(args.folder, "MESAS.DB")
    result = connect(args.folder, "RESULT.DB")
    backup = connect(args.folder, "RESULTBCK.DB")
    present = [r[0] for r in result.execute(
        "SELECT DISTINCT NUMSORTEO FROM result ORDER BY 1")]
    records = read_records(catalog)
    commitments = read_commitments(catalog)
    for r in records:
        if r["state"] is None:  # a table made before rows had a state
            r["state"] = "current" if r["draw"] in present else "deleted"
    current = [r for r in records if r["state"] == "current"]
    runs = {}
    for r in current:
        if r["verifiable"]:
            runs.setdefault(r["first_draw"], []).append(r)
    # Every run made again: a substitute of draw 1 may come from any of them.
    made, reproduced = {}, {}
    for first, rows in runs.items():
        census = census_fingerprint(cinta, first)
        settings = Settings(miembros, mesas, first)
        key = run_key(rows[0]["seed"], census, settings.text())
        draws = replay(cinta, settings, key, max(r["draw"] for r in rows))
        one_seed = all(r["seed"] == rows[0]["seed"] and r["at"] == rows[0]["at"] for r in rows)
        for r in rows:
            for p in draws.get(r["draw"], []):
                reproduced.setdefault(p[7], []).append((r["draw"], tuple(p[:7])))
        made[first] = (census, settings.text(), draws, one_seed)
    kept = places_by_voter(backup, "resultbck")
    held = places_by_voter(result, "result")
    announced = trim_seed(args.seed) if args.seed is not None else None

    all_ok, checked = True, 0
    for r in sorted((r for rows in runs.values() for r in rows), key=lambda r: r["draw"]):
        n = r["draw"]
        if args.draw and n != args.draw:
            continue
        checked += 1
        census, settings, draws, one_seed = made[r["first_draw"]]
        kind = "principal" if n == 1 else "reservas"
        print("Sorteo nº %d - %s (semilla pública \"%s\", %s)" % (n, kind, r["seed"], r["at"]))
        ok = True
        if announced is not None and announced != trim_seed(r["seed"]):
            print("  LA SEMILLA REGISTRADA NO ES LA ANUNCIADA \"%s\""
                  % announced.decode("utf-8", "replace"))
            ok = False
        if not one_seed:
            print("  LOS SORTEOS VIGENTES DE ESTA EJECUCIÓN NO TIENEN UNA SOLA SEMILLA NI UNA "
                  "SOLA FECHA")
            ok = False
        c = commitments.get(r["commitment"])
        if c is None:
            print("  SIN COMPROMISO PREVIO: la ejecución no se hizo sobre un censo y unos datos "
                  "fijados antes de la semilla")
            ok = False
        else:
            before = c["at"] <= r["at"]
            same = ((c["census"] or "").lower() == (r["census"] or "").lower()
                    and c["settings"] == r["settings"])
            print("  compromiso previo del %s%s%s" % (
                c["at"], ", anterior al sorteo" if before else ", POSTERIOR AL SORTEO",
                ", coincide con lo registrado" if same else ", NO COINCIDE CON LO REGISTRADO"))
            ok = ok and before and same
        if census.hex() != (r["census"] or "").lower():
            print("  EL CENSO NO ES EL DEL SORTEO: huella %s, registrada %s"
                  % (census.hex(), r["census"]))
            ok = False
        if settings != r["settings"]:
            print("  LOS DATOS DEL SORTEO NO SON LOS REGISTRADOS")
            ok = False
        expected = draws.get(n, [])
        fingerprint = result_fingerprint(expected).hex()
        recorded = (r["result"] or "").lower()
        if fingerprint == recorded:
            print("  huella del resultado: %s (la registrada)" % recorded)
        else:
            print("  EL SORTEO REPETIDO NO DA LA HUELLA DEL RESULTADO REGISTRADA %s" % recorded)
            ok = False
        matching, substitutions, differences = compare(result, n, expected, kept, held,
                                                       reproduced)
        print("  coinciden %d de %d" % (matching, len(expected)))
        for s in substitutions:
            print("  sustitución posterior al sorteo: " + s)
        for d in differences:
            print("  DIFERENCIA: " + d)
        ok = ok and not differences
        if args.list:
            for p in expected:
                print("\t".join([str(n)] + [fixed(v) for v in p]))
        all_ok = all_ok and ok
    for r in records:
        if args.draw and r["draw"] != args.draw:
            continue
        if r["state"] == "current" and r["verifiable"]:
            continue
        kind = "principal" if r["draw"] == 1 else "reservas"
        head = "Sorteo nº %d - %s (%s, %s)" % (
            r["draw"], kind,
            "semilla pública \"%s\"" % r["seed"] if r["verifiable"] else "sorteo ordinario",
            r["at"])
        if r["state"] == "current":
            what = "vigente, sin semilla pública: no se puede repetir"
        else:
            what = STATES.get(r["state"], "estado desconocido \"%s\"" % r["state"])
        print("%s: %s; no se comprueba" % (head, what))
    recorded = {r["draw"] for r in current}
    for n in present:
        if n not in recorded and (not args.draw or n == args.draw):
            print("DIFERENCIA: el sorteo nº %d tiene miembros en la tabla y ningún registro "
                  "vigente" % n)
            all_ok = False
    if not checked:
        print("El sorteo nº %d no es un sorteo verificable registrado." % args.draw if args.draw
              else "No hay sorteos verificables registrados.")
        return 1
    return 0 if all_ok else 1


if __name__ == "__main__":
    sys.exit(main())
