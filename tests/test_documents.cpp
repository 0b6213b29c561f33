// Documents: the member selection.
#include "documents/MemberSelection.h"
#include "store/Database.h"
#include "store/Schema.h"
#include "store/ProgramFolder.h"
#include "store/Store.h"

#include <QTemporaryDir>
#include <QtTest>
#include <memory>

namespace {

struct Member
{
    QString dt, sec, mesa, pv, ts;
    int orpv, orts, draw;
    qint64 ord;
    QVariant fsust = {};
};

// A program folder with a `result` table written out of key order, as the draw picks.
struct Fixture
{
    QTemporaryDir dir;
    std::unique_ptr<Store> store;
    Fixture()
    {
        store::InstallProgramFolder(dir.path());
        store = std::make_unique<Store>(dir.path());
        store->open();
    }
    Database &db() { return store->db(); }
    void add(const Member &m)
    {
        db().exec(QStringLiteral("INSERT INTO result (DISTRITO,SECCION,MESA,PV,AB,ORPV,ORTS,TS,"
                                 "NUMSORTEO,ORDENCARGA,FSUSTITUCION,NOMBRE) VALUES (:dt,:sec,"
                                 ":mesa,:pv,:ab,:orpv,:orts,:ts,:n,:ord,:f,:nombre)"),
                  {{"dt", m.dt},
                   {"sec", m.sec},
                   {"mesa", m.mesa},
                   {"pv", m.pv},
                   {"ab", m.ts == "T" ? "A" : "B"},
                   {"orpv", m.orpv},
                   {"orts", m.orts},
                   {"ts", m.ts},
                   {"n", m.draw},
                   {"ord", m.ord},
                   {"f", m.fsust},
                   {"nombre", QString::number(m.ord)}});
    }
    QList<qint64> select(const MemberFilter &f, MemberOrder order)
    {
        QList<qint64> ords;
        Statement st = documents::SelectMembers(db(), f, order);
        const int col = store::Table("result").fieldNames().indexOf("ORDENCARGA");
        while (st.step())
            ords << st.integer(col);
        return ords;
    }
};

} // namespace

Q_DECLARE_METATYPE(MemberFilter)

class TestDocuments : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void selection_data();
    void selection();
};

void TestDocuments::selection_data()
{
    QTest::addColumn<MemberFilter>("filter");
    QTest::addColumn<int>("order");
    QTest::addColumn<QList<qint64>>("expected");

    const MemberFilter all;
    QTest::newRow("all, key order") << all << int(MemberOrder::Key)
                                    << QList<qint64>{1, 2, 3, 4, 5, 6, 7, 8};
    QTest::newRow("all, report order: titulares first")
        << all << int(MemberOrder::Report) << QList<qint64>{1, 3, 2, 4, 5, 6, 7, 8};
    MemberFilter d5 = all;
    d5.dt1 = 5;
    d5.dt2 = 5;
    QTest::newRow("district 5 sent as 05") << d5 << int(MemberOrder::Key) << QList<qint64>{7, 8};
    MemberFilter sec = all;
    sec.sec1 = "002 ";
    sec.sec2 = "002Z";
    QTest::newRow("section range as text") << sec << int(MemberOrder::Key) << QList<qint64>{6};
    MemberFilter vocal = all;
    vocal.pv = 2;
    QTest::newRow("vocales and their substitutes")
        << vocal << int(MemberOrder::Key) << QList<qint64>{3, 4, 8};
    MemberFilter pres = all;
    pres.pv = 1;
    QTest::newRow("presidents") << pres << int(MemberOrder::Key) << QList<qint64>{1, 2, 5, 6, 7};
    MemberFilter roleOff = pres;
    roleOff.applyRole = false;
    QTest::newRow("role filter not applied")
        << roleOff << int(MemberOrder::Key) << QList<qint64>{1, 2, 3, 4, 5, 6, 7, 8};
    MemberFilter subst = all;
    subst.onlySubstitutions = true;
    subst.substFrom = QDate(1899, 12, 30);
    subst.substTo = QDate(2024, 5, 10);
    QTest::newRow("substitutions: undated left out, bounds inclusive")
        << subst << int(MemberOrder::Key) << QList<qint64>{2, 5};
    MemberFilter reserve = all;
    reserve.numsorteo = 2;
    QTest::newRow("reserve draw") << reserve << int(MemberOrder::Key) << QList<qint64>{9};
}

void TestDocuments::selection()
{
    QFETCH(MemberFilter, filter);
    QFETCH(int, order);
    QFETCH(QList<qint64>, expected);
    Fixture fx;
    // Inserted in pick order, not key order.
    fx.add({"05", "001U", "B", "V", "T", 1, 1, 1, 8});
    fx.add({"01", "001U", "A", "V", "S", 1, 1, 1, 4});
    fx.add({"01", "001U", "A", "P", "S", 1, 1, 1, 2, QDate(2024, 5, 10)});
    fx.add({"01", "001U", "A", "P", "T", 1, 1, 1, 1});
    fx.add({"01", "001U", "A", "V", "T", 1, 1, 1, 3});
    fx.add({"01", "001U", "B", "P", "T", 1, 1, 1, 5, QDate(1899, 12, 30)});
    fx.add({"01", "002U", "A", "P", "T", 1, 1, 1, 6, QDate(2024, 5, 11)});
    fx.add({"05", "001U", "A", "P", "T", 1, 1, 1, 7});
    fx.add({"01", "001U", "A", "P", "T", 1, 1, 2, 9});
    QCOMPARE(fx.select(filter, MemberOrder(order)), expected);
    QCOMPARE(documents::CountMembers(fx.db(), filter), qint64(expected.size()));
}

QTEST_GUILESS_MAIN(TestDocuments)
#include "test_documents.moc"
