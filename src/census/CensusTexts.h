#pragma once
// What the census load, the census view and the person search show the user.

#include <QString>

namespace census::text {

inline QString LoadTitle()
{
    return QStringLiteral("Carga ficheros sorteo");
}
inline QString LoadErrorTitle()
{
    return QStringLiteral("Error carga ficheros sorteo");
}
inline QString LoadPhase()
{
    return QStringLiteral("  Cargando fichero sorteo ...");
}
inline QString CerMissing()
{
    return QStringLiteral("EL FICHERO C.E.R. (CENSO DE ESPAÑOLES RESIDENTES) INDICADO NO EXISTE");
}
inline QString CereMissing()
{
    return QStringLiteral(
        "EL FICHERO C.E.R.E. (CENSO DE EXTRANJEROS RESIDENTES EN ESPAÑA) INDICADO NO EXISTE");
}
inline QString LoadQuestion()
{
    return QStringLiteral(
        "SI TODAVIA NO HA HECHO LA CARGA DE LOS FICHEROS DEL SORTEO\n"
        "¿ DESEA HACERLA AHORA ?\n\n** Si ya hay datos cargados serán borrados **");
}
// Added to the question when draws were made: the load empties their tables too.
inline QString LoadDeletesDraws()
{
    return QStringLiteral(
        "\n\n** YA HAY SORTEOS HECHOS: la carga borra también sus resultados (miembros, "
        "suplentes\ne incidencias). Las carpetas de copia de cada sorteo (COPIA_SORTEO_... en "
        "la carpeta\ndel programa) guardan esos resultados con el censo, las mesas y los datos "
        "generales\nde entonces; la carga no las toca. **");
}
inline QString LoadFinished()
{
    return QStringLiteral("EL PROCESO DE CARGA DE FICHEROS DEL SORTEO HA FINALIZADO");
}
inline QString WrongLength(const QString &path)
{
    return QStringLiteral("ATENCION, EL FICHERO ") + path +
           QStringLiteral(
               " NO PUEDE SER CARGADO POR\nNO TENER LA LONGITUD ESPERADA.\n\n"
               "COMPRUEBE SI ESTA CARGANDO EL FICHERO CORRECTO.\n"
               "SI EL FICHERO ESTA COMPRIMIDO, ANTES DE CARGARLO\nDEBE DESCOMPRIMIRLO.");
}
inline QString LoadError(const QString &path)
{
    return QStringLiteral("ERROR DE CARGA EN EL FICHERO ") + path + QStringLiteral(" DEL SORTEO");
}
// A load that could not keep its new census (a full disk, a busy table).
inline QString OldCensusKept()
{
    return QStringLiteral("EL CENSO ANTERIOR, CON SUS MESAS, SORTEOS E INCIDENCIAS, SE CONSERVA "
                          "SIN CAMBIOS.");
}
// A load killed or failing after its commit: the next start puts the new census in place.
inline QString FinishedAtNextStart()
{
    return QStringLiteral("LOS DATOS DE LA CARGA YA ESTÁN GUARDADOS: LA CARGA SE TERMINARÁ LA "
                          "PRÓXIMA VEZ QUE SE ABRA EL PROGRAMA.");
}
// A start that finished a load killed after its commit.
inline QString InterruptedLoadFinished()
{
    return QStringLiteral("LA ÚLTIMA CARGA DEL CENSO SE INTERRUMPIÓ DESPUÉS DE GUARDAR SUS "
                          "DATOS: SE HA TERMINADO AHORA. EL CENSO NUEVO, CON SUS MESAS, ESTÁ EN "
                          "USO; LOS SORTEOS ANTERIORES SE BORRARON CON LA CARGA.");
}
// "Siguiente" on the census page with an empty census.
inline QString CensusEmpty()
{
    return QStringLiteral("ATENCION, PARA PODER CONTINUAR ANTES\n"
                          "DEBE HACER LA CARGA DE LOS FICHEROS DEL SORTEO.\n\n"
                          "1) Indique el nombre de los ficheros en los puntos 1 y 2.\n"
                          "2) Después pulse el botón <Iniciar carga>");
}

inline QString IncludeTitle()
{
    return QStringLiteral("Incluir elector en el sorteo");
}
inline QString ExcludeTitle()
{
    return QStringLiteral("Excluir elector del sorteo");
}
inline QString IncludeQuestion()
{
    return QStringLiteral("¿¿ Está seguro que debe incluir a éste elector del sorteo elctoral ??");
}
inline QString ExcludeQuestion()
{
    return QStringLiteral("¿¿ Está seguro que debe excluir a éste elector del sorteo elctoral ??");
}

inline QString NobodyFound()
{
    return QStringLiteral("No existen personas que cumplan la consulta solicitada");
}

// Outcomes of a census load in the operation log.
inline QString AuditLoadedWithErrors()
{
    return QStringLiteral("HECHO CON ERRORES: se conservan las líneas anteriores al error");
}
inline QString AuditNotLoaded()
{
    return QStringLiteral("FALLIDO: el censo anterior se conserva sin cambios");
}

} // namespace census::text
