/*
 * Builds the text lines that the draw operations write to the operation log, each one a labelled
 * field made by store::audit::Field. Member counts come from `result`, grouped by draw number. A
 * run's lines also add the mode, seed and fingerprints stored in the draws' proofs.
 */
#include "draw/DrawAudit.h"

#include "draw/DrawProof.h"
#include "draw/MemberView.h"
#include "store/AuditLog.h"
#include "store/Database.h"

namespace {

// Keys missing from the row read as empty text.
QString voter(const QVariantMap &row)
{
    return QStringLiteral("%1 (orden de carga %2, sorteo %3)")
        .arg(draw::MemberName(row), row.value(QStringLiteral("ORDENCARGA")).toString(),
             row.value(QStringLiteral("NUMSORTEO")).toString());
}

// `where` is inserted into the statement as it is; an empty one counts every row of `result`. When
// there are no rows, the field reads "ninguno".
QString drawCounts(Database &db, const QString &where)
{
    QStringList parts;
    Statement st = db.prepare(QStringLiteral("SELECT NUMSORTEO, COUNT(*) FROM result ") + where +
                              QStringLiteral(" GROUP BY NUMSORTEO ORDER BY NUMSORTEO"));
    while (st.step())
        parts << QStringLiteral("sorteo %1: %2 miembros").arg(st.integer(0)).arg(st.integer(1));
    return parts.isEmpty() ? QStringLiteral("ninguno") : parts.join(QStringLiteral(", "));
}

} // namespace

QStringList draw::AuditDrawLines(Database &db, const QList<int> &draws, bool incidents)
{
    QStringList numbers;
    for (int n : draws)
        numbers << QString::number(n);
    // The IN list gets the value 0 when no draw was made, so it is never empty.
    const QString in = numbers.isEmpty() ? QStringLiteral("0") : numbers.join(QLatin1Char(','));
    QStringList lines{store::audit::Field(QStringLiteral("sorteos hechos"),
                                          numbers.join(QStringLiteral(", "))),
                      store::audit::Field(QStringLiteral("miembros"),
                                          drawCounts(db, QStringLiteral("WHERE NUMSORTEO IN (") +
                                                             in + QLatin1Char(')'))),
                      store::audit::Field(
                          QStringLiteral("incidencias"),
                          incidents ? QStringLiteral("sí, %1")
                                          .arg(db.scalar(QStringLiteral("SELECT COUNT(*) FROM inc"))
                                                   .toLongLong())
                                    : QStringLiteral("no"))};
    // How the run was made and on what (the same for every draw of the run), then what each
    // draw gave.
    bool first = true;
    // Draws without a stored proof are skipped. The mode, seed and census fingerprint come from
    // the first draw that has a proof, and each draw with a proof adds its result fingerprint in
    // hex.
    for (int n : draws) {
        const std::optional<DrawProof> proof = ReadDrawProof(db, n);
        if (!proof)
            continue;
        if (first) {
            lines << store::audit::Field(QStringLiteral("modo"),
                                         proof->verifiable ? QStringLiteral("verificable")
                                                           : QStringLiteral("no verificable"));
            if (proof->verifiable)
                lines << store::audit::Field(QStringLiteral("semilla"), proof->seed);
            if (!proof->censusFingerprint.isEmpty())
                lines << store::audit::Field(
                    QStringLiteral("huella del censo"),
                    QString::fromLatin1(proof->censusFingerprint.toHex()));
            first = false;
        }
        lines << store::audit::Field(QStringLiteral("huella del resultado del sorteo %1").arg(n),
                                     QString::fromLatin1(proof->resultFingerprint.toHex()));
    }
    return lines;
}

QStringList draw::AuditDeleteLines(Database &db)
{
    // COUNT(FSUSTITUCION) counts only the rows whose FSUSTITUCION is not null.
    return {store::audit::Field(QStringLiteral("sorteos borrados"), drawCounts(db, {})),
            store::audit::Field(
                QStringLiteral("sustituciones"),
                db.scalar(QStringLiteral("SELECT COUNT(FSUSTITUCION) FROM result")).toString())};
}

QStringList draw::AuditMemberLines(const QVariantMap &position, const QVariantMap &leaves,
                                   const QVariantMap &takes)
{
    // Keys missing from the position read as empty text.
    auto f = [&](const char *name) { return position.value(QLatin1String(name)).toString(); };
    const QString where =
        QStringLiteral("distrito %1, sección %2, mesa %3, %4 %5, orden %6/%7, %8")
            .arg(f("DISTRITO"), f("SECCION"), f("MESA"), f("PV"), f("AB"), f("ORPV"), f("ORTS"),
                 f("TS"));
    return {store::audit::Field(QStringLiteral("posición"), where),
            store::audit::Field(QStringLiteral("sale"), voter(leaves)),
            store::audit::Field(QStringLiteral("entra"), voter(takes))};
}
