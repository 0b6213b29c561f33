/*
 * Returns the fixed Spanish texts of the composition report, the commitment sheet and the draw
 * record, each through a function so callers never spell them out; a few take a draw number
 * through QString::arg.
 */
#pragma once
// The printed texts of the report of the composition of the stations and the messages of the
// report engine.

#include <QString>

namespace report::text {

inline QString CompositionJob()
{
    return QStringLiteral("ppECG75");
}
inline QString CompositionDocumentTitle()
{
    return QStringLiteral("Composición de las mesas");
}
inline QString CompositionTitle()
{
    return QStringLiteral("COMUNICACIÓN DE LA COMPOSICIÓN DE LAS MESAS");
}
// A reserve draw's note: the document's title and, in capitals, its heading.
inline QString ReserveDrawNote(int draw)
{
    // %1 takes the draw number: 2 gives "Sorteo de reservas nº 2".
    return QStringLiteral("Sorteo de reservas nº %1").arg(draw);
}
inline QString LegalLine1()
{
    // LegalLine1 ends in the middle of a clause and LegalLine2 carries it on, so the two must
    // print one after the other, in this order.
    return QStringLiteral("De conformidad con lo previsto en el art. 26 de la Ley Orgánica del "
                          "Régimen Electoral General y a los efectos de lo establecido en los "
                          "artículos 27.5 y 101.2 de dicha Ley, han sido");
}
inline QString LegalLine2()
{
    return QStringLiteral("nombrados para los cargos que se indican de los/las electores/as que "
                          "a continuación se detallan:");
}
inline QString Signature()
{
    return QStringLiteral("FIRMA");
}
inline QString ModelMark()
{
    return QStringLiteral("N.2");
}
inline QString BoardAddressee()
{
    return QStringLiteral("SR/A PRESIDENTE/A DE LA JUNTA ELECTORAL DE ZONA DE");
}
inline QString JudgeAddressee()
{
    return QStringLiteral("SR./A. JUEZ");
}

// The commitment before the seed.
inline QString CommitmentTitle() { return QStringLiteral("Compromiso previo del sorteo"); }
inline QString CommitmentSubtitle()
{
    return QStringLiteral("Censo y datos sobre los que se hará el sorteo verificable, fijados "
                          "antes de sacar la semilla pública");
}
inline QString CommitmentNote()
{
    // The command named here, sorteo-mesas verify, is also named by DrawRecordRepeatNote; the two
    // texts must stay in step if it changes.
    return QStringLiteral("Este compromiso se lee o se publica antes de sacar la semilla. El "
                          "sorteo verificable solo se hace si el censo y los datos son estos; "
                          "cualquiera puede comprobar después que lo fueron (orden: "
                          "sorteo-mesas verify).");
}
inline QString DrawRecordNoCommitment() { return QStringLiteral("(sin compromiso previo)"); }

// The record of a draw.
inline QString DrawRecordJob() { return QStringLiteral("Acta del sorteo"); }
inline QString DrawRecordTitle() { return QStringLiteral("ACTA DEL SORTEO"); }
inline QString DrawRecordSubtitle()
{
    return QStringLiteral("de los miembros de las mesas electorales");
}
inline QString DrawRecordVerifiable()
{
    return QStringLiteral("Sorteo verificable (semilla pública)");
}
// Goes with DrawRecordNotVerifiableWhy: the title for a draw made with system random numbers, then
// the reason it cannot be repeated.
inline QString DrawRecordNotVerifiable() { return QStringLiteral("Sorteo no verificable"); }
inline QString DrawRecordNotVerifiableWhy()
{
    return QStringLiteral("Números aleatorios del sistema: el sorteo no se puede repetir.");
}
inline QString DrawRecordNoDraw(int draw)
{
    // %1 is the number asked for: draw 4 with no members prints "NO EXISTE EL SORTEO NÚMERO 4: no
    // tiene miembros."
    return QStringLiteral("NO EXISTE EL SORTEO NÚMERO %1: no tiene miembros.").arg(draw);
}
inline QString DrawRecordChangedSince()
{
    return QStringLiteral("El resultado ha cambiado después del sorteo (sustituciones).");
}
inline QString DrawRecordFingerprintNote()
{
    // Pairs with DrawRecordChangedSince: the fingerprint covers the members as they stand when the
    // record is issued, so substitutions after the draw change it.
    return QStringLiteral("La huella del resultado resume los miembros del sorteo tal como "
                          "están al expedir esta acta.");
}
inline QString DrawRecordRepeatNote()
{
    return QStringLiteral("Un sorteo verificable se repite con su semilla pública, el censo y "
                          "los requisitos (orden: sorteo-mesas verify).");
}

} // namespace report::text
