// The big-table model over the census, its computed fields, exclusion, and the search tabs.
#include "census/CensusSearch.h"
#include "census/CensusView.h"
#include "store/ProgramFolder.h"
#include "store/Store.h"
#include "support/FakeInteraction.h"

#include <QAbstractItemModelTester>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// One fixture voter. Its station text is split in init: DISTRITO is the first token, SECCION is
// the four characters from index 3, and MESA is the last token. For "02 003  U" these are "02",
// "003 " and "U"; for "01 001A B" they are "01", "001A" and "B".
struct Voter
{
    const char *station; // "DT SEC M"
    const char *fenaci;
    // A null doc is stored as SQL NULL, unlike EVA's empty string. An empty excl is an empty flag,
    // neither S nor N.
    const char *ap1, *ap2, *nombre, *doc, *nie, *nia, *munaci, *sexo, *excl;
};

// Four voters, each with an edge case. LUIS's document has surrounding spaces and a lower-case
// letter. EVA has an empty document and an empty flag. JOSE has a null document, a NIA with a
// dash, a MUNACI with leading spaces, and the flag S. LUIS and EVA share station and birth date.
const Voter kVoters[] = {
    {"01 001A B", "1970-01-01", "GARCIA", "LOPEZ", "ANA", "12345678Z", "41000000001", "77",
     "410917", "M", "N"},
    {"01 001A A", "1980-05-05", "PEREZ", "GARCIA", "LUIS", "  87654321x ", "41000000002", "78",
     "080193", "V", "N"},
    {"01 001A A", "1980-05-05", "GARCES", "RUIZ", "EVA", "", "41000000003", "79", "661012", "M",
     ""},
    {"02 003  U", "1990-12-31", "MARTIN", "CIALES", "JOSE", nullptr, "41000000004", "A-80",
     "  079", "V", "S"},
};

} // namespace

class TestCensusView : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    // Reopened in init before every test function and every data row. The exact name lists and the
    // counts of 4 rely on each test seeing only these four rows.
    std::unique_ptr<Store> m_store;
    // Built over the store's database, so it is reset before the store in cleanup.
    std::unique_ptr<BigTableModel> m_model;
    FakeInteraction m_ui;

    // The NOMBRE of each row in model order. It serves as the fingerprint of which rows a view
    // holds and in what order.
    QStringList names() const
    {
        QStringList out;
        for (int r = 0; r < m_model->rowCount(); ++r)
            out << m_model->fieldValue(r, "NOMBRE").toString();
        return out;
    }

