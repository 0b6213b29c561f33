/*
 * Gathers what the acta of one draw states into a DrawRecord, reading only. The election, town
 * hall and settings come from the general data as display text. Counts and the first date and time
 * of the draw's members come from `result`. The draw's current proof record and, when it names
 * one, the commitment it matched are read next. Then a fingerprint of the members as they stand
 * now, the station and place totals and the lines of `inc` are added. The recorded and the fresh
 * result fingerprints sit side by side, so a difference shows the members changed after the draw.
 */
#include "draw/DrawRecord.h"

#include "draw/DrawCommitment.h"
#include "draw/DrawProof.h"
#include "stations/GeneralData.h"
#include "stations/Stations.h"
#include "store/Database.h"

#include <QDate>

namespace {

// A general-data field as display text: a date value as dd/MM/yyyy, anything else as its trimmed
// string; a field missing from the map gives an empty string, since QVariantMap::value returns an
// empty QVariant.
QString general(const QVariantMap &g, const char *field)
{
    const QVariant v = g.value(QString::fromLatin1(field));
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    return v.toString().trimmed();
}

} // namespace

DrawRecord draw::ReadDrawRecord(Database &db, int draw)
{
    DrawRecord r;
    r.draw = draw;
    const QVariantMap g = stations::ReadGeneralData(db);
    // The long election name is preferred; the short one is used only when the long one is empty
    // or missing.
    r.election = general(g, "TIPOELECCIONES_LARGO");
    if (r.election.isEmpty())
        r.election = general(g, "TIPOELECCIONES");
    r.electionDate = general(g, "FECHAELECTORAL");
    r.municipality = general(g, "NOMBREAYTO");
    const QString town = general(g, "MUNICIPIOAYTO");
    const QString province = general(g, "PROVINCIAAYTO");
    // The town is joined with ", " only when a name precedes it, and the province goes in
    // brackets. Example: NOMBREAYTO "A", MUNICIPIOAYTO "B", PROVINCIAAYTO "C" gives "A, B (C)"; an
    // empty name gives "B (C)"; an empty town gives "A (C)".
    if (!town.isEmpty())
        r.municipality += (r.municipality.isEmpty() ? QString() : QStringLiteral(", ")) + town;
    if (!province.isEmpty())
        r.municipality += QStringLiteral(" (") + province + QLatin1Char(')');
    r.junta = general(g, "JUNTADE");
    r.mayor = general(g, "NOMBREALCALDE");
    r.secretary = general(g, "NOMBRESECRETARIO");
    auto field = [](const QString &k, const QString &v) { return k + QStringLiteral(": ") + v; };
    // The settings lines are always these five, in this order. The CERE line reads "sí" only for
    // SORTEARCERE equal to "S" in either case; any other value, empty included, reads "no".
    r.settings << field(QStringLiteral("Edades"),
                        QStringLiteral("de %1 a %2 años").arg(general(g, "EDAD1"),
                                                               general(g, "EDAD2")))
               << field(QStringLiteral("Titulación de los presidentes"),
                        QStringLiteral("códigos %1 a %2").arg(general(g, "P_TITULO_1"),
                                                              general(g, "P_TITULO_2")))
               << field(QStringLiteral("Titulación de los vocales"),
                        QStringLiteral("códigos %1 a %2").arg(general(g, "V_TITULO_1"),
                                                              general(g, "V_TITULO_2")))
               << field(QStringLiteral("Sorteos de reserva"), general(g, "NUMSORTEOSRESERVA"))
               << field(QStringLiteral("Se sortean los electores del CERE"),
                        general(g, "SORTEARCERE").compare(QLatin1String("S"),
                                                          Qt::CaseInsensitive) == 0
                            ? QStringLiteral("sí")
                            : QStringLiteral("no"));

    // One aggregate row per draw. COUNT(FSUSTITUCION) counts only rows with a substitution date,
    // and MIN takes the earliest stored text. For a draw with no rows the counts are 0 and the
    // MINs are null, so `exists` ends false.
    Statement st = db.prepare(QStringLiteral(
        "SELECT COUNT(*), COUNT(FSUSTITUCION), MIN(FECHASORTEO), MIN(HORASORTEO) FROM result "
        "WHERE NUMSORTEO=:n"));
    st.bind(QStringLiteral("n"), draw);
    if (st.step()) {
        r.members = st.integer(0);
        r.substitutions = st.integer(1);
        r.drawDate = st.text(2);
        r.drawTime = st.text(3);
    }
    // `exists` rests on rows in `result` alone, not on there being a proof record.
    r.exists = r.members > 0;
    // Only a current record fills these fields. A draw whose record was annulled, deleted or
    // superseded reads as ordinary, with empty fingerprints and seed.
    if (const std::optional<DrawProof> proof = ReadDrawProof(db, draw)) {
        r.verifiable = proof->verifiable;
        r.seed = proof->seed;
        r.censusFingerprint = QString::fromLatin1(proof->censusFingerprint.toHex());
        r.drawnResultFingerprint = QString::fromLatin1(proof->resultFingerprint.toHex());
        // The commitment is looked up only when the proof names one (id above 0); if that lookup
        // finds nothing, the commitment fields stay empty.
        if (const auto c = proof->commitment > 0 ? ReadCommitment(db, proof->commitment)
                                                 : std::nullopt) {
            r.commitmentAt = c->at.toString(QStringLiteral("dd/MM/yyyy H:mm:ss"));
            r.commitmentCensus = QString::fromLatin1(c->censusFingerprint.toHex());
            r.commitmentSettings = QString::fromLatin1(c->settingsFingerprint().toHex());
            r.commitmentLogHead = c->logHead;
        }
    }
    // The fresh fingerprint is computed only when the draw has members; otherwise it stays empty.
    if (r.exists)
        r.resultFingerprint = QString::fromLatin1(ResultFingerprint(db, draw).toHex());
    r.stations = db.scalar(QStringLiteral("SELECT COUNT(*) FROM mesas")).toLongLong();
    r.places = stations::TotalMembersNeeded(db);
    // Incidents come ordered by ID and then by insertion order, each trimmed of surrounding
    // whitespace and line ends.
    Statement inc = db.prepare(QStringLiteral("SELECT INC FROM inc ORDER BY ID, rowid"));
    while (inc.step())
        r.incidents << inc.text(0).trimmed();
    return r;
}
