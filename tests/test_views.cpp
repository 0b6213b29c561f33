// The big views: the page cache behind every big grid, and the order in which a view
// statement gives its rows.
#include "store/ProgramFolder.h"
#include "store/Store.h"
#include "views/BigTableModel.h"
#include "views/PageCache.h"

#include <QAbstractItemModelTester>
#include <QTemporaryDir>
#include <QtTest>

class TestViews : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Pages of 4 rows, at most 2 kept, over 10 rows. `steps`: rows asked for, "dN" drops the
    // page of row N. `loads`: the pages read, as "first+count".
    void pageCache_data()
    {
        QTest::addColumn<QString>("steps");
        QTest::addColumn<QString>("loads");
        QTest::newRow("rows of one page read it once") << "0 1 3"
                                                       << "0+4";
        QTest::newRow("next page") << "0 5"
                                   << "0+4 4+4";
        QTest::newRow("last page is short") << "9"
                                            << "8+2";
        QTest::newRow("third page drops the first loaded") << "0 4 8 4 0"
                                                           << "0+4 4+4 8+2 0+4";
        QTest::newRow("kept pages are not read again") << "0 4 0 4"
                                                       << "0+4 4+4";
        QTest::newRow("a dropped page is read again") << "0 d2 3 d9 0"
                                                      << "0+4 0+4";
    }
    void pageCache()
    {
        QFETCH(QString, steps);
        QFETCH(QString, loads);
        QStringList read;
        PageCache<int> cache(
            [&read](qsizetype first, std::vector<int> &rows) {
                read << QString("%1+%2").arg(first).arg(rows.size());
                for (size_t i = 0; i < rows.size(); ++i)
                    rows[i] = int(first + qsizetype(i));
            },
            4, 2);
        cache.reset(10);
        for (const QString &step : steps.split(' ')) {
            if (step.startsWith('d')) {
                cache.drop(step.mid(1).toInt());
                continue;
            }
            QCOMPARE(cache.at(step.toInt()), step.toInt());
            QVERIFY(cache.pagesKept() <= 2);
        }
        QCOMPARE(read.join(' '), loads);
    }

    // A view with conditions and no order gives its rows in the table's key order, whether
    // they are few (read to be ordered) or many (ordered through the key index); an order
    // given wins.
    void rowOrder_data()
    {
        QTest::addColumn<int>("voters");
        QTest::addColumn<QStringList>("order");
        QTest::newRow("few found, key order") << 30 << QStringList();
        QTest::newRow("many found, key order") << 2500 << QStringList();
        QTest::newRow("order given") << 30 << QStringList{"ORDENCARGA"};
    }
    void rowOrder()
    {
        QFETCH(int, voters);
        QFETCH(QStringList, order);
        QTemporaryDir dir;
        store::InstallProgramFolder(dir.path());
        Store s(dir.path());
        s.open();
        // Load order runs against the key: station "02" first, birth dates falling.
        Statement ins = s.db().prepare("INSERT INTO cinta (DISTRITO,SECCION,MESA,FENACI,"
                                       "GRADOESCOLARIDAD,ORDENCARGA,NOMBRE) "
                                       "VALUES (?1,'001 ','A',?2,'4',?3,?4)");
        for (int i = 1; i <= voters; ++i) {
            ins.bind(1, i <= voters / 2 ? "02" : "01");
            ins.bind(2, QDate(2000, 1, 1).addDays(-i));
            ins.bindInt(3, i).bind(4, QString::number(i));
            ins.run();
            ins.reset();
        }
        BigTableModel model(s.db(), "cinta");
        QAbstractItemModelTester tester(&model,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        ViewStatement v{"cinta"};
        v.where("MESA=:mesa", {{"mesa", "A"}}).order = order;
        model.setStatement(v);
        QCOMPARE(model.rowCount(), voters);
        QList<int> expected;
        if (order.isEmpty()) {
            // Station "01" (the later half) first, then "02"; the oldest first in each.
            for (int i = voters; i > voters / 2; --i)
                expected << i;
            for (int i = voters / 2; i >= 1; --i)
                expected << i;
        } else {
            for (int i = 1; i <= voters; ++i)
                expected << i;
        }
        QList<int> shown;
        for (int r = 0; r < model.rowCount(); ++r)
            shown << model.fieldValue(r, "NOMBRE").toInt();
        QCOMPARE(shown, expected);
    }
};

QTEST_GUILESS_MAIN(TestViews)
#include "test_views.moc"
