/*
 * Holds the assistant's fixed Spanish texts as inline functions: window titles, yes/no questions,
 * warnings, log operations, prompts and the names of the key and data variables. Some take
 * arguments and build the message from them with QString::arg or join. Several texts spell a name
 * or a limit that is also given elsewhere, such as the variable names and the six-character key,
 * so a change to one must be repeated in the others.
 */
#pragma once
// The assistant's own texts: job names, questions and check messages (the application
// title is util::text::AppTitle).

#include <QString>
#include <QStringList>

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

// A change of the data the draws were made from, while draws exist.
inline QString DrawDataTitle()
{
    return QStringLiteral("Datos de los sorteos hechos");
}
// An empty value shows as "(vacío)" so that a cleared field still reads clearly, e.g. ("EDAD1",
// "", "20") gives "EDAD1: (vacío) -> 20".
inline QString DrawFieldChange(const QString &field, const QString &before, const QString &after)
{
    return field + QStringLiteral(": ") + (before.isEmpty() ? QStringLiteral("(vacío)") : before) +
           QStringLiteral(" -> ") + (after.isEmpty() ? QStringLiteral("(vacío)") : after);
}
// The list is joined with "\n- " after the leading "- ", so each change gets its own bullet line;
// e.g. two changes give "- EDAD1: 18 -> 20\n- EDAD2: 70 -> 65" between the heading and the
// explanation.
inline QString DrawDataQuestion(const QStringList &changes, const QString &draws)
{
    return QStringLiteral("YA HAY SORTEOS HECHOS (nº %1) CON LOS DATOS QUE VA A CAMBIAR:\n\n- ")
               .arg(draws) +
           changes.join(QStringLiteral("\n- ")) +
           QStringLiteral("\n\nSi los cambia, dejarán de coincidir con los sorteos hechos:\n"
                          "- las cartas y documentos que se emitan dirán los datos nuevos, "
                          "mientras que los resultados y el acta del sorteo dicen los de "
                          "entonces;\n- la verificación de los sorteos verificables no "
                          "reproducirá los sorteos con los datos nuevos.\n\n"
                          "¿ Desea cambiarlos de todos modos ?");
}
// Ends by saying nothing was stored, which matches the Failed outcome of shell::SaveGeneralData,
// where the record or the draws changed while the question was open.
inline QString GeneralChangedMeanwhile()
{
    return QStringLiteral("LOS DATOS GENERALES O LOS SORTEOS HAN CAMBIADO MIENTRAS SE "
                          "PREGUNTABA (OTRO PROGRAMA TRABAJA EN LA CARPETA).\nNO SE HA "
                          "GUARDADO NINGÚN CAMBIO: VUELVA A INTENTARLO.");
}
// Operation of the log entry.
inline QString AuditDrawDataChanged()
{
    return QStringLiteral("CAMBIO DE LOS DATOS DE SORTEOS HECHOS");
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
    // The line breaks are part of the text, so the message is shown on three lines.
    return QStringLiteral("ATENCION, HA ELEGIDO <REALIZAR NUEVO SORTEO>, POR TANTO\n"
                          "PARA PODER CONTINUAR ANTES DEBE HACER EL SORTEO\n"
                          "PULSANDO EL BOTON <INICIAR SORTEO>.");
}

