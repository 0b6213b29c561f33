/*
 * Records and fingerprints draws. hashRows turns each row of a query into a tab-separated, escaped
 * text line and feeds the lines in order to SHA-256; CensusFingerprint and ResultFingerprint fix
 * the queries, columns and order it hashes. SettingsText writes the general data and stations as
 * NAME=value lines with the same escaping, through FixedField. Draw records live in draw_record:
 * selectRecords maps older table layouts onto one column set that fromRow reads by position, and
 * WriteDrawProof supersedes a draw's current record before inserting the new one.
 */
#include "draw/DrawProof.h"

#include "draw/DrawSettings.h"
#include "stations/GeneralData.h"
#include "store/Database.h"
#include "store/DrawRecordTable.h"
#include "store/Store.h"

#include <QCryptographicHash>
#include <sqlite3.h>

namespace {

// A column as the fixed text forms write it: null as \N, numbers in decimal, texts escaped.
void appendColumn(QByteArray &line, sqlite3_stmt *st, int i)
{
    // Reals and blobs fall to the text path, where sqlite3_column_text gives their text form;
    // sqlite3_column_bytes is read after it, so the length is that of the text.
    switch (sqlite3_column_type(st, i)) {
    case SQLITE_NULL:
        line += "\\N";
        return;
    case SQLITE_INTEGER:
        line += QByteArray::number(sqlite3_column_int64(st, i));
        return;
    default:
        break;
    }
    const auto *p = reinterpret_cast<const char *>(sqlite3_column_text(st, i));
    const int n = sqlite3_column_bytes(st, i);
    // Escaping the backslash, tab, newline and carriage return keeps the separators unambiguous: a
    // text holding a tab cannot read as two columns, nor a newline as two rows.
    for (int k = 0; k < n; ++k) {
        switch (p[k]) {
        case '\\':
            line += "\\\\";
            break;
        case '\t':
            line += "\\t";
            break;
        case '\n':
            line += "\\n";
            break;
        case '\r':
            line += "\\r";
            break;
        default:
            line += p[k];
        }
    }
}

QByteArray hashRows(Statement &st, int columns, int stampColumn = -1, qint64 firstDraw = 0)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    sqlite3_stmt *h = st.handle();
    QByteArray line;
    while (st.step()) {
        line.clear();
        for (int i = 0; i < columns; ++i) {
            if (i > 0)
                line += '\t';
            // The stamp column hashes as 0 from firstDraw on. With firstDraw 3, a NUMSORTEO of 4
            // writes 0, 2 writes 2 and null writes \N; firstDraw 0 masks nothing.
            if (i == stampColumn && firstDraw > 0 && sqlite3_column_type(h, i) != SQLITE_NULL &&
                sqlite3_column_int64(h, i) >= firstDraw)
                line += '0';
            else
                appendColumn(line, h, i);
        }
        // Each row ends with a newline before it is hashed, so the hash depends on the rows' order
        // and their boundaries.
        line += '\n';
        hash.addData(line);
    }
    return hash.result();
}

QString isoOrNull(const QDate &d)
{
    // An invalid date writes \N, the same form as a null column.
    return d.isValid() ? d.toString(Qt::ISODate) : QStringLiteral("\\N");
}

DrawProof fromRow(const Statement &st)
{
    DrawProof p;
    // Reads by position, in the column order selectRecords gives: draw, mode, seed, census,
    // settings, result, time, first draw, state, state time, id, commitment.
    p.draw = int(st.integer(0));
    p.verifiable = st.integer(1) != 0;
    p.seed = st.text(2);
    p.censusFingerprint = QByteArray::fromHex(st.text(3).toLatin1());
    p.settingsText = st.text(4);
    p.resultFingerprint = QByteArray::fromHex(st.text(5).toLatin1());
    p.at = QDateTime::fromString(st.text(6), Qt::ISODate);
    p.firstDraw = int(st.integer(7));
    p.state = st.text(8);
    p.stateAt = QDateTime::fromString(st.text(9), Qt::ISODate);
    p.id = st.integer(10);
    p.commitment = st.integer(11);
    return p;
}

