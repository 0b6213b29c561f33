// Times a full draw run (main draw and two reserve draws, backup copy included) on a program
// folder filled with synthetic voters: bench-draw DIR [VOTERS] [STATIONS]
// The folder is built on the first run (or when the voter count differs) and reused after.
#include "draw/MemberDraw.h"
#include "draw/RandomSource.h"
#include "stations/GeneralData.h"
#include "store/FileOps.h"
#include "store/ProgramFolder.h"
#include "store/Store.h"
#include "util/Interaction.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QThread>
#include <cstdio>
#include <sqlite3.h>
#include <unistd.h>

namespace {

// Prints every warning, error and notice to standard error as title and text, and answers yes to
// every question so the draw never waits for a reply.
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

// Prints the time at which every phase starts.
class PhaseTimes : public Progress
{
public:
    // Started just before the draw run; each phase line shows the seconds since then, not the
    // length of the phase itself.
    QElapsedTimer clock;
    void phase(const QString &text) override
    {
        std::printf("  %7.3f s  %s\n", clock.nsecsElapsed() / 1e9, qPrintable(text.trimmed()));
    }
    // Counts are ignored, so only phase starts are printed.
    void count(const QString &) override {}
};

// Generator state shared by next() and below(); its fixed starting value makes every build produce
// the same synthetic voters.
quint64 g_state = 88172645463325252ull;
// Each call mixes the state with three shift-and-xor steps and returns the new state.
quint64 next()
{
    g_state ^= g_state << 13;
    g_state ^= g_state >> 7;
    g_state ^= g_state << 17;
    return g_state;
}
// Maps the next value into 0..n-1 by remainder; n must be above zero.
int below(int n)
{
    return int(next() % quint64(n));
}

const char *const kNames[] = {"MARIA",  "JOSE",     "ANTONIO", "CARMEN", "FRANCISCO",
                              "ISABEL", "MANUEL",   "ANA",     "DAVID",  "LAURA",
                              "JAVIER", "CRISTINA", "JUAN",    "MARTA",  "ALEJANDRO"};
const char *const kSurnames[] = {
    "GARCIA", "RODRIGUEZ", "GONZALEZ", "FERNANDEZ", "LOPEZ",     "MARTINEZ", "SANCHEZ", "PEREZ",
    "GOMEZ",  "MARTIN",    "JIMENEZ",  "RUIZ",      "HERNANDEZ", "DIAZ",     "MORENO",  "ALVAREZ"};

// Empties the census, stations, results and inc tables and refills them inside one transaction, so
// nothing is committed until the last station is written.
void build(Store &store, qint64 voters, int stations)
{
    Database &db = store.db();
    sqlite3 *h = db.handle();
    Transaction tx(db);
    db.exec(QStringLiteral("DELETE FROM cinta; DELETE FROM mesas; DELETE FROM result; "
                           "DELETE FROM inc"));
    // One prepared insert reused for every voter; the columns given as literals in the SQL are the
    // same for all voters, including NUMSORTEO 0, the value main writes back between runs.
    Statement ins = db.prepare(QStringLiteral(
        "INSERT INTO cinta (DISTRITO,SECCION,MESA,FENACI,GRADOESCOLARIDAD,ORDENCARGA,"
        "ORDENENLISTAS,APELLIDO1,APELLIDO2,NOMBRE,IDENTIFICADOR,DOMICILIOELECTOR1,"
        "CODPOSTALELECTOR,MUNACI,DESCGRADOESCOLARIDAD,ENTIDAD1,LOCALELECTORAL1,DIRMESA1,"
        "CODPOSTALMESA,NIE,NIA,TIPOFICHERO,EXCLUIRSORTEO,SEXO,PROVINCIA,MUNICIPIO,NUMSORTEO) "
        "VALUES (?1,?2,?3,?4,?5,?6,?7,?8,?9,?10,?11,?12,'28001','280796',?13,"
        "'MADRID','COLEGIO PUBLICO NUESTRA SEÑORA DE LA PALOMA',?14,'28001',?15,?16,?17,?18,"
        "?19,'28','MADRID',0)"));
    // Each station row gets fixed PRESI, PRESI_S, VOCAL and VOCAL_S values and NUMELECTORES set to
    // the number of voters just inserted for it.
    Statement mesa = db.prepare(
        QStringLiteral("INSERT INTO mesas (DT,SEC,MESA,PRESI,PRESI_S,VOCAL,VOCAL_S,NUMELECTORES) "
                       "VALUES (?1,?2,?3,1,2,2,2,?4)"));
    // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because most arguments are
    // temporaries destroyed right after the call.
    auto text = [&](int i, const QByteArray &b) {
        sqlite3_bind_text(ins.handle(), i, b.constData(), int(b.size()), SQLITE_TRANSIENT);
    };
    qint64 ord = 0;
    // The two tables line up by index g, so a voter's grade code and its description always match;
    // the repeated entries make grades 3 and 4 more frequent.
    const char *const grados[] = {"1", "2", "3", "3", "4", "4", "4"};
    const char *const desc[] = {"NO SABE LEER NI ESCRIBIR",
                                "TITULACION INFERIOR A GRADUADO ESCOLAR",
                                "GRADUADO ESCOLAR O EQUIVALENTE",
                                "GRADUADO ESCOLAR O EQUIVALENTE",
                                "BACHILLER, FORMACION PROFESIONAL DE 2º GRADO O TITULOS "
                                "EQUIVALENTES O SUPERIORES",
                                "BACHILLER, FORMACION PROFESIONAL DE 2º GRADO O TITULOS "
                                "EQUIVALENTES O SUPERIORES",
                                "BACHILLER, FORMACION PROFESIONAL DE 2º GRADO O TITULOS "
                                "EQUIVALENTES O SUPERIORES"};
    for (int s = 0; s < stations; ++s) {
        // Districts take 500 stations each: stations 0-499 are district 01, stations 500-999 are
        // 02.
        const QByteArray dt = QByteArray::number(s / 500 + 1).rightJustified(2, '0');
        // Two stations share each section, lettered A and B by parity: stations 0 and 1 are
        // section '001 ' A and B, stations 2 and 3 are '002 '.
        const QByteArray sec = QByteArray::number((s % 500) / 2 + 1).rightJustified(3, '0') + ' ';
        const QByteArray letter(1, char('A' + s % 2));
        // Voters are spread evenly and the remainder goes one each to the first stations: 10
        // voters over 3 stations give 4, 3 and 3.
        const qint64 count = voters / stations + (s < voters % stations ? 1 : 0);
        for (qint64 i = 0; i < count; ++i) {
            // ORDENCARGA counts across all stations, so the NIE and NIA built from it below are
            // distinct for every voter.
            ++ord;
            const int g = below(7);
            // Birth dates fall within 29,999 days after 1 January 1925.
            const QDate birth = QDate(1925, 1, 1).addDays(below(30000));
            text(1, dt);
            text(2, sec);
            text(3, letter);
            text(4, birth.toString(Qt::ISODate).toLatin1());
            text(5, grados[g]);
            sqlite3_bind_int64(ins.handle(), 6, ord);
            text(7, QByteArray::number(i + 1).rightJustified(4, '0'));
            text(8, kSurnames[below(16)]);
            text(9, kSurnames[below(16)]);
            text(10, kNames[below(15)]);
            // An eight-digit number from 10000000 to 99999998 followed by X; unlike NIE and NIA,
            // these may repeat.
            text(11, QByteArray::number(10000000 + below(89999999)) + 'X');
            text(12, "CALLE DE " + QByteArray(kSurnames[below(16)]) + ' ' +
                         QByteArray::number(below(200) + 1) + " PISO " +
                         QByteArray::number(below(9) + 1));
            text(13, desc[g]);
            text(14, "AVENIDA DE LA CONSTITUCION " + QByteArray::number(s % 97 + 1));
            text(15, QByteArray::number(1000000000 + ord));
            text(16, QByteArray::number(500000 + ord));
            // About one voter in 20 gets CERE instead of CER, and about one in 100 gets S instead
            // of N in EXCLUIRSORTEO.
            text(17, below(20) == 0 ? "CERE" : "CER");
            text(18, below(100) == 0 ? "S" : "N");
            text(19, below(2) ? "V" : "M");
            ins.run();
            // Reset so the same statement can run again with the next voter's bindings.
            ins.reset();
        }
        mesa.bind(1, QString::fromLatin1(dt)).bind(2, QString::fromLatin1(sec));
        mesa.bind(3, QString::fromLatin1(letter)).bindInt(4, count);
        mesa.run();
        mesa.reset();
    }
    tx.commit();
    Q_UNUSED(h);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "uso: bench-draw CARPETA [ELECTORES] [MESAS] [SEMILLA]\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    // Defaults are 3,000,000 voters over 5,000 stations, 600 per station.
    const qint64 voters = argc > 2 ? QByteArray(argv[2]).toLongLong() : 3000000;
    const int stations = argc > 3 ? QByteArray(argv[3]).toInt() : 5000;
    // A seed makes the run verifiable (the seeded generator) instead of the ordinary one.
    std::optional<DrawMode> mode;
    if (argc > 4)
        mode = DrawMode{true, QString::fromLocal8Bit(argv[4])};
    // A folder without table files is installed first, so an empty directory can be given.
    if (!store::HasTableFiles(folder))
        store::InstallProgramFolder(folder);
    Store store(folder);
    store.open();
    QElapsedTimer t;
    // Only a different voter or station count triggers a rebuild; otherwise the existing voters
    // are kept and only the marks of earlier draws are undone.
    if (store.count(QStringLiteral("cinta")) != voters ||
        store.count(QStringLiteral("mesas")) != stations) {
        t.start();
        build(store, voters, stations);
        std::printf("built %lld voters, %d stations in %.1f s\n", static_cast<long long>(voters),
                    stations, t.nsecsElapsed() / 1e9);
    } else {
        Transaction tx(store.db());
        // Clears draw numbers and dates left by an earlier run; the WHERE limits the update to
        // rows that carry them, and the results and inc tables are emptied in the same
        // transaction.
        store.exec(QStringLiteral("UPDATE cinta SET numsorteo=0, fechasorteo=null "
                                  "WHERE numsorteo IS NOT 0 OR fechasorteo IS NOT NULL"));
        store.exec(QStringLiteral("DELETE FROM result; DELETE FROM inc"));
        tx.commit();
    }
    // Removes COPIA_SORTEO_* folders left by earlier runs, so each run writes its backup copy into
    // a folder without them.
    for (const QString &d : QDir(folder).entryList({QStringLiteral("COPIA_SORTEO_*")}, QDir::Dirs))
        QDir(folder + QLatin1Char('/') + d).removeRecursively();
    // Start from a quiet disk: no dirty pages or discards of earlier runs in the timing.
    ::sync();
    QThread::sleep(2);
    // The settings the draw reads are written on every run, so each run uses the same values,
    // including NUMSORTEOSRESERVA 2.
    stations::WriteGeneralData(store.db(),
                               {{QStringLiteral("FECHAELECTORAL"), QDate(2024, 5, 26)},
                                {QStringLiteral("FECHASORTEO"), QDate(2024, 5, 1)},
                                {QStringLiteral("HORASORTEO"), QStringLiteral("10:00")},
                                {QStringLiteral("JUNTADE"), QStringLiteral("MADRID")},
                                {QStringLiteral("TIPOELECCIONES"), QStringLiteral("EUROPEAS")},
                                {QStringLiteral("P_TITULO_1"), 4},
                                {QStringLiteral("P_TITULO_2"), 4},
                                {QStringLiteral("V_TITULO_1"), 3},
                                {QStringLiteral("V_TITULO_2"), 4},
                                {QStringLiteral("EDAD1"), 18},
                                {QStringLiteral("EDAD2"), 70},
                                {QStringLiteral("NUMSORTEOSRESERVA"), 2},
                                {QStringLiteral("SORTEARCERE"), QStringLiteral("N")}});
    std::printf("CINTA.DB: %.0f MB\n", QFileInfo(store.tablePath("cinta")).size() / 1e6);
    BenchUi ui;
    PhaseTimes progress;
    SystemRandomSource random;
    progress.clock.start();
    t.start();
    // The timing covers the whole run returned by RunMemberDraw; the member counts below are taken
    // after it.
    const DrawRunResult r = draw::RunMemberDraw(store, ui, progress, random, QDateTime(), mode);
    const double seconds = t.nsecsElapsed() / 1e9;
    qint64 members = 0;
    // Sums the result rows of every draw number the run reports as made.
    for (int n : r.drawsMade)
        members += store.db()
                       .scalar(QStringLiteral("SELECT COUNT(*) FROM result WHERE numsorteo=") +
                               QString::number(n))
                       .toLongLong();
    std::printf("draw run: %d draws, %lld members, outcome %d, %.3f s\n", int(r.drawsMade.size()),
                static_cast<long long>(members), int(r.outcome), seconds);
    // The exit status is 0 only when the run's outcome is Kept.
    return r.outcome == DrawOutcome::Kept ? 0 : 1;
}
