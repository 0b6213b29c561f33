// Times the list grid's model on a program folder with a loaded list:
//     bench-list-view DIR
// Opening the view (every row in the initial order) with its first rows, a sort by every
// column title with its first rows, and every search tab.
#include "lists/ListSearch.h"
#include "lists/ListView.h"
#include "store/Store.h"
#include "util/Interaction.h"
#include "views/BigTableModel.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <ctime>

namespace {

// Discards every message and answers no to every question.
class Silent : public Interaction
{
public:
    void warn(const QString &, const QString &) override {}
    void error(const QString &, const QString &) override {}
    void info(const QString &, const QString &) override {}
    bool ask(const QString &, const QString &) override { return false; }
};

// CPU time of the whole process, all of its threads included.
double cpuNow()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

// CPU reading taken at the previous seconds() call, shared by every call.
double cpuMark = 0;

// Wall seconds since the last call, and in `cpu` the process's CPU seconds (what the step
// costs whatever else the machine is running).
double seconds(QElapsedTimer &t, double *cpu = nullptr)
{
    const double s = t.nsecsElapsed() / 1e9;
    const double now = cpuNow();
    if (cpu)
        *cpu = now - cpuMark;
    cpuMark = now;
    // Restarting here makes each call measure from the previous one; calls made only to reset both
    // marks pass no cpu.
    t.restart();
    return s;
}

// What the grid paints first: the first 40 rows of every column.
void showFirstRows(BigTableModel &model)
{
    // The bound of 40 is checked against rowCount on every pass, so a shorter result has all its
    // rows read.
    for (int r = 0; r < 40 && r < model.rowCount(); ++r) {
        for (int c = 0; c < model.columnCount(); ++c)
            model.data(model.index(r, c));
    }
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "uso: bench-list-view CARPETA\n");
        return 2;
    }
    Store store(QString::fromLocal8Bit(argv[1]));
    store.open();
    QElapsedTimer t;
    t.start();
    // Sets the CPU mark so the first reading counts from the start of opening the view.
    cpuMark = cpuNow();
    auto model = lists::MakeListModel(store.db());
    model->setStatement(lists::InitialStatement());
    showFirstRows(*model);
    const int rows = model->rowCount();
    double cpu = 0;
    double wall = seconds(t, &cpu);
    std::printf("open the view and show its first rows: %d rows, %.3f s (CPU %.3f s)\n", rows,
                wall, cpu);

    // Longest wall time among all the column sorts.
    double worst = 0;
    for (const GridColumn &c : model->columns()) {
        // Each sort starts from a fresh initial statement, so the sort orders of earlier columns
        // do not pile up.
        ViewStatement s = lists::InitialStatement();
        lists::SortBy(s, c.field);
        // Resets both the wall and CPU marks so only setting the statement and reading the first
        // rows are timed.
        seconds(t);
        model->setStatement(s);
        showFirstRows(*model);
        const double secs = seconds(t, &cpu);
        worst = qMax(worst, secs);
        std::printf("sort by %-24s %-45s %.3f s (CPU %.3f s)\n", qPrintable(c.field),
                    qPrintable(s.order.join(QLatin1Char(','))), secs, cpu);
    }
    std::printf("slowest sort: %.3f s\n", worst);

    // Searches for values of a row in the middle of the list.
    model->setStatement(lists::InitialStatement());
    // The values searched for come from the middle row of the initial order, e.g. row 1,500,000 of
    // 3,000,000.
    const int mid = rows / 2;
    auto value = [&](const char *field) {
        return model->fieldValue(mid, QString::fromLatin1(field));
    };
    QList<QPair<QString, ListSearchInput>> searches;
    ListSearchInput in;
    in.tab = CensusSearchTab::Names;
    in.apellido1 = value("APELLIDO1").toString().left(3);
    in.nameKind = MatchKind::Initials;
    searches.append({QStringLiteral("surname initials \"%1\"").arg(in.apellido1), in});
    // Cleared so the second search uses only the second surname and the name, still on the Names
    // tab.
    in.apellido1.clear();
    in.apellido2 = value("APELLIDO2").toString();
    in.nombre = value("NOMBRE").toString();
    in.nameKind = MatchKind::Exact;
    searches.append({QStringLiteral("second surname and name, exact"), in});
    in = {};
    in.tab = CensusSearchTab::Names;
    // Three letters starting from the second one, e.g. ARC from GARCIA.
    in.apellido1 = value("APELLIDO1").toString().mid(1, 3);
    in.nameKind = MatchKind::Contains;
    searches.append({QStringLiteral("surname contains \"%1\"").arg(in.apellido1), in});
    in = {};
    in.tab = CensusSearchTab::Document;
    in.document = value("IDENTIFICADOR").toString();
    searches.append({QStringLiteral("document exact"), in});
    in.documentKind = MatchKind::Contains;
    // Five characters starting from the third, e.g. 34567 from 12345678X.
    in.document = in.document.mid(2, 5);
    searches.append({QStringLiteral("document contains"), in});
    in = {};
    in.tab = CensusSearchTab::BirthDate;
    // A range of one day: from and to are the same date.
    in.from = in.to = value("FENACI").toDate();
    searches.append({QStringLiteral("birth date"), in});
    in.to = in.from.addMonths(1);
    searches.append({QStringLiteral("birth dates, one month"), in});
    in = {};
    in.tab = CensusSearchTab::Nie;
    in.nie = value("NIE").toString();
    searches.append({QStringLiteral("N.I.E. exact"), in});
    in = {};
    in.tab = CensusSearchTab::Nia;
    in.nia = value("NIA").toString();
    searches.append({QStringLiteral("N.I.A. exact"), in});
    // Switches to contains matching while keeping the whole N.I.A. as the value.
    in.niaKind = MatchKind::Contains;
    searches.append({QStringLiteral("N.I.A. contains"), in});
    Silent ui;
    for (const auto &[name, search] : searches) {
        // Resets both marks so the time spent printing the previous line is left out.
        seconds(t);
        lists::RunListSearch(*model, search, ui);
        showFirstRows(*model);
        wall = seconds(t, &cpu);
        std::printf("search %-36s %8d rows %.3f s (CPU %.3f s)\n", qPrintable(name),
                    model->rowCount(), wall, cpu);
    }
    return 0;
}
