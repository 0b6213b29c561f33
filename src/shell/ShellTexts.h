#pragma once
// The assistant's own texts: job names, questions and check messages (the application
// title is util::text::AppTitle).

#include <QString>

namespace shell::text {

inline QString DrawJob()
{
    return QStringLiteral("Sorteo de miembros de mesas electorales");
}
inline QString ListJob()
{
    return QStringLiteral("Exposición de listas electorales");
}

inline QString SaveGeneralData()
{
    return QStringLiteral("LOS DATOS GENERALES PARA LA REALIZACION DEL SORTEO HAN SIDO "
                          "MODIFICADOS. ¿ Desea guardar los cambios ?");
}

inline QString ExitTitle()
{
    return QStringLiteral("Cerrar aplicación");
}
inline QString ExitQuestion()
{
    return QStringLiteral("¿ Seguro que desea salir de la aplicación ?");
}

inline QString DrawTitle()
{
    return QStringLiteral("Sorteo");
}
inline QString DrawNotMade()
{
    return QStringLiteral("ATENCION, HA ELEGIDO <REALIZAR NUEVO SORTEO>, POR TANTO\n"
                          "PARA PODER CONTINUAR ANTES DEBE HACER EL SORTEO\n"
                          "PULSANDO EL BOTON <INICIAR SORTEO>.");
}

inline QString ManualFile()
{
    return QStringLiteral("Manual del usuario.pdf");
}

} // namespace shell::text
