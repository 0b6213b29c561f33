/*
 * Turns any exception into the Spanish text the user sees. For a StoreError with an SQLite code,
 * it picks a cause by code and finds the table file from the failing text: first a table
 * reference, then a file name, then an attached t_ schema. For lock failures that name no file, it
 * probes the folder given to SetErrorFolder and lists the files another connection holds.
 * Exceptions without a code are matched against known English texts of the libraries and the
 * system, and are otherwise shown as they are. The folder is kept in one function-local static
 * shared by the whole process.
 */
#include "store/ErrorText.h"

#include "store/AuditLog.h"
#include "store/Database.h"
#include "store/Schema.h"
#include "store/Store.h"
#include "store/StoreTexts.h"
#include "util/Interaction.h"
#include "util/UtilTexts.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>
#include <sqlite3.h>

namespace {

QString &errorFolder()
{
    // Empty until SetErrorFolder is called; while it is empty, ErrorText never probes for locks.
    static QString folder;
    return folder;
}

// The tables the catalog holds for itself (never one of the table files).
const QStringList kCatalogTables = {
    QStringLiteral("registro_pendiente"), QStringLiteral("registro_cabeza"),
    QStringLiteral("draw_record"),        QStringLiteral("draw_mode"),
    QStringLiteral("pending_work"),       QStringLiteral("sqlite_master")};

// The file a table lives in, when it is one the program knows.
QString fileOfTable(const QString &schema, const QString &table)
{
    // Attached schemas beginning with "t_" map to files. Three fixed names map to the two audit
    // files and the catalog; any other maps to its stem in upper case plus ".DB", so "t_cinta"
    // gives "CINTA.DB".
    if (schema.startsWith(QLatin1String("t_"), Qt::CaseInsensitive)) {
        if (schema.compare(QLatin1String("t_registro"), Qt::CaseInsensitive) == 0)
            return store::AuditFileName();
        if (schema.compare(QLatin1String("t_registro_fin"), Qt::CaseInsensitive) == 0)
            return store::AuditEndFileName();
        if (schema.compare(QLatin1String("t_catalogo"), Qt::CaseInsensitive) == 0)
            return Store::catalogFileName();
        return schema.mid(2).toUpper() + QStringLiteral(".DB");
    }
    // Otherwise the table name is compared, case-insensitively, with the program's table
    // definitions.
    for (const TableDef &t : store::AllTables()) {
        if (t.name.compare(table, Qt::CaseInsensitive) == 0)
            return t.fileName();
    }
    // sqlite_master is recognised here but yields empty, so the scan in TableFileInSql moves on to
    // the next table reference.
    if (kCatalogTables.contains(table.toLower()))
        return table.compare(QLatin1String("sqlite_master"), Qt::CaseInsensitive) == 0
                   ? QString()
                   : Store::catalogFileName();
    return {};
}

// The folder's files another connection holds locked now, each probed without waiting.
QStringList lockedFiles(const QString &folder)
{
    // Candidates are the catalog, every table file and both audit files; files that do not exist
    // are skipped.
    QStringList names{Store::catalogFileName()};
    for (const TableDef &t : store::AllTables())
        names << t.fileName();
    names << store::AuditFileName() << store::AuditEndFileName();
    QStringList locked;
    for (const QString &name : names) {
        const QString path = QDir(folder).filePath(name);
        if (!QFileInfo::exists(path))
            continue;
        try {
            Database probe;
            // The URI carries the percent-encoded absolute path with mode=rw, so the probe opens
            // only an existing file for writing.
            probe.openExisting(QStringLiteral("file:") +
                               QString::fromUtf8(QUrl::toPercentEncoding(
                                   QFileInfo(path).absoluteFilePath(), "/")) +
                               QStringLiteral("?mode=rw"));
            // BEGIN EXCLUSIVE fails when another connection reads or writes the file. ROLLBACK
            // releases the lock again at once, so the probe leaves nothing held.
            probe.exec(QStringLiteral("BEGIN EXCLUSIVE; ROLLBACK"));
        } catch (const StoreError &e) {
            // Only BUSY and LOCKED mark a file; other failures, such as a damaged file, do not
            // list it. The 0xff mask compares primary codes, so extended busy codes count too.
            if ((e.code() & 0xff) == SQLITE_BUSY || (e.code() & 0xff) == SQLITE_LOCKED)
                locked << name;
        }
    }
    return locked;
}

// Failures that are not the engine's, in the words of the libraries and the system.
struct KnownFailure
{
    const char *english;
    const char *spanish;
};
// Matched by substring in this order, and the first match wins.
const KnownFailure kKnownFailures[] = {
    {"No space left on device",
     "El disco está lleno. Libere espacio y vuelva a intentarlo. No se ha cambiado nada."},
    {"Failure to create temporary file",
     "No se ha podido crear un fichero de trabajo: el disco está lleno o la carpeta del "
     "programa es de solo lectura. Libere espacio o compruebe los permisos y vuelva a "
     "intentarlo."},
    {"Read-only file system",
     "El disco es de solo lectura: se puede consultar pero no cambiar. Copie la carpeta del "
     "programa a un disco donde se pueda escribir."},
    {"Permission denied",
     "Faltan permisos para escribir en la carpeta del programa o en el fichero. Compruebe los "
     "permisos y vuelva a intentarlo."},
    {"basic_string", "Un fichero leído no tiene la forma esperada (está dañado o no es del "
                     "tipo que se esperaba). Compruebe el fichero o use otro."},
    {"std::bad_alloc", "No hay memoria suficiente. Cierre otros programas y vuelva a "
                       "intentarlo."},
};

} // namespace

