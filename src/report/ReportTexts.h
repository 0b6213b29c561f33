#pragma once
// The printed texts of the report of the composition of the stations and the messages of the
// report engine.

#include <QString>

namespace report::text {

inline QString CompositionJob()
{
    return QStringLiteral("ppECG75");
}
inline QString CompositionTitle()
{
    return QStringLiteral("COMUNICACIÓN DE LA COMPOSICIÓN DE LAS MESAS");
}
inline QString LegalLine1()
{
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

} // namespace report::text
