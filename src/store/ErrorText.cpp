#include "store/ErrorText.h"

#include "store/Database.h"
#include "util/Interaction.h"
#include "util/UtilTexts.h"

#include <QRegularExpression>
#include <sqlite3.h>

QString store::FailureCause(int sqliteCode)
{
    if (sqliteCode == SQLITE_CONSTRAINT_UNIQUE || sqliteCode == SQLITE_CONSTRAINT_PRIMARYKEY)
        return QStringLiteral("Ya existe un registro con la misma clave.");
    switch (sqliteCode & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return QStringLiteral("Otro programa está usando la tabla. Cierre el otro programa y "
                              "vuelva a intentarlo.");
    case SQLITE_FULL:
        return QStringLiteral("El disco está lleno. Libere espacio y vuelva a intentarlo.");
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_CANTOPEN:
        return QStringLiteral("No se puede escribir en la tabla: el fichero o la carpeta son de "
                              "solo lectura o faltan permisos.");
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return QStringLiteral("La tabla está dañada. Restáurela desde una copia de seguridad o "
                              "prepare de nuevo la carpeta.");
    case SQLITE_IOERR:
        return QStringLiteral("Error de lectura o escritura en el disco.");
    default:
        return {};
    }
}

QString store::TableFileInSql(const QString &sql)
{
    static const QRegularExpression kTable(
        QStringLiteral("\\b(?:from|into|update|table|join)\\s+(?:t_\\w+\\.)?([A-Za-z_]\\w*)"),
        QRegularExpression::CaseInsensitiveOption);
    // A table file's attached schema ("t_cinta" is CINTA.DB), or a file named in full.
    static const QRegularExpression kSchema(QStringLiteral("\\bt_(\\w+)\\b"));
    static const QRegularExpression kFile(QStringLiteral("([A-Za-z0-9_]+\\.DB)\\b"));
    const QRegularExpressionMatch m = kTable.match(sql);
    if (m.hasMatch()
        && m.captured(1).compare(QLatin1String("sqlite_master"), Qt::CaseInsensitive) != 0)
        return m.captured(1).toUpper() + QStringLiteral(".DB");
    const QRegularExpressionMatch f = kFile.match(sql);
    if (f.hasMatch())
        return f.captured(1).toUpper();
    const QRegularExpressionMatch sm = kSchema.match(sql);
    if (sm.hasMatch())
        return sm.captured(1).toUpper() + QStringLiteral(".DB");
    return {};
}

QString store::ErrorText(const std::exception &e)
{
    const auto *se = dynamic_cast<const StoreError *>(&e);
    const QString own = se ? se->message() : QString::fromUtf8(e.what());
    if (!se)
        return own;
    QStringList parts;
    const QString cause = FailureCause(se->code());
    if (!cause.isEmpty())
        parts << cause;
    const QString file = TableFileInSql(own);
    if (!file.isEmpty() && !own.contains(file, Qt::CaseInsensitive))
        parts << QStringLiteral("Fichero: %1").arg(file);
    parts << own;
    return parts.join(QLatin1Char('\n'));
}

void store::ShowError(Interaction &ui, const std::exception &e)
{
    ui.error(util::text::AppTitle(), ErrorText(e));
}