private Q_SLOTS:
    void init()
    {
        store::InstallProgramFolder(m_dir.path());
        m_store = std::make_unique<Store>(m_dir.path());
        m_store->open();
        // Prepared once and reused: after each run, reset() readies it for the next binding.
        // GRADOESCOLARIDAD is fixed at '4' for every voter.
        Statement ins = m_store->db().prepare(
            "INSERT INTO cinta "
            "(DISTRITO,SECCION,MESA,FENACI,GRADOESCOLARIDAD,ORDENCARGA,APELLIDO1,"
            "APELLIDO2,NOMBRE,IDENTIFICADOR,NIE,NIA,MUNACI,SEXO,EXCLUIRSORTEO) "
            "VALUES (?,?,?,?,'4',?,?,?,?,?,?,?,?,?,?)");
        int order = 0;
        for (const Voter &v : kVoters) {
            const QStringList st = QString(v.station).split(' ', Qt::SkipEmptyParts);
            ins.bind(1, st[0]).bind(2, QString(v.station).mid(3, 4)).bind(3, st.last());
            // ORDENCARGA takes 1 to 4 in array order, which breaks the tie between LUIS (2) and
            // EVA (3).
            ins.bind(4, v.fenaci).bind(5, ++order).bind(6, v.ap1).bind(7, v.ap2).bind(8, v.nombre);
            ins.bind(9, v.doc ? QVariant(v.doc) : QVariant()).bind(10, v.nie).bind(11, v.nia);
            ins.bind(12, v.munaci).bind(13, v.sexo).bind(14, v.excl);
            ins.run();
            ins.reset();
        }
        // Built after the inserts so it sees all four rows.
        m_model = census::MakeCensusModel(m_store->db());
        m_ui.clear();
    }
    void cleanup()
    {
        m_model.reset();
        m_store.reset();
    }

    void modelInKeyOrderWithComputedFields()
    {
        QAbstractItemModelTester tester(m_model.get(),
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        // 34 columns. Header 0 splits "DIST" over two lines.
        QCOMPARE(m_model->columnCount(), 34);
        QCOMPARE(m_model->headerData(0, Qt::Horizontal).toString(), QString("DI\nST"));
        // No order clause: key order (station, birth date, education, load order).
        QCOMPARE(names(), QStringList({"LUIS", "EVA", "ANA", "JOSE"}));
        QCOMPARE(census::CensusCountText(*m_model), QString("Regs: 4"));
        struct Expect
        {
            int row;
            const char *sexo, *prov, *code, *muni;
        };
        // Rows are in key order. The province code is MUNACI's first two characters: LUIS "080193"
        // gives "08" BARCELONA, ANA "410917" gives "41" SEVILLA, and JOSE "  079" gives "  " with
        // no province. Sexo V becomes VARON and M becomes MUJER.
        const Expect cases[] = {{0, "VARON", "BARCELONA", "08", "Barcelona"},
                                {1, "MUJER", "", "", "ALBANIA"}, // "66": a foreign country
                                {2, "MUJER", "SEVILLA", "41", "Sevilla"},
                                {3, "VARON", "", "  ", ""}};
        for (const Expect &e : cases) {
            QCOMPARE(m_model->fieldValue(e.row, "CALC_SEXO").toString(), QString(e.sexo));
            QCOMPARE(m_model->fieldValue(e.row, "CALC_PROVINCIANACIMIENTO").toString(),
                     QString(e.prov));
            QCOMPARE(m_model->fieldValue(e.row, "CALC_CODPROVMUNACI").toString(), QString(e.code));
            QCOMPARE(m_model->fieldValue(e.row, "LOOKUP_CODNUM").toString(), QString(e.muni));
        }
        const int fenaci = m_model->columnOf("FENACI");
        // LUIS's 1980-05-05 is displayed as dd/MM/yyyy.
        QCOMPARE(m_model->data(m_model->index(0, fenaci)).toString(), QString("05/05/1980"));
        const int excl = m_model->columnOf("EXCLUIRSORTEO");
        // Only the flag S is checked. EVA's empty flag shows unchecked, the same as N.
        QCOMPARE(m_model->data(m_model->index(3, excl), Qt::CheckStateRole).toInt(),
                 int(Qt::Checked));
        QCOMPARE(m_model->data(m_model->index(1, excl), Qt::CheckStateRole).toInt(),
                 int(Qt::Unchecked));
        // A code outside the known provinces gives an empty name, not an error.
        QCOMPARE(census::ProvinceName("52"), QString("MELILLA"));
        QCOMPARE(census::ProvinceName("53"), QString());
    }

    void exclusionAndReadmission()
    {
        QAbstractItemModelTester tester(m_model.get(),
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        // Row 1 in key order is EVA, whose empty flag offers exclusion ("-").
        const int eva = 1; // empty flag: treated as included
        QCOMPARE(census::ExclusionButtonFor(*m_model, eva).caption, QString("-"));
        m_ui.answers = {false};
        // A No answer returns false and writes nothing: the flag stays empty, not N.
        QVERIFY(!census::ToggleExclusion(*m_model, eva, m_ui));
        QCOMPARE(m_model->fieldValue(eva, "EXCLUIRSORTEO").toString(), QString(""));
        QCOMPARE(m_ui.messages[0].title, QString("Excluir elector del sorteo"));
        QCOMPARE(m_ui.messages[0].text,
                 QString("¿¿ Está seguro que debe excluir a éste elector del sorteo elctoral ??"));
        m_ui.answers = {true};
        QSignalSpy changed(m_model.get(), &QAbstractItemModel::dataChanged);
        QVERIFY(census::ToggleExclusion(*m_model, eva, m_ui));
        // A Yes answer writes S to the table and emits exactly one dataChanged.
        QCOMPARE(changed.size(), 1);
        QCOMPARE(m_store->scalar("SELECT EXCLUIRSORTEO FROM cinta WHERE NOMBRE='EVA'").toString(),
                 QString("S"));
        const ExclusionButton b = census::ExclusionButtonFor(*m_model, eva);
        QCOMPARE(b.caption, QString("+"));
        QCOMPARE(b.hint, QString("Incluir elector en el sorteo"));
        m_ui.clear();
        m_ui.answers = {true};
        QVERIFY(census::ToggleExclusion(*m_model, eva, m_ui));
        QCOMPARE(m_ui.messages[0].title, QString("Incluir elector en el sorteo"));
        // Readmission writes N, so the flag does not go back to its original empty value.
        QCOMPARE(m_model->fieldValue(eva, "EXCLUIRSORTEO").toString(), QString("N"));
    }

    void searchTabs_data()
    {
        // Each row puts `a` into every text field of the input and `kind` into every match kind.
        // The tab alone decides which field the search uses.
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QStringList>("found");
        const int names = int(CensusSearchTab::Names), doc = int(CensusSearchTab::Document);
        const int nie = int(CensusSearchTab::Nie), nia = int(CensusSearchTab::Nia);
        const int ini = int(MatchKind::Initials), con = int(MatchKind::Contains),
                  exa = int(MatchKind::Exact);
        // Against first surnames: initials GAR match GARCES and GARCIA, but exact GAR matches
        // nothing. CIA begins no first surname and is contained only in ANA's GARCIA.
        QTest::newRow("GAR initials") << names << "GAR"
                                      << "" << ini << QStringList{"EVA", "ANA"};
        QTest::newRow("GAR exact") << names << "GAR"
                                   << "" << exa << QStringList{};
        QTest::newRow("CIA initials") << names << "CIA"
                                      << "" << ini << QStringList{};
        QTest::newRow("CIA contains") << names << "CIA"
                                      << "" << con << QStringList{"ANA"};
        // Surrounding spaces and case are ignored, so " garcia " exactly matches GARCIA.
        QTest::newRow("garcia lower exact") << names << " garcia "
                                            << "" << exa << QStringList{"ANA"};
        // CIA contained in the second surname matches LUIS's GARCIA and JOSE's CIALES. With G and
        // L both given, both surnames must match, which leaves ANA (GARCIA LOPEZ).
        QTest::newRow("second surname") << names << ""
                                        << "CIA" << con << QStringList{"LUIS", "JOSE"};
        QTest::newRow("both surnames") << names << "G"
                                       << "L" << ini << QStringList{"ANA"};
        // A blank surname is no condition at all, and the search reports that nobody was found.
        QTest::newRow("no condition") << names << " "
                                      << "" << ini << QStringList{};
        // The stored "  87654321x " matches after trimming and ignoring case. A blank exact
        // document matches both EVA's empty string and JOSE's NULL.
        QTest::newRow("doc exact") << doc << "87654321X"
                                   << "" << exa << QStringList{"LUIS"};
        QTest::newRow("doc contains") << doc << "4567"
                                      << "" << con << QStringList{"ANA"};
        QTest::newRow("doc blank") << doc << "  "
                                   << "" << exa << QStringList{"EVA", "JOSE"};
        // The trailing space is ignored. "0000000" is contained in every NIE, yet an empty NIE
        // finds nobody, unlike a blank document.
        QTest::newRow("nie exact") << nie << "41000000003 "
                                   << "" << exa << QStringList{"EVA"};
        QTest::newRow("nie contains") << nie << "0000000"
                                      << "" << con << QStringList{"LUIS", "EVA", "ANA", "JOSE"};
        QTest::newRow("nie blank") << nie << ""
                                   << "" << exa << QStringList{};
        QTest::newRow("nia contains") << nia << "-8"
                                      << "" << con << QStringList{"JOSE"};
        QTest::newRow("nia exact") << nia << "77"
                                   << "" << exa << QStringList{"ANA"};
    }
    // The search returns true exactly when it finds someone. It replaces the view even when it
    // finds nobody, leaving zero rows and one warning with fixed title and text. When it finds
    // voters there is no message, and the count text matches.
    void searchTabs()
    {
        QFETCH(int, tab);
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(int, kind);
        QFETCH(QStringList, found);
        CensusSearchInput in;
        in.tab = CensusSearchTab(tab);
        in.apellido1 = a;
        in.apellido2 = b;
        in.document = in.nie = in.nia = a;
        in.nameKind = in.documentKind = in.nieKind = in.niaKind = MatchKind(kind);
        QCOMPARE(census::RunCensusSearch(*m_model, in, m_ui), !found.isEmpty());
        QCOMPARE(names(), found);
        if (found.isEmpty()) {
            QCOMPARE(m_ui.messages.size(), 1);
            QCOMPARE(m_ui.messages[0].kind, QString("warn"));
            QCOMPARE(m_ui.messages[0].title, QString("Atención"));
            QCOMPARE(m_ui.messages[0].text,
                     QString("No existen personas que cumplan la consulta solicitada"));
        } else {
            QVERIFY(m_ui.messages.isEmpty());
            QCOMPARE(census::CensusCountText(*m_model), "Regs: " + QString::number(found.size()));
        }
    }

    // Date-range searches and the exclusion search. Unlike an empty result, a reversed range
    // leaves the view untouched.
    void birthDatesAndExclusions()
    {
        CensusSearchInput in;
        in.tab = CensusSearchTab::BirthDate;
        // Reversed range: message 0100 and the view untouched.
        in.from = QDate(1990, 1, 1);
        in.to = QDate(1980, 1, 1);
        QVERIFY(!census::RunCensusSearch(*m_model, in, m_ui));
        QCOMPARE(m_ui.messages.size(), 1);
        QCOMPARE(m_ui.messages[0].title, QString("Error"));
        QCOMPARE(m_ui.messages[0].text,
                 QString("El valor <hasta> debe ser mayor o igual al valor <desde>"));
        QCOMPARE(m_model->rowCount(), 4);
        // Corrected: a range includes both ends; equal dates search by equality.
        in.from = QDate(1970, 1, 1);
        in.to = QDate(1980, 5, 5);
        QVERIFY(census::RunCensusSearch(*m_model, in, m_ui));
        QCOMPARE(names(), QStringList({"LUIS", "EVA", "ANA"}));
        in.to = in.from;
        // With equal ends the statement holds a single equality condition instead of a range.
        QCOMPARE(census::CensusSearchStatement(in).conditions, QStringList{"fenaci=:fenaci1"});
        QVERIFY(census::RunCensusSearch(*m_model, in, m_ui));
        QCOMPARE(names(), QStringList({"ANA"}));

        in.tab = CensusSearchTab::Exclusions;
        QVERIFY(census::RunCensusSearch(*m_model, in, m_ui));
        // Only JOSE's S counts as excluded; EVA's empty flag does not.
        QCOMPARE(names(), QStringList({"JOSE"}));
        m_store->exec("UPDATE cinta SET EXCLUIRSORTEO='N'");
        m_ui.clear();
        // Once every flag is N, the exclusion search finds nobody and the view is emptied.
        QVERIFY(!census::RunCensusSearch(*m_model, in, m_ui));
        QCOMPARE(m_model->rowCount(), 0);
        QCOMPARE(m_ui.messages.size(), 1);
    }

    // The statement for a first-surname prefix, run through SQLite's EXPLAIN QUERY PLAN. Column 3
    // of each plan row is its detail text, and one of them must name the CINTA_APENOM index.
    void surnamePrefixUsesTheNameIndex()
    {
        CensusSearchInput in;
        in.apellido1 = "GAR";
        const ViewStatement s = census::CensusSearchStatement(in);
        Statement st = m_store->db().prepare("EXPLAIN QUERY PLAN " + s.rowIdSql());
        st.bindAll(s.params);
        QString plan;
        while (st.step())
            plan += st.text(3) + "\n";
        QVERIFY2(plan.contains("CINTA_APENOM"), qPrintable(plan));
    }
};

QTEST_GUILESS_MAIN(TestCensusView)
#include "test_census_view.moc"
