// Times the file maintenance (seven tables compacted, keys and indexes built afresh) on a
// program folder with ROWS census voters and ROWS list entries of about the size the loaders
// write: bench-maintenance DIR [ROWS]
// The folder is built on the first run (or when the row count differs) and reused after;
// maintenance leaves it as it was, so every run times the same work.
#include "store/Maintenance.h"
#include "store/ProgramFolder.h"
#include "store/Schema.h"
#include "store/Store.h"
#include "util/Interaction.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <cstdio>
#include <unistd.h>

namespace {

// Sends warnings, errors and notices to standard error and answers yes to every question, so
// maintenance runs to its end without waiting.
class BenchUi : public Interaction
{
public:
    void warn(const QString &t, const QString &x) override { print(t, x); }
    void error(const QString &t, const QString &x) override { print(t, x); }
    void info(const QString &t, const QString &x) override { print(t, x); }
    bool ask(const QString &, const QString &) override { return true; }

private:
    static void print(const QString &t, const QString &x)
    {
        std::fprintf(stderr, "%s: %s\n", qPrintable(t), qPrintable(x));
    }
};

// Prints the time at which every step starts.
class StepTimes : public Progress
{
public:
    // Started just before RunMaintenance; each printed step shows the seconds since then.
    QElapsedTimer clock;
    // Phases are ignored; steps arrive through count.
    void phase(const QString &) override {}
    void count(const QString &text) override
    {
        std::printf("  %7.3f s  paso %s\n", clock.nsecsElapsed() / 1e9, qPrintable(text));
        // Flushed at once so each step appears when it starts, even when output goes to a pipe or
        // a file.
        std::fflush(stdout);
    }
};

// Rows made inside the engine: voters grouped by station (600 a station), text fields of the
// lengths real census rows have.
void build(Store &store, qint64 rows)
{
    Database &db = store.db();
    // Lets SQLite use up to two helper threads, which it can use for the large sorts of the index
    // builds.
    db.exec(QStringLiteral("PRAGMA threads=2"));
    for (const char *table : {"cinta", "cinta1"}) {
        const TableDef &t = store::Table(QLatin1String(table));
        // Each table is emptied, refilled and indexed in its own transaction.
        Transaction tx(db);
        // Indexes are dropped before the insert so it does not keep them up to date row by row;
        // they are made again after it.
        for (const QString &name : store::IndexNames(t))
            db.exec(QStringLiteral("DROP INDEX IF EXISTS %1.%2").arg(t.schemaName(), name));
        db.exec(QStringLiteral("DELETE FROM %1").arg(t.name));
        // Only cinta gets the census column list; the other table, cinta1, gets the list columns.
        const bool census = t.name == QLatin1String("cinta");
        // Trailing columns after the eleven shared ones; each list must match its value
        // expressions in number and order.
        const QString extra =
            census ? QStringLiteral(
                         "DOMICILIOELECTOR1,DOMICILIOELECTOR2,CODPOSTALELECTOR,MUNACI,"
                         "DESCGRADOESCOLARIDAD,ENTIDAD1,LOCALELECTORAL1,LOCALELECTORAL2,DIRMESA1,"
                         "DIRMESA2,CODPOSTALMESA,NIE,NIA,TIPOFICHERO,EXCLUIRSORTEO,SEXO,"
                         "PROVINCIA,MUNICIPIO,NUMSORTEO")
                   : QStringLiteral("DOMICILIO1,PSVIA,ENT,NENT,NUCL,NNUCL,NIE,NIA,"
                                    "TIPOIDENTIFICADOR,EXCLUIRSORTEO,SEXO,PROVINCIA,MUNI,"
                                    "SUBSECCION");
        // Value expressions for the trailing columns, in the same order as extra; the NIE and NIA
        // values are built from i, so they are distinct for every row.
        const QString values =
            census
                ? QStringLiteral(
                      "printf('CALLE DE LOS %s %d PISO %d', "
                      "substr('GARCIAPEREZLOPEZMARTIN', 1 + i % 17, 6), i % 200, i % 9),"
                      "'ESCALERA IZQUIERDA','28001','280796',"
                      "'BACHILLER, FORMACION PROFESIONAL DE 2º GRADO O TITULOS EQUIVALENTES',"
                      "'MADRID','COLEGIO PUBLICO NUESTRA SEÑORA DE LA PALOMA','ESCUELA',"
                      "printf('AVENIDA DE LA CONSTITUCION %d', i / 600 % 97),'PLANTA BAJA',"
                      "'28001',printf('%011d', i),printf('%015d', 500000 + i),"
                      "CASE WHEN i % 20 = 0 THEN 'CERE' ELSE 'CER' END,'N',"
                      "CASE WHEN i % 2 = 0 THEN 'V' ELSE 'M' END,'28','MADRID',0")
                : QStringLiteral(
                      "printf('CALLE DE LOS %s %d PISO %d ESCALERA IZQUIERDA', "
                      "substr('GARCIAPEREZLOPEZMARTIN', 1 + i % 17, 6), i % 200, i % 9),"
                      "printf('CALLE %d', i % 500),'001','MADRID','01','MADRID CENTRO',"
                      "printf('%011d', i),printf('%015d', 500000 + i),'D','N',"
                      "CASE WHEN i % 2 = 0 THEN 'V' ELSE 'M' END,'28','079','01'");
        // Put together without QString::arg: the printf formats hold "%0".
        const QString sql =
            QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                           "WHERE i < ") +
            QString::number(rows) + QStringLiteral(") INSERT INTO ") + t.name +
            QStringLiteral(" (DISTRITO,SECCION,MESA,FENACI,GRADOESCOLARIDAD,ORDENCARGA,"
                           "ORDENENLISTAS,APELLIDO1,APELLIDO2,NOMBRE,IDENTIFICADOR,") +
            extra +
            QStringLiteral(
                ") SELECT printf('%02d', i / 300000 + 1), printf('%03dA', i / 1200 % 250),"
                "char(65 + i / 600 % 2), date('1925-01-01', printf('+%d days', i * 7919 % "
                "30000)), ") +
            (census ? QStringLiteral("CAST(1 + i % 4 AS TEXT)")
                    : QStringLiteral("printf('%d0', 1 + i % 4)")) +
            QStringLiteral(
                ", i, printf('%04d', i % 600 + 1),"
                "substr('GARCIA    RODRIGUEZ GONZALEZ  FERNANDEZ LOPEZ     ', 1 + i % 5 * 10, "
                "10), substr('MARTINEZ  SANCHEZ   PEREZ     GOMEZ     MARTIN    ', "
                "1 + i / 5 % 5 * 10, 10), substr('MARIA     JOSE      ANTONIO   CARMEN    ', "
                "1 + i / 25 % 4 * 10, 10), printf('%08dX', 10000000 + i * 37 % 89999999), ") +
            values + QStringLiteral(" FROM n");
        // One statement makes every row inside the engine: the recursive n counts i from 1 to
        // rows. MESA switches between A and B every 600 values of i; DISTRITO changes every
        // 300,000, e.g. i=299,999 is '01' and i=300,000 is '02'; SECCION is i/1200 mod 250
        // followed by A. Surnames and names are ten-character space-padded slices, so i=1 gives
        // first surname 'RODRIGUEZ '.
        db.exec(sql);
        // Indexes are rebuilt before the commit, so the table is committed together with its
        // indexes.
        for (const QString &sql : store::CreateIndexSql(t))
            db.exec(sql);
        tx.commit();
    }
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "uso: bench-maintenance CARPETA [FILAS]\n");
        return 2;
    }
    // Made absolute, so the printed paths and the folder given to RunMaintenance do not depend on
    // the working directory.
    const QString folder = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    // Defaults to 3,000,000 rows for each of the two tables.
    const qint64 rows = argc > 2 ? QString::fromLocal8Bit(argv[2]).toLongLong() : 3000000;
    {
        if (!store::HasTableFiles(folder))
            store::InstallProgramFolder(folder);
        Store store(folder);
        store.open();
        // The build runs again when either table's count differs from ROWS.
        if (store.count(QStringLiteral("cinta")) != rows ||
            store.count(QStringLiteral("cinta1")) != rows) {
            std::printf("Preparando %lld electores y %lld entradas de lista en %s ...\n",
                        static_cast<long long>(rows), static_cast<long long>(rows),
                        qPrintable(folder));
            QElapsedTimer t;
            t.start();
            build(store, rows);
            std::printf("  hecho en %.1f s\n", t.nsecsElapsed() / 1e9);
        }
    }
    // File sizes in decimal megabytes, read before maintenance runs.
    for (const char *file : {"CINTA.DB", "CINTA1.DB"})
        std::printf("%s: %.0f MB\n", file,
                    QFileInfo(QDir(folder).filePath(QLatin1String(file))).size() / 1e6);
    ::sync();
    BenchUi ui;
    StepTimes progress;
    progress.clock.start();
    // The total is read from the same clock as the step lines, so the final line lines up with the
    // step times.
    store::RunMaintenance(folder, ui, progress);
    const double total = progress.clock.nsecsElapsed() / 1e9;
    std::printf("  %7.3f s  fin\nMantenimiento de ficheros: %.1f s\n", total, total);
    return 0;
}
