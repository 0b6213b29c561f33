// Times the census grid's model on a loaded program folder: bench-census-view DIR [SURNAME]
// Opening the view (all voters in key order), reading the first rows, jumping to the last
// row, and a surname-prefix search.
#include "census/CensusSearch.h"
#include "census/CensusView.h"
#include "store/Store.h"
#include "util/Interaction.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>

namespace {

// Swallows every warning, error and notice, and answers no to every question, so the searches run
// without anyone at the screen.
class Silent : public Interaction
{
public:
    void warn(const QString &, const QString &) override {}
    void error(const QString &, const QString &) override {}
    void info(const QString &, const QString &) override {}
    bool ask(const QString &, const QString &) override { return false; }
};

// Returns the seconds since the last start or restart and restarts the timer, so consecutive calls
// time consecutive steps.
double seconds(QElapsedTimer &t)
{
    const double s = t.nsecsElapsed() / 1e9;
    t.restart();
    return s;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "uso: bench-census-view CARPETA [APELLIDO]\n");
        return 2;
    }
    Store store(QString::fromLocal8Bit(argv[1]));
    store.open();
    QElapsedTimer t;
    t.start();
    auto model = census::MakeCensusModel(store.db());
    const int rows = model->rowCount();
    // Reads column 4 of at most the first 40 rows, as a grid does when first painted; a view with
    // fewer rows has all of them read.
    for (int r = 0; r < 40 && r < rows; ++r)
        model->data(model->index(r, 4));
    std::printf("open the view and show its first rows: %d rows, %.3f s\n", rows, seconds(t));
    // Reads the last row's column 4 on its own to time a jump from the top of the view to its end.
    model->data(model->index(rows - 1, 4));
    std::printf("jump to the last row: %.3f s\n", seconds(t));

    CensusSearchInput in;
    // Without a second argument the prefix is the first three letters of the middle row's first
    // surname, e.g. row 500 of 1,001 rows.
    in.apellido1 = argc > 2 ? QString::fromLocal8Bit(argv[2])
                            : model->fieldValue(rows / 2, QStringLiteral("APELLIDO1"))
                                  .toString()
                                  .left(3);
    in.nameKind = MatchKind::Initials;
    Silent ui;
    // Restarted so that preparing the search input is left out of the timing.
    t.restart();
    census::RunCensusSearch(*model, in, ui);
    for (int r = 0; r < 40 && r < model->rowCount(); ++r)
        model->data(model->index(r, 4));
    std::printf("surname prefix search \"%s\": %d rows, %.3f s\n", qPrintable(in.apellido1),
                model->rowCount(), seconds(t));
    in.nameKind = MatchKind::Exact;
    // Row 0 now belongs to the prefix search's result, so the exact search looks for both surnames
    // of a voter that search found.
    in.apellido1 = model->fieldValue(0, QStringLiteral("APELLIDO1")).toString();
    in.apellido2 = model->fieldValue(0, QStringLiteral("APELLIDO2")).toString();
    census::RunCensusSearch(*model, in, ui);
    std::printf("exact two-surname search: %d rows, %.3f s\n", model->rowCount(), seconds(t));
    return 0;
}
