#pragma once
// The user texts of the utilities, and the titles that every subsystem shares: the
// application title (the title of every store error), "Atención" and "Error".

#include <QString>

namespace util::text {

inline QString AppTitle()
{
    return QStringLiteral("Sorteo de mesas electorales");
}
inline QString Attention()
{
    return QStringLiteral("Atención");
}
inline QString ErrorTitle()
{
    return QStringLiteral("Error");
}

inline QString DateFormatTitle()
{
    return QStringLiteral("CONFIGURACION FORMATO FECHA DEL SISTEMA");
}
inline QString DateFormatWrong()
{
    return QStringLiteral("¡¡ ATENCION !!\n\nEl formato de FECHA de WINDOWS no está "
                          "correctamente configurada.\nCompruebe en la carpeta <INICIO - "
                          "CONFIGURACION - PANEL DE CONTROL - CONFIGURACION REGIONAL> que "
                          "el formato de fecha sea:\n\ndd/MM/aaaa");
}

// The line a census or list load stopped at: the whole load is given up.
inline QString BadLine(const QString &path, qint64 number, qsizetype length, bool blank)
{
    if (blank)
        return QStringLiteral("LA LÍNEA %1 DEL FICHERO %2 (DE %3 CARACTERES) ESTÁ EN BLANCO: "
                              "NO ES UN ELECTOR.")
            .arg(number)
            .arg(path)
            .arg(length);
    return QStringLiteral("LA LÍNEA %1 DEL FICHERO %2 TIENE %3 CARACTERES.")
        .arg(number)
        .arg(path)
        .arg(length);
}
// A census or list file without any line.
inline QString EmptyLoadFile(const QString &path)
{
    return QStringLiteral("ATENCION, EL FICHERO %1 NO TIENE NINGUNA LÍNEA: NO PUEDE SER "
                          "CARGADO.\n\nCOMPRUEBE SI ESTA CARGANDO EL FICHERO CORRECTO.")
        .arg(path);
}

// The numbered validation messages.
struct Validation
{
    const char *code;
    const char *text; // UTF-8
};
inline constexpr Validation kValidations[] = {
    {"0100", "El valor <hasta> debe ser mayor o igual al valor <desde>"},
    {"0105", "Valor máximo 31 días"},
    {"0106", "Valor máximo 12 meses"},
    {"0200", "Valor no válido"},
    {"0210", "Valor no válido. Debe indicar algún contenido"},
    {"0215", "Ya existe"},
};

} // namespace util::text