QString store::FailureCause(int sqliteCode)
{
    // These extended codes are tested before masking because other constraint failures share the
    // primary SQLITE_CONSTRAINT. Those get no cause here and fall back to ErrorText's generic
    // text.
    if (sqliteCode == SQLITE_CONSTRAINT_UNIQUE || sqliteCode == SQLITE_CONSTRAINT_PRIMARYKEY)
        return QStringLiteral("Ya existe un registro con la misma clave.");
    // The low 8 bits are the primary code; for example SQLITE_IOERR_WRITE gives SQLITE_IOERR.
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
        return QStringLiteral("Error de lectura o escritura en el disco. Compruebe que el disco "
                              "tiene sitio y que ningún otro programa ha cambiado los ficheros "
                              "de la carpeta, y vuelva a intentarlo.");
    default:
        return {};
    }
}

QString store::TableFileInSql(const QString &sql)
{
    // Captures an optional schema and a table name after each keyword. Example: "INSERT INTO
    // t_cinta.cinta" has schema t_cinta and gives "CINTA.DB"; with no schema, the name alone is
    // looked up.
    static const QRegularExpression kTable(
        QStringLiteral("\\b(?:from|into|update|table|join)\\s+(?:(\\w+)\\.)?([A-Za-z_]\\w*)"),
        QRegularExpression::CaseInsensitiveOption);
    // A file named in full ("[.../CINTA.DB]"), or a table file's attached schema ("t_cinta").
    static const QRegularExpression kFile(QStringLiteral("([A-Za-z0-9_-]+\\.DB)\\b"));
    static const QRegularExpression kSchema(QStringLiteral("\\b(t_\\w+)\\b"));
    // The first match that maps to a known file wins; names that map to nothing, such as subquery
    // aliases, are passed over.
    QRegularExpressionMatchIterator it = kTable.globalMatch(sql);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        const QString file = fileOfTable(m.captured(1), m.captured(2));
        if (!file.isEmpty())
            return file;
    }
    const QRegularExpressionMatch f = kFile.match(sql);
    // Upper-cased so the result reads like the other file names.
    if (f.hasMatch())
        return f.captured(1).toUpper();
    const QRegularExpressionMatch sm = kSchema.match(sql);
    if (sm.hasMatch())
        return fileOfTable(sm.captured(1), {});
    return {};
}

void store::SetErrorFolder(const QString &folder)
{
    errorFolder() = folder;
}

QString store::ErrorText(const std::exception &e)
{
    // dynamic_cast lets any std::exception in; only a StoreError brings a code.
    const auto *se = dynamic_cast<const StoreError *>(&e);
    const QString own = se ? se->message() : QString::fromUtf8(e.what());
    // A code of 0 means the text is the program's own, or a library's, and carries no SQLite code.
    if (!se || se->code() == 0) {
        // The program's own Spanish texts as they are; a library's or the system's English
        // text after a Spanish cause.
        for (const KnownFailure &k : kKnownFailures) {
            // Example: a bad_alloc whose text contains "std::bad_alloc" gives the Spanish memory
            // text, followed by the original text as technical detail.
            if (own.contains(QLatin1String(k.english)))
                return QString::fromUtf8(k.spanish) + QStringLiteral("\n") +
                       store::text::TechnicalDetail(own);
        }
        return own;
    }
    QStringList parts;
    QString cause = FailureCause(se->code());
    if (cause.isEmpty())
        cause = QStringLiteral("No se ha podido leer o escribir la tabla.");
    parts << cause;
    QString file = TableFileInSql(own);
    const int primary = se->code() & 0xff;
    // Probing opens every file of the folder, so it is done only when the text names no file and
    // the failure is a lock. If the lock has gone by then, the list is empty and the generic
    // wording is used.
    if (file.isEmpty() && (primary == SQLITE_BUSY || primary == SQLITE_LOCKED) &&
        !errorFolder().isEmpty())
        file = lockedFiles(errorFolder()).join(QStringLiteral(", "));
    parts << QStringLiteral("Fichero: %1")
                 .arg(file.isEmpty() ? QStringLiteral("una de las tablas de la carpeta del programa")
                                     : file);
    // The engine's text stays last, on its own line.
    parts << store::text::TechnicalDetail(own);
    return parts.join(QLatin1Char('\n'));
}

void store::ShowError(Interaction &ui, const std::exception &e)
{
    ui.error(util::text::AppTitle(), ErrorText(e));
}
