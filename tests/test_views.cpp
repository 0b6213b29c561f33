// The big views: the page cache behind every big grid, and the order in which a view
// statement gives its rows.
#include "store/Database.h"
#include "store/ProgramFolder.h"
#include "store/Store.h"
#include "views/BigTableModel.h"
#include "views/PageCache.h"
#include "views/SortedRowIds.h"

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

    // An order no index gives is sorted in memory, and must come out exactly as SQLite's own
    // ORDER BY (rows with equal fields in row-id order): NULL before numbers before text,
    // text by its UTF-8 bytes, a text before the longer texts it begins. Orders SQLite must
    // sort itself (a collation, DESC, a real number among the values) are left to it.
    void memorySort_data()
    {
        QTest::addColumn<QStringList>("order");
        QTest::addColumn<bool>("withReal");
        QTest::addColumn<bool>("inMemory");
        QTest::newRow("text, then text") << QStringList{"SEC", "DT"} << false << true;
        QTest::newRow("number, then text") << QStringList{"NUMELECTORES", "SEC"} << false << true;
        QTest::newRow("ties left to row ids") << QStringList{"PRESI"} << false << true;
        QTest::newRow("three fields")
            << QStringList{"PRESI", "NUMELECTORES", "DT"} << false << true;
        QTest::newRow("a collation") << QStringList{"SEC COLLATE NOCASE"} << false << false;
        QTest::newRow("descending") << QStringList{"SEC DESC"} << false << false;
        QTest::newRow("a real number") << QStringList{"NUMELECTORES"} << true << false;
    }
    void memorySort()
    {
        QFETCH(QStringList, order);
        QFETCH(bool, withReal);
        QFETCH(bool, inMemory);
        QTemporaryDir dir;
        store::InstallProgramFolder(dir.path());
        Store s(dir.path());
        s.open();
        const QVariantList secs{QVariant(), "", "001 ", "001", "Ñ01", "00", "a", "0010", "Z"};
        const QVariantList counts{QVariant(), -5, 0, 3, qint64(1) << 40, "abc", 3, -1, ""};
        Statement ins = s.db().prepare(
            "INSERT INTO mesas (DT,SEC,MESA,PRESI,NUMELECTORES) VALUES (?1,?2,?3,?4,?5)");
        for (int i = 0; i < 60; ++i) {
            ins.bind(1, QString::number(i % 4));
            ins.bind(2, secs[i % secs.size()]);
            ins.bind(3, QString(QChar('A' + i % 26)) + QString::number(i));
            ins.bind(4, i % 7 == 0 ? QVariant() : QVariant(i % 3));
            ins.bind(5, withReal && i == 5 ? QVariant("2.5") : counts[(i * 5) % counts.size()]);
            ins.run();
            ins.reset();
        }
        ViewStatement v{"mesas"};
        v.order = order;
        QCOMPARE(views::SortedRowIds(s.db(), v).has_value(), inMemory);

        // Rows with equal fields: in row-id order when sorted here, as SQLite leaves them
        // otherwise.
        const QString ties = inMemory ? ", rowid" : "";
        std::vector<qint64> expected;
        Statement sql =
            s.db().prepare("SELECT rowid FROM mesas ORDER BY " + order.join(',') + ties);
        while (sql.step())
            expected.push_back(sql.integer(0));
        BigTableModel model(s.db(), "mesas");
        model.setStatement(v);
        std::vector<qint64> shown;
        for (int r = 0; r < model.rowCount(); ++r)
            shown.push_back(model.rowId(r));
        QCOMPARE(shown, expected);

        // The same with a condition, whose parameter is bound.
        v.where("DT<>:dt", {{"dt", "2"}});
        expected.clear();
        Statement some = s.db().prepare("SELECT rowid FROM mesas WHERE DT<>:dt ORDER BY " +
                                        order.join(',') + ties);
        some.bind("dt", "2");
        while (some.step())
            expected.push_back(some.integer(0));
        model.setStatement(v);
        shown.clear();
        for (int r = 0; r < model.rowCount(); ++r)
            shown.push_back(model.rowId(r));
        QCOMPARE(shown, expected);
    }

    // The searches' code comparisons give what the SQL they stand for gives, on every pair of
    // a stored value and a typed text (blanks around, small letters, letters beyond ASCII,
    // NULL, an empty text).
    void searchFunctionsAsTheirSql_data()
    {
        QTest::addColumn<QString>("function");
        QTest::addColumn<QString>("sql");
        QTest::newRow("exact") << "trim_equal(x, v, 0)" << "TRIM(x) = v";
        QTest::newRow("exact in capitals") << "trim_equal(x, v, 1)" << "TRIM(UPPER(x)) = v";
        QTest::newRow("contains") << "trim_holds(x, v)" << "TRIM(x) LIKE '%' || v || '%'";
        QTest::newRow("contains in capitals")
            << "trim_holds(x, v)" << "TRIM(UPPER(x)) LIKE '%' || v || '%'";
    }
    void searchFunctionsAsTheirSql()
    {
        QFETCH(QString, function);
        QFETCH(QString, sql);
        Database db;
        db.open(":memory:");
        db.exec("CREATE TABLE t (x TEXT); CREATE TABLE i (v TEXT)");
        const QStringList stored{"12345678Z", " 12345678z  ", "x1234567l", "X1234567L", "",
                                 "   ", "ÑANDÚ", "ñandú ", " ab c ", "AB", "abc  ", "a b",
                                 "Z", "12 34"};
        const QStringList typed{"12345678Z", "12345678z", "345", "Z", "z", "ab", "AB", "b c",
                                " ab", "c ", "Ñ", "ñ", "ÑANDÚ", "", " ", "X1234567L",
                                "12345678Z ", "3 4"};
        Statement x = db.prepare("INSERT INTO t VALUES (?1)");
        for (const QVariant &value : QVariantList{QVariant()} + QVariantList(stored.begin(),
                                                                              stored.end())) {
            x.bind(1, value);
            x.run();
            x.reset();
        }
        Statement v = db.prepare("INSERT INTO i VALUES (?1)");
        for (const QString &value : typed) {
            v.bind(1, value);
            v.run();
            v.reset();
        }
        Statement differ = db.prepare(QStringLiteral("SELECT quote(x), quote(v) FROM t, i "
                                                     "WHERE coalesce(%1, 0) <> (%2)")
                                          .arg(sql, function));
        QStringList wrong;
        while (differ.step())
            wrong << differ.text(0) + " / " + differ.text(1);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join("; ")));
        QCOMPARE(db.scalar("SELECT count(*) FROM t, i WHERE " + function).toInt() > 0, true);
    }
};

QTEST_GUILESS_MAIN(TestViews)
#include "test_views.moc"
