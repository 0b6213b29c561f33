#!/usr/bin/env python3
"""Comprobador independiente de los sorteos verificables de sorteo-mesas.

Repite cada sorteo verificable registrado en la carpeta del programa a partir de su semilla
pública, del censo y de los datos del sorteo, siguiendo docs/verificacion.md, y lo compara con
la tabla de miembros. Solo usa la biblioteca estándar de Python y sqlite3, y no escribe nada.

    python3 tools/verify-draw.py CARPETA [--draw N] [--seed TEXTO] [--list]

--seed comprueba con esa semilla en lugar de la registrada; --list escribe los miembros que
salen (sorteo, DT, SEC, MESA, cargo, TS, ORPV, ORTS, ORDENCARGA). Sale con 0 solo si todos los
sorteos comprobados coinciden (las sustituciones posteriores se admiten).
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


def fixed(value):
    """A value as a field of the fixed text forms."""
    if value is None:
        return "\\N"
    if isinstance(value, int):
        return str(value)
    if isinstance(value, bytes):
        value = value.decode("utf-8")
    return (str(value).replace("\\", "\\\\").replace("\t", "\\t")
            .replace("\n", "\\n").replace("\r", "\\r"))


def line(values):
    return ("\t".join(fixed(v) for v in values) + "\n").encode("utf-8")


def census_fingerprint(cinta, first_draw):
    h = hashlib.sha256()
    rows = cinta.execute(
        "SELECT DISTRITO, SECCION, MESA, FENACI, GRADOESCOLARIDAD, ORDENCARGA, EXCLUIRSORTEO, "
        "TIPOFICHERO, NUMSORTEO FROM cinta ORDER BY ORDENCARGA")
    for row in rows:
        row = list(row)
        if isinstance(row[8], int) and first_draw > 0 and row[8] >= first_draw:
            row[8] = 0
        h.update(line(row))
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
            "V_TITULO_2, SORTEARCERE FROM miembros LIMIT 1")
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
    seed_hash = hashlib.sha256(seed.strip().encode("utf-8")).digest()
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


def compare(result, backup, n, expected):
    """(matching, substitutions, differences) of draw n against `result`."""
    actual = {}
    for row in result.execute(
            "SELECT DISTRITO, SECCION, MESA, PV, TS, ORPV, ORTS, ORDENCARGA, FSUSTITUCION "
            "FROM result WHERE NUMSORTEO=?", (n,)):
        actual[tuple(row[:7])] = (row[7], row[8] is not None)
    kept = {r[0] for r in backup.execute("SELECT ORDENCARGA FROM resultbck")}
    moved_in = {r[0] for r in result.execute(
        "SELECT ORDENCARGA FROM result WHERE NUMSORTEO=1 AND FSUSTITUCION IS NOT NULL")}
    matching, substitutions, differences = 0, [], []
    for p in sorted(expected, key=sort_key):
        here = actual.pop(tuple(p[:7]), None)
        if here is not None and here[0] == p[7]:
            matching += 1
        elif here is not None:
            entry = "%s: sorteado %s, en la tabla %s" % (describe(p), p[7], here[0])
            (substitutions if here[1] or p[7] in kept else differences).append(entry)
        else:
            entry = "%s: sorteado %s, falta en la tabla" % (describe(p), p[7])
            (substitutions if p[7] in kept or p[7] in moved_in else differences).append(entry)
    for pos, (orden, _) in actual.items():
        differences.append("%s: sorteado nadie, en la tabla %s" % (describe(pos), orden))
    return matching, substitutions, differences


def main():
    parser = argparse.ArgumentParser(description="Comprueba los sorteos verificables.")
    parser.add_argument("folder")
    parser.add_argument("--draw", type=int, default=0)
    parser.add_argument("--seed")
    parser.add_argument("--list", action="store_true")
    args = parser.parse_args()

    catalog = connect(args.folder, "DBTESMO.DB")
    cinta = connect(args.folder, "CINTA.DB")
    miembros = connect(args.folder, "MIEMBROS.DB")
    mesas = connect(args.folder, "MESAS.DB")
    result = connect(args.folder, "RESULT.DB")
    backup = connect(args.folder, "RESULTBCK.DB")
    has = catalog.execute("SELECT COUNT(*) FROM sqlite_master WHERE type='table' AND "
                          "name='draw_record'").fetchone()[0]
    records = []
    if has:
        records = catalog.execute(
            "SELECT numsorteo, verifiable, seed, census, settings, result, at, first_draw "
            "FROM draw_record ORDER BY numsorteo").fetchall()
    present = {r[0] for r in result.execute("SELECT DISTINCT NUMSORTEO FROM result")}
    records = [r for r in records if r[1] and r[0] in present
               and (args.draw == 0 or r[0] == args.draw)]
    if not records:
        print("No hay sorteos verificables registrados.")
        return 1
    all_ok = True
    censuses = {}
    for n, _, seed, census_hex, settings_text, result_hex, at, first_draw in records:
        seed = args.seed if args.seed is not None else seed
        if first_draw not in censuses:
            censuses[first_draw] = census_fingerprint(cinta, first_draw)
        census = censuses[first_draw]
        settings = Settings(miembros, mesas, first_draw).text()
        print("Sorteo nº %d (semilla pública \"%s\", %s)" % (n, seed.strip(), at))
        ok = True
        if census.hex() != census_hex:
            print("  EL CENSO NO ES EL DEL SORTEO: huella %s, registrada %s"
                  % (census.hex(), census_hex))
            ok = False
        if settings != settings_text:
            print("  LOS DATOS DEL SORTEO NO SON LOS REGISTRADOS")
            ok = False
        key = run_key(seed, census, settings)
        expected = replay(cinta, Settings(miembros, mesas, first_draw), key, n).get(n, [])
        fingerprint = result_fingerprint(expected).hex()
        print("  huella del resultado: %s (%s)" % (
            fingerprint, "la registrada" if fingerprint == result_hex else
            "LA REGISTRADA ES " + result_hex))
        ok = ok and fingerprint == result_hex
        matching, substitutions, differences = compare(result, backup, n, expected)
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
    return 0 if all_ok else 1


if __name__ == "__main__":
    sys.exit(main())