// The rows with their state; a table made before rows had one reads a row as current while
// its draw has members in `result`.
QString selectRecords(Database &db)
{
    // A table without the commitment column reads null there.
    const QString commitment = store::DrawRecordHasColumn(db, QStringLiteral("commitment"))
                                   ? QStringLiteral(",commitment")
                                   : QStringLiteral(",NULL");
    // Without states a record counts as current while result holds rows of its draw, and as
    // deleted otherwise; it has no state time, and its rowid serves as the id.
    const QString columns =
        store::DrawRecordHasStates(db)
            ? QStringLiteral("state,state_at,id") + commitment
            : QStringLiteral("CASE WHEN EXISTS (SELECT 1 FROM result WHERE "
                             "result.numsorteo=r.numsorteo) THEN 'current' ELSE 'deleted' END "
                             "AS state,NULL,rowid AS id,NULL");
    // The outer SELECT wraps the query so the callers' WHERE on state and ORDER BY id also work on
    // the computed aliases.
    return QStringLiteral("SELECT * FROM (SELECT numsorteo,verifiable,seed,census,settings,result,"
                          "at,first_draw,") +
           columns + QStringLiteral(" FROM main.draw_record r)");
}

} // namespace

bool DrawProof::current() const
{
    return state == store::DrawCurrent();
}

std::optional<DrawProof> draw::ReadDrawProof(Database &db, int draw)
{
    if (!store::HasDrawRecordTable(db))
        return std::nullopt;
    // Only a current record is read; if several exist, the newest id wins.
    Statement st = db.prepare(selectRecords(db) +
                              QStringLiteral(" WHERE numsorteo=?1 AND state='current' "
                                             "ORDER BY id DESC LIMIT 1"));
    st.bindInt(1, draw);
    if (!st.step())
        return std::nullopt;
    return fromRow(st);
}

std::optional<DrawProof> draw::ReadDrawProof(Store &store, int draw)
{
    return ReadDrawProof(store.db(), draw);
}

QList<DrawProof> draw::ReadDrawProofs(Database &db)
{
    QList<DrawProof> out;
    if (!store::HasDrawRecordTable(db))
        return out;
    // Every record in any state, grouped by draw and oldest first within it.
    Statement st = db.prepare(selectRecords(db) + QStringLiteral(" ORDER BY numsorteo, id"));
    while (st.step())
        out.append(fromRow(st));
    return out;
}

void draw::WriteDrawProof(Database &db, const DrawProof &p)
{
    store::EnsureDrawRecordTable(db);
    // The draw's current records are marked superseded, with the new record's time, before the new
    // one is inserted as current; after a write through here the draw has one current record.
    db.exec(QStringLiteral("UPDATE main.draw_record SET state=:state, state_at=:at WHERE "
                           "numsorteo=:n AND state='current'"),
            {{QStringLiteral("state"), store::DrawSuperseded()},
             {QStringLiteral("at"), p.at.toString(Qt::ISODate)},
             {QStringLiteral("n"), p.draw}});
    db.exec(QStringLiteral("INSERT INTO main.draw_record (numsorteo,verifiable,seed,census,"
                           "settings,result,at,first_draw,state,commitment) VALUES (:n,:v,:seed,"
                           ":census,:settings,:result,:at,:first,'current',:commitment)"),
            {{QStringLiteral("n"), p.draw},
             {QStringLiteral("v"), p.verifiable ? 1 : 0},
             {QStringLiteral("seed"), p.seed},
             {QStringLiteral("census"), QString::fromLatin1(p.censusFingerprint.toHex())},
             {QStringLiteral("settings"), p.settingsText},
             {QStringLiteral("result"), QString::fromLatin1(p.resultFingerprint.toHex())},
             {QStringLiteral("at"), p.at.toString(Qt::ISODate)},
             {QStringLiteral("first"), p.firstDraw},
             {QStringLiteral("commitment"),
              p.commitment > 0 ? QVariant(p.commitment) : QVariant()}});
}

