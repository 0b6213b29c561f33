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
    // sort itself (a collation, DESC, a real number among the values) are left to it. Many
    // rows are read in two halves at once and sorted by their keys' bytes; long texts that
    // share their first words and numbers with whole words of zeros test that sort.
    void memorySort_data()
    {
        QTest::addColumn<QStringList>("order");
        QTest::addColumn<bool>("withReal");
        QTest::addColumn<bool>("inMemory");
        QTest::addColumn<int>("rows");
        QTest::newRow("text, then text") << QStringList{"SEC", "DT"} << false << true << 60;
        QTest::newRow("number, then text")
            << QStringList{"NUMELECTORES", "SEC"} << false << true << 60;
        QTest::newRow("ties left to row ids") << QStringList{"PRESI"} << false << true << 60;
        QTest::newRow("three fields")
            << QStringList{"PRESI", "NUMELECTORES", "DT"} << false << true << 60;
        QTest::newRow("a collation") << QStringList{"SEC COLLATE NOCASE"} << false << false << 60;
        QTest::newRow("descending") << QStringList{"SEC DESC"} << false << false << 60;
        QTest::newRow("a real number") << QStringList{"NUMELECTORES"} << true << false << 60;
        QTest::newRow("many rows: long texts")
            << QStringList{"SEC", "DT"} << false << true << 120000;
        QTest::newRow("many rows: numbers, then long texts")
            << QStringList{"NUMELECTORES", "SEC"} << false << true << 120000;
        QTest::newRow("many rows: unique texts") << QStringList{"MESA"} << false << true << 120000;
        QTest::newRow("many rows: few values")
            << QStringList{"PRESI", "NUMELECTORES"} << false << true << 120000;
    }
    void memorySort()
    {
        QFETCH(QStringList, order);
        QFETCH(bool, withReal);
        QFETCH(bool, inMemory);
        QFETCH(int, rows);
        QTemporaryDir dir;
        store::InstallProgramFolder(dir.path());
        Store s(dir.path());
        s.open();
        const QVariantList secs{QVariant(), "", "001 ", "001", "Ñ01", "00", "a", "0010", "Z"};
        const QVariantList counts{QVariant(), -5, 0, 3, qint64(1) << 40, "abc", 3, -1, ""};
        Statement ins = s.db().prepare(
            "INSERT INTO mesas (DT,SEC,MESA,PRESI,NUMELECTORES) VALUES (?1,?2,?3,?4,?5)");
        auto insert = [&](int i) {
            ins.bind(1, QString::number(i % 4));
            // Many rows: a third of long texts with 23 bytes in common and a number of 1 to 4
            // digits, a third of the same words cut short (texts that begin others), a third
            // of the short values. A few rows: the short values only.
            const bool many = rows > 60;
            if (many && i % 3 == 0)
                ins.bind(2, QString("CALLE DE LA ESTACION Nº %1").arg(i % 1013));
            else if (many && i % 3 == 1)
                ins.bind(2, QString("CALLE DE LA ESTACION").left(8 + i % 13));
            else
                ins.bind(2, secs[(many ? i / 3 : i) % secs.size()]);
            // Groups of 188 rows that share their first bytes and part on a byte of 94
            // values, two rows each, the later row first.
            ins.bind(3, QString("G%1-").arg(i / 188) + QChar(0x21 + 93 - (i % 188) / 2) +
                            QChar(i % 2 ? 'a' : 'b'));
            ins.bind(4, i % 7 == 0 ? QVariant() : QVariant(i % 3));
            ins.bind(5, withReal && i == 5 ? QVariant("2.5") : counts[(i * 5) % counts.size()]);
            ins.run();
            ins.reset();
        };
        {
            Transaction tx(s.db());
            for (int i = 0; i < rows; ++i)
                insert(i);
            tx.commit();
        }
        ViewStatement v{"mesas"};
        v.order = order;
        QCOMPARE(views::SortedRowIds(s.db(), v).has_value(), inMemory);

        // Rows with equal fields: in row-id order when sorted here, as SQLite leaves them
        // otherwise.
        const QString ties = inMemory ? ", rowid" : "";
        auto sqlOrder = [&](const QString &condition, const QVariantMap &params) {
            std::vector<qint64> ids;
            Statement sql = s.db().prepare("SELECT rowid FROM mesas " + condition + " ORDER BY " +
                                           order.join(',') + ties);
            sql.bindAll(params);
            while (sql.step())
                ids.push_back(sql.integer(0));
            return ids;
        };
        BigTableModel model(s.db(), "mesas");
        auto shown = [&] {
            std::vector<qint64> ids;
            for (int r = 0; r < model.rowCount(); ++r)
                ids.push_back(model.rowId(r));
            return ids;
        };
        model.setStatement(v);
        QCOMPARE(shown(), sqlOrder({}, {}));

        // The same with a condition, whose parameter is bound.
        ViewStatement some = v;
        some.where("DT<>:dt", {{"dt", "2"}});
        model.setStatement(some);
        QCOMPARE(shown(), sqlOrder("WHERE DT<>:dt", {{"dt", "2"}}));

        // Rows added in a transaction still open are sorted with the others.
        Transaction open(s.db());
        for (int i = rows; i < rows + 5; ++i)
            insert(i);
        model.setStatement(v);
        QCOMPARE(shown(), sqlOrder({}, {}));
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