// Access key.
inline QString AccessDeniedTitle()
{
    return QStringLiteral("CONFIRMACION");
}
inline QString NotAuthorised()
{
    return QStringLiteral("Usuario no autorizado");
}
inline QString TooManyTries()
{
    return QStringLiteral("Numerosos intentos. ACCESO DENEGADO");
}
inline QString KeyNotValid()
{
    return QStringLiteral("Clave no válida");
}
inline QString KeyAndConfirmationNeeded()
{
    return QStringLiteral("Debe introducir la clave y confirmación");
}
inline QString KeyAndConfirmationDiffer()
{
    return QStringLiteral("La clave y confirmación introducida no coincide");
}
// The first start of a folder without a key, in the change-key window.
inline QString FirstKey()
{
    return QStringLiteral("La carpeta del programa todavía no tiene clave de acceso.\n"
                          "Escriba la clave (hasta seis caracteres) y confírmela.");
}
// The command line.
inline QString KeyVariable()
{
    // The messages of KeyRequired and NoKeyStored spell this name literally, and NewKeyRequired
    // spells the name of NewKeyVariable, so renaming a variable means changing those texts as
    // well.
    return QStringLiteral("SORTEO_MESAS_CLAVE");
}
// The new key of `init --key` on a folder that has one (the current one goes in KeyVariable).
inline QString NewKeyVariable()
{
    return QStringLiteral("SORTEO_MESAS_CLAVE_NUEVA");
}
inline QString NewKeyRequired()
{
    return QStringLiteral("FALTA LA CLAVE NUEVA: póngala en la variable SORTEO_MESAS_CLAVE_NUEVA "
                          "o ejecute la orden desde un terminal para escribirla.");
}
inline QString KeyTooLong()
{
    // The six-character limit is also written in FirstKey and NewKeyPrompt; the three texts have
    // to state the same number.
    return QStringLiteral("LA CLAVE DE ACCESO TIENE COMO MÁXIMO SEIS CARACTERES: la indicada "
                          "tiene más. No se ha cambiado nada.");
}
inline QString KeyChanged()
{
    return QStringLiteral("Clave de acceso cambiada. No se ha cambiado nada más en la carpeta.");
}
inline QString NoKeyStored()
{
    return QStringLiteral("AVISO: la carpeta del programa no tiene clave de acceso. Póngala al "
                          "abrir la ventana del programa o con la orden: init --key");
}
inline QString KeyRequired()
{
    return QStringLiteral("FALTA LA CLAVE DE ACCESO: póngala en la variable SORTEO_MESAS_CLAVE "
                          "o ejecute la orden desde un terminal para escribirla.");
}
inline QString KeyPrompt()
{
    return QStringLiteral("Clave de acceso: ");
}
inline QString NewKeyPrompt()
{
    return QStringLiteral("Nueva clave de acceso (hasta seis caracteres): ");
}
inline QString ConfirmKeyPrompt()
{
    return QStringLiteral("Confirme la clave: ");
}
inline QString KeyStored()
{
    return QStringLiteral("Clave de acceso guardada.");
}
// The change-key window: after the change, and on leaving the first start without a key.
inline QString KeyChangedInWindow()
{
    return QStringLiteral("La clave de acceso ha sido modificada.");
}
inline QString LeaveWithoutKey()
{
    return QStringLiteral("El programa necesita una clave de acceso para continuar.\n"
                          "¿Desea salir del programa sin ponerla?");
}
// The operation log says that the key changed, never the key.
inline QString AuditKeySet() { return QStringLiteral("se pone la primera clave de acceso"); }
inline QString AuditKeyChanged() { return QStringLiteral("se cambia la clave de acceso"); }
inline QString AuditLoginRefused() { return QStringLiteral("ACCESO DENEGADO"); }
inline QString AuditLoginGrantedAfter()
{
    return QStringLiteral("ACCESO CONCEDIDO DESPUÉS DE LOS INTENTOS FALLIDOS");
}
inline QString AuditTablesNew() { return QStringLiteral("tablas vacías"); }
// The created file names are joined with ", " into a single log line, e.g. two files give
// "…faltaban: a, b".
inline QString AuditTablesCreated(const QStringList &files)
{
    return QStringLiteral("se crean vacías las tablas que faltaban: %1")
        .arg(files.join(QStringLiteral(", ")));
}
inline QString AuditTablesReplaced()
{
    return QStringLiteral("tablas sustituidas por tablas vacías (init --force)");
}

inline QString ManualFile()
{
    // Manual.cpp uses this one name both to find the source copy and to name the copy it installs
    // in the program folder.
    return QStringLiteral("Manual del usuario.pdf");
}

// The program folder at start.
inline QString FolderTitle()
{
    return QStringLiteral("Carpeta del programa");
}
inline QString FolderMissing(const QString &folder)
{
    // Names both ways of choosing the folder, the --data option and SORTEO_MESAS_DATA, as
    // UserDataFolderNote also does.
    return QStringLiteral("LA CARPETA DEL PROGRAMA NO EXISTE:\n%1\n\n"
                          "Compruebe la opción --data o la variable SORTEO_MESAS_DATA.")
        .arg(folder);
}
// Said before the preparation of the user's data folder, used because the program is
// installed where no data may be kept.
inline QString UserDataFolderNote(const QString &folder)
{
    return QStringLiteral("EL PROGRAMA ESTÁ INSTALADO EN UNA CARPETA DONDE NO SE GUARDAN DATOS.\n"
                          "Sus tablas, copias de seguridad, Fusion.txt y documentos se guardarán "
                          "en la carpeta:\n%1\n"
                          "(para usar otra, ábralo con la opción --data o la variable "
                          "SORTEO_MESAS_DATA)")
        .arg(folder);
}
inline QString FolderWithoutTables(const QString &folder)
{
    return QStringLiteral("LA CARPETA DEL PROGRAMA NO TIENE LAS TABLAS INSTALADAS:\n%1\n\n"
                          "¿Desea preparar ahora la carpeta del programa?")
        .arg(folder);
}
inline QString FolderMissingTables(const QString &folder, const QStringList &files)
{
    // The two-argument arg fills %1 and %2 in a single pass, so a folder path that itself contains
    // "%2" is not replaced again by the file list.
    return QStringLiteral("EN LA CARPETA DEL PROGRAMA\n%1\nFALTAN ESTOS FICHEROS DE TABLAS:\n"
                          "%2\n\n¿Desea crearlos ahora, vacíos? Los ficheros que existen no se "
                          "modifican.")
        .arg(folder, files.join(QStringLiteral(", ")));
}

// Files handed to the desktop to open.
inline QString OpenTitle()
{
    return QStringLiteral("Abrir fichero");
}
inline QString NoProgramOfferFolder(const QString &path)
{
    // Ends with a question, so it suits a yes/no ask; NoProgramToOpen gives the same news as
    // advice only, with nothing to answer.
    return QStringLiteral("NO HAY NINGÚN PROGRAMA INSTALADO QUE ABRA ESTE FICHERO:\n%1\n\n"
                          "¿Desea abrir la carpeta que lo contiene?")
        .arg(path);
}
inline QString FileToOpenMissing(const QString &path)
{
    return QStringLiteral("NO SE ENCUENTRA EL FICHERO:\n%1").arg(path);
}
inline QString NoProgramToOpen(const QString &path)
{
    return QStringLiteral("NO HAY NINGÚN PROGRAMA INSTALADO QUE ABRA ESTE FICHERO:\n%1\n\n"
                          "Instale un programa para este tipo de ficheros o abra el fichero "
                          "desde esa carpeta.")
        .arg(path);
}

} // namespace shell::text