QByteArray draw::CensusFingerprint(Database &db, int firstDraw)
{
    // Every voter in load order; NUMSORTEO (column 8) is the stamp masked from firstDraw on.
    Statement st = db.prepare(QStringLiteral(
        "SELECT DISTRITO,SECCION,MESA,FENACI,GRADOESCOLARIDAD,ORDENCARGA,EXCLUIRSORTEO,"
        "TIPOFICHERO,NUMSORTEO FROM cinta "
        "ORDER BY ORDENCARGA"));
    return hashRows(st, 9, 8, firstDraw);
}

QByteArray draw::CensusFingerprint(Store &store)
{
    return CensusFingerprint(store.db());
}

QByteArray draw::ResultFingerprint(Database &db, int draw)
{
    // AB takes part in the order but is not hashed; the fixed order keeps the fingerprint
    // independent of insertion order.
    Statement st = db.prepare(
        QStringLiteral("SELECT DISTRITO,SECCION,MESA,PV,TS,ORPV,ORTS,ORDENCARGA FROM result "
                       "WHERE numsorteo=?1 ORDER BY DISTRITO,SECCION,MESA,PV,AB,ORPV,ORTS,TS"));
    st.bindInt(1, draw);
    return hashRows(st, 8);
}

QByteArray draw::ResultFingerprint(Store &store, int draw)
{
    return ResultFingerprint(store.db(), draw);
}

QString draw::FixedField(const QString &text)
{
    // A null text writes \N while an empty one writes nothing, so the two stay distinct.
    if (text.isNull())
        return QStringLiteral("\\N");
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '\\':
            out += QLatin1String("\\\\");
            break;
        case '\t':
            out += QLatin1String("\\t");
            break;
        case '\n':
            out += QLatin1String("\\n");
            break;
        case '\r':
            out += QLatin1String("\\r");
            break;
        default:
            out += c;
        }
    }
    return out;
}

QString draw::SettingsText(const GeneralData &s, const std::vector<DrawStation> &stations,
                           int firstDraw)
{
    // Without a valid election date both bounds of the window write \N.
    const BirthWindow w = s.electionDate.isValid()
                              ? BirthDateWindow(s.electionDate, s.edad1, s.edad2)
                              : BirthWindow{};
    QString t;
    auto line = [&t](const char *name, const QString &value) {
        t += QLatin1String(name) + QLatin1Char('=') + value + QLatin1Char('\n');
    };
    line("FECHAELECTORAL", isoOrNull(s.electionDate));
    line("EDAD1", QString::number(s.edad1));
    line("EDAD2", QString::number(s.edad2));
    line("FENACI_DESDE", isoOrNull(w.lower));
    line("FENACI_HASTA", isoOrNull(w.upper));
    line("P_TITULO_1", QString::number(s.p1));
    line("P_TITULO_2", QString::number(s.p2));
    line("V_TITULO_1", QString::number(s.v1));
    line("V_TITULO_2", QString::number(s.v2));
    // A null SORTEARCERE is written as empty, not as \N.
    line("SORTEARCERE", FixedField(s.sortearCere.isNull() ? QStringLiteral("") : s.sortearCere));
    // SORTEO_INICIAL is a general line, so the first draw number is part of what CompareCommitment
    // checks as general data.
    line("SORTEO_INICIAL", QString::number(firstDraw));
    const QChar tab(QLatin1Char('\t'));
    // One MESA line per station, in the order given, with seven tab-separated fields.
    for (const DrawStation &st : stations)
        line("MESA", FixedField(st.dt) + tab + FixedField(st.sec) + tab + FixedField(st.mesa) +
                         tab + QString::number(st.presi) + tab + QString::number(st.presiS) + tab +
                         QString::number(st.vocal) + tab + QString::number(st.vocalS));
    return t;
}

QString draw::SettingsText(Database &db, int firstDraw)
{
    return SettingsText(GeneralData::Read(db), ReadDrawStations(db), firstDraw);
}
