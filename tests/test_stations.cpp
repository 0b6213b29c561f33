// The stations page operations and its export, and the general-data record as its page edits
// it (time rule, edit state, education lists).

#include "stations/GeneralData.h"
#include "stations/GeneralDataFields.h"
#include "stations/GeneralDataRecord.h"
#include "stations/StationOps.h"
#include "stations/Stations.h"
#include "stations/StationsTexts.h"
#include "stations/Stations.h"
#include "stations/StationsModel.h"
#include "stations/StationsSylk.h"
#include "stations/StationsTexts.h"
#include "store/ErrorText.h"
#include "store/ProgramFolder.h"
#include "store/Store.h"
#include "support/FakeInteraction.h"
#include "util/Cp1252.h"

#include <QAbstractItemModelTester>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Gives each test its own temporary program folder, an opened store in it, a scripted interaction
// and an empty stations model watched by Qt's model tester. Members are built in declaration
// order, so the folder exists before the store is given its path.
struct Fixture
{
    QTemporaryDir dir;
    Store store{dir.path()};
    FakeInteraction ui;
    StationsModel model;
    // The tester checks every signal and index the model emits while a test runs, and fails the
    // test through QtTest on any breach of the item-model rules.
    QAbstractItemModelTester tester{&model,
                                    QAbstractItemModelTester::FailureReportingMode::QtTest};

    Fixture()
    {
        // The program folder goes into the temporary directory first. The store was only given the
        // path when it was built, and it is opened here, after the install.
        store::InstallProgramFolder(dir.path());
        store.open();
    }
    Database &db() { return store.db(); }
    // Inserts one stored station by column position. The key comes first, then 1, 2, 2, 2 in the
    // next four columns and the voter count in the last. Other tests read these numbers back as a
    // row's counts.
    void station(const char *dt, const char *sec, const char *mesa, int voters)
    {
        db().exec(QString("INSERT INTO mesas VALUES ('%1','%2','%3',1,2,2,2,%4)")
                      .arg(dt, sec, mesa)
                      .arg(voters));
    }
};

} // namespace

class TestStations : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each row pairs the text as typed with what NormaliseTime returns. Blanks are dropped, each
    // part is padded to two digits and an empty part is taken as zero. So "7 :3 " becomes "07:03",
    // and an empty text becomes "00:00".
    void timeNormalisation_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::newRow("one digit each") << "7 :3 "
                                        << "07:03";
        QTest::newRow("leading blanks") << " 9: 5"
                                        << "09:05";
        QTest::newRow("complete") << "18:45"
                                  << "18:45";
        QTest::newRow("empty field") << "  :  "
                                     << "00:00";
        QTest::newRow("nothing at all") << ""
                                        << "00:00";
    }
    void timeNormalisation()
    {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        QCOMPARE(stations::NormaliseTime(typed), stored);
    }

    // One rule per field of the general data, the same for the page and the command line:
    // the value stored for a typed text ("null" for none), or the refusal.
    void fieldRules_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored"); // "refused": the reason is given
        QTest::newRow("date typed") << "FECHAELECTORAL" << "07/06/2026" << "07/06/2026";
        QTest::newRow("date of one-digit parts") << "FECHASORTEO" << "7/6/2026" << "07/06/2026";
        QTest::newRow("impossible date") << "FECHAELECTORAL" << "31/02/2025" << "refused";
        QTest::newRow("no date at all") << "FECHAELECTORAL" << "7 de junio" << "refused";
        QTest::newRow("empty date") << "FECHASORTEO" << "" << "null";
        QTest::newRow("time of one-digit parts") << "HORASORTEO" << "9:5" << "09:05";
        QTest::newRow("time as the field shows it") << "HORASORTEO" << "9 :5 " << "09:05";
        // Digits without a colon are split after the hour, so "0930" gives 09:30. "2599" splits to
        // hour 25 and is refused.
        QTest::newRow("time in digits") << "HORASORTEO" << "0930" << "09:30";
        QTest::newRow("empty time") << "HORASORTEO" << "" << "00:00";
        QTest::newRow("hour 25") << "HORASORTEO" << "25:99" << "refused";
        QTest::newRow("2599") << "HORASORTEO" << "2599" << "refused";
        QTest::newRow("minute 60") << "HORASORTEO" << "12:60" << "refused";
        QTest::newRow("three parts") << "HORASORTEO" << "1:2:3" << "refused";
        QTest::newRow("age") << "EDAD1" << "18" << "18";
        QTest::newRow("empty age") << "EDAD2" << "" << "null";
        QTest::newRow("age of three digits") << "EDAD2" << "100" << "refused";
        QTest::newRow("negative age") << "EDAD1" << "-1" << "refused";
        QTest::newRow("education level") << "P_TITULO_1" << "3" << "3";
        QTest::newRow("education level 9") << "P_TITULO_1" << "9" << "refused";
        QTest::newRow("education level 0") << "V_TITULO_2" << "0" << "refused";
        QTest::newRow("two reserve draws") << "NUMSORTEOSRESERVA" << "2" << "2";
        QTest::newRow("seven reserve draws") << "NUMSORTEOSRESERVA" << "7" << "refused";
        // Lower case is accepted and stored in capitals.
        QTest::newRow("cere in lower case") << "SORTEARCERE" << "s" << "S";
        QTest::newRow("cere X") << "SORTEARCERE" << "X" << "refused";
        // A blank is refused here, although FromRecord reads a blank as drawing the CERE voters.
        // So typed text cannot store that blank.
        QTest::newRow("cere blank") << "SORTEARCERE" << "" << "refused";
        QTest::newRow("text") << "JUNTADE" << "TALAVERA" << "TALAVERA";
        // A text longer than its field is cut, not refused: six characters keep the first five.
        QTest::newRow("text cut at its width") << "CPOSTAYTO" << "450011" << "45001";
    }
    void fieldRules()
    {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        QString error;
        const QVariant v = GeneralData::ValueFromText(field, typed, &error);
        // Turns the outcome into one comparable word. Any error wins, then a null value, then a
        // date in the rows' own day/month/year form, and otherwise the value's text.
        const QString got = !error.isEmpty() ? QString("refused")
                            : v.isNull()     ? QString("null")
                            : v.typeId() == QMetaType::QDate
                                ? v.toDate().toString("dd/MM/yyyy")
                                : v.toString();
        QCOMPARE(got, stored);
        // A refusal must quote the typed text, for example "31/02/2025", within its reason.
        if (stored == "refused")
            QVERIFY2(error.contains("\"" + typed + "\""), qPrintable(error));
        else if (!v.isNull()) // what the draw reads back is within its ranges
            QVERIFY(!GeneralData::FromRecord({{field, v}}).outOfRange);
    }

    // A new record starts with the legal values, and the CERE box means what the draw does:
    // only "N" leaves the CERE voters out.
    void initialValuesAndCere()
    {
        QTemporaryDir dir;
        store::InstallProgramFolder(dir.path());
        Store store(dir.path());
        store.open();
        // The defaults are written into the store and then read back through GeneralData, as the
        // draw reads them.
        stations::ApplyRequirementDefaults(store.db());
        const GeneralData g = GeneralData::Read(store.db());
        QCOMPARE(g.edad1, 18);
        QCOMPARE(g.edad2, 70);
        QVERIFY(g.agesValid());
        QCOMPARE(g.sortearCere, QString("N"));
        QVERIFY(!g.drawsCere());
        QCOMPARE(g.p1, 4);
        QCOMPARE(g.v1, 3);
        // Each of these values, the blank included, means drawing the CERE voters.
        for (const char *value : {"", "S", "X"})
            QVERIFY(GeneralData::FromRecord({{"SORTEARCERE", QString(value)}}).drawsCere());
    }

    void timeFieldOnlyNormalisedInEdit()
    {
        QTemporaryDir dir;
        store::InstallProgramFolder(dir.path());
        Store store(dir.path());
        store.open();
        // The time is stored unpadded as "9:5". This shows when leaving the field keeps the text
        // and when it rewrites it.
        stations::WriteGeneralData(store.db(), {{"HORASORTEO", QString("9:5")}});
        GeneralDataRecord r;
        r.load(store.db());
        // Outside edit state, leaving the field hands the text back untouched and marks nothing
        // modified.
        QCOMPARE(r.leaveTimeField("9:5"), QString("9:5"));
        QVERIFY(!r.isModified());
        // After edit() the same step pads the parts: "9 :5 " becomes "09:05", and the record
        // counts as modified.
        r.edit();
        QCOMPARE(r.leaveTimeField("9 :5 "), QString("09:05"));
        QVERIFY(r.isModified());
        // post writes the record to the store and ends edit state.
        r.post(store.db());
        QCOMPARE(stations::ReadGeneralData(store.db()).value("HORASORTEO").toString(),
                 QString("09:05"));
        QVERIFY(!r.isEditing());

        // A time that is no time of day is refused: kept in the field, the record unchanged.
        r.setValue("HORASORTEO", QString("25:99")); // as typed
        QString error;
        // The refused text is returned as typed, so the field keeps it, and the reason arrives
        // through the error pointer.
        QCOMPARE(r.leaveTimeField("25:99", &error), QString("25:99"));
        QCOMPARE(error, stations::text::TimeRefused("25:99"));
        // The record still holds the posted 09:05, though setValue was handed "25:99".
        QCOMPARE(r.value("HORASORTEO").toString(), QString("09:05"));
    }

    void recordCancelAndEmptyText()
    {
        QTemporaryDir dir;
        store::InstallProgramFolder(dir.path());
        Store store(dir.path());
        store.open();
        stations::WriteGeneralData(store.db(), {{"JUNTADE", QString("SORIA")}, {"P_TITULO_1", 4}});
        GeneralDataRecord r;
        r.load(store.db());
        r.setValue("P_TITULO_1", qint64(2)); // "02 SIN ESTUDIOS"
        // An empty string is posted as NULL, not as an empty text.
        r.setValue("JUNTADE", QString());
        // No edit() call comes first, yet post stores both changes.
        r.post(store.db());
        const QVariantMap stored = stations::ReadGeneralData(store.db());
        QCOMPARE(stored.value("P_TITULO_1").toInt(), 2);
        QVERIFY(stored.value("JUNTADE").isNull());
        r.setValue("JUNTADE", QString("AVILA"));
        // cancel drops the unposted "AVILA", goes back to the posted NULL and clears the modified
        // flag.
        r.cancel();
        QVERIFY(r.value("JUNTADE").isNull());
        QVERIFY(!r.isModified());
    }

    void educationLists()
    {
        // Entry i stands for level i + 1. So EducationIndex maps level 2 to index 1, and gives -1
        // for levels 0 and 5, which lie outside the four entries.
        const QStringList e = stations::EducationEntries();
        QCOMPARE(e.size(), 4);
        QCOMPARE(e[1], QString("02 SIN ESTUDIOS"));
        QVERIFY(e[3].startsWith("04 BACHILLER, FORMACION PROFESIONAL DE 2º GRADO"));
        QCOMPARE(stations::EducationIndex(2), 1);
        QCOMPARE(stations::EducationIndex(0), -1);
        QCOMPARE(stations::EducationIndex(5), -1);
        QCOMPARE(stations::GeneralDataFieldFor("HORARIOJUNTAE")->width, 170);
    }

    void loadOrdersByKey()
    {
        Fixture fx;
        // The rows are inserted out of key order. load sorts them by DT, SEC and MESA, so 01/002/A
        // with 30 voters comes first and the 02 station comes last.
        fx.station("02", "001", "A", 10);
        fx.station("01", "002", "B", 20);
        fx.station("01", "002", "A", 30);
        fx.model.load(fx.db());
        QCOMPARE(fx.model.rowCount(), 3);
        QCOMPARE(fx.model.row(0).mesa, QString("A"));
        QCOMPARE(fx.model.row(0).numElectores.toInt(), 30);
        QCOMPARE(fx.model.row(2).dt, QString("02"));
        // Column titles keep their line break.
        QCOMPARE(fx.model.headerData(4, Qt::Horizontal, Qt::DisplayRole).toString(),
                 QString("Nº PRESIDENTES\nSUPLENTES"));
        // After load the first row is current.
        QCOMPARE(fx.model.current(), 0);
    }

    void addThenSave()
    {
        Fixture fx;
        fx.model.load(fx.db());
        // AddStation only appends an unsaved row in Insert state. The count text already includes
        // it; the table does not.
        stations::AddStation(fx.model);
        QCOMPARE(fx.model.state(), StationsModel::State::Insert);
        QCOMPARE(stations::StationCountText(fx.model.rowCount()), QString("Mesas: 1"));
        QCOMPARE(fx.store.count("mesas"), 0); // not stored until saved
        // The new row's defaults give DT 01 and MESA A. Only the section and VOCAL_S change here,
        // so the stored key reads 01011BA, with 1, 2, 2, 3 in the count columns and a NULL voter
        // count.
        fx.model.setField("SEC", QString("011B"));
        fx.model.setField("VOCAL_S", QString("3"));
        QVERIFY(stations::SaveStation(fx.model, fx.db(), fx.ui));
        QVERIFY(fx.ui.messages.isEmpty());
        QCOMPARE(fx.model.state(), StationsModel::State::Browse);
        Statement st = fx.db().prepare("SELECT DT,SEC,MESA,PRESI,PRESI_S,VOCAL,VOCAL_S,"
                                       "NUMELECTORES FROM mesas");
        QVERIFY(st.step());
        QCOMPARE(st.text(0) + st.text(1) + st.text(2), QString("01011BA"));
        QCOMPARE(st.integer(3), 1);
        QCOMPARE(st.integer(4), 2);
        QCOMPARE(st.integer(5), 2);
        QCOMPARE(st.integer(6), 3);
        QVERIFY(st.isNull(7));

        // An edit of a stored row updates that row.
        fx.model.setField("PRESI", QString("2"));
        QVERIFY(fx.model.isModified());
        QVERIFY(stations::SaveStation(fx.model, fx.db(), fx.ui));
        QCOMPARE(fx.db().scalar("SELECT PRESI FROM mesas").toInt(), 2);
        QCOMPARE(fx.store.count("mesas"), 1);
    }

    void repeatedStationIsAKeyViolation()
    {
        Fixture fx;
        // The section is stored with its blank, like a new row's default "010 ". So the default
        // key 01/010 /A of the added row collides with it.
        fx.station("01", "010 ", "A", 5);
        fx.model.load(fx.db());
        stations::AddStation(fx.model);
        // A refused save shows one error, keeps the row unsaved in Insert state, and leaves it in
        // the model beside the stored one.
        QVERIFY(!stations::SaveStation(fx.model, fx.db(), fx.ui));
        QCOMPARE(fx.ui.messages.size(), 1);
        QCOMPARE(fx.ui.messages[0].kind, QString("error"));
        QCOMPARE(fx.ui.messages[0].text, stations::StationKeyViolationText("01", "010 ", "A"));
        QCOMPARE(fx.model.state(), StationsModel::State::Insert);
        QCOMPARE(fx.model.rowCount(), 2);
        // Corrected, the same row is stored.
        fx.model.setField("MESA", QString("B"));
        QVERIFY(stations::SaveStation(fx.model, fx.db(), fx.ui));
        QCOMPARE(fx.store.count("mesas"), 2);

        // Editing a stored row onto another station's key fails the same way.
        fx.model.setCurrent(1);
        fx.model.setField("MESA", QString("A"));
        QVERIFY(!stations::SaveStation(fx.model, fx.db(), fx.ui));
        // A refused update stays in Edit state, and cancel brings back the stored B.
        QCOMPARE(fx.model.state(), StationsModel::State::Edit);
        fx.model.cancel();
        QCOMPARE(fx.model.row(1).mesa, QString("B"));
    }

    // The key as typed on the page: the section is stored as the census stores it (three
    // digits and the subsection character, the blank included), so the station meets its
    // voters; an incomplete key is refused with its reason and nothing is stored.
    void keyAsTyped_data()
    {
        QTest::addColumn<QString>("dt");
        QTest::addColumn<QString>("sec");
        QTest::addColumn<QString>("mesa");
        QTest::addColumn<QString>("stored"); // DT|SEC|MESA, empty when refused
        QTest::addColumn<QString>("refusal");
        // "010" is padded with the blank to "010 ", and "010a" is stored in capitals.
        QTest::newRow("section of three digits") << "07" << "010" << "A" << "07|010 |A" << "";
        QTest::newRow("blank of the mask") << "07" << "010 " << "B" << "07|010 |B" << "";
        QTest::newRow("subsection in capitals") << "07" << "010a" << "A" << "07|010A|A" << "";
        QTest::newRow("one-digit district")
            << "7" << "010 " << "A" << "" << stations::text::DistrictIncomplete("7");
        QTest::newRow("two-digit section")
            << "07" << "01  " << "A" << "" << stations::text::SectionIncomplete("01  ");
        QTest::newRow("letters in the section")
            << "07" << "A10 " << "A" << "" << stations::text::SectionIncomplete("A10 ");
        QTest::newRow("no station letter")
            << "07" << "010 " << "" << "" << stations::text::StationLetterMissing();
    }
    void keyAsTyped()
    {
        QFETCH(QString, dt);
        QFETCH(QString, sec);
        QFETCH(QString, mesa);
        QFETCH(QString, stored);
        QFETCH(QString, refusal);
        Fixture fx;
        // One census voter is placed at 07/010 /A. Only a section stored in the census form, with
        // the trailing blank, joins it.
        fx.db().exec("INSERT INTO cinta (DISTRITO,SECCION,MESA,ORDENCARGA) VALUES "
                     "('07','010 ','A',1)");
        fx.model.load(fx.db());
        stations::AddStation(fx.model);
        // The added row's default section already carries the blank before anything is typed.
        QCOMPARE(fx.model.row(0).sec, QString("010 ")); // the new row's own section
        fx.model.setField("DT", dt);
        fx.model.setField("SEC", sec);
        fx.model.setField("MESA", mesa);
        const bool saved = stations::SaveStation(fx.model, fx.db(), fx.ui);
        // A save succeeds exactly when the row expects no refusal.
        QCOMPARE(saved, refusal.isEmpty());
        if (!saved) {
            // A refusal gives exactly one message, leaves the row in Insert state and stores
            // nothing.
            QCOMPARE(fx.ui.texts(), QStringList{refusal});
            QCOMPARE(fx.model.state(), StationsModel::State::Insert);
            QCOMPARE(fx.store.count("mesas"), 0);
            return;
        }
        QCOMPARE(fx.db().scalar("SELECT DT||'|'||SEC||'|'||MESA FROM mesas").toString(), stored);
        // Only this row's key is the voter's key.
        if (stored == "07|010 |A") // the station meets its voter
            QCOMPARE(fx.db()
                         .scalar("SELECT COUNT(*) FROM mesas JOIN cinta ON "
                                 "DISTRITO=DT AND SECCION=SEC AND cinta.MESA=mesas.MESA")
                         .toInt(),
                     1);
    }

    // After every save and delete the model shows the table as it is, also when the table
    // changed behind the view; the count leaves out a row not yet saved.
    void modelFollowsTheTable()
    {
        Fixture fx;
        fx.station("01", "001 ", "A", 5);
        fx.station("01", "002 ", "A", 6);
        fx.station("01", "003 ", "A", 7);
        fx.model.load(fx.db());
        // The unsaved row counts in rowCount but not in storedCount: 4 against 3.
        stations::AddStation(fx.model);
        QCOMPARE(fx.model.rowCount(), 4);
        QCOMPARE(fx.model.storedCount(), 3);
        // "000" is stored as "000 " and sorts first. The saved row stays current at its new place.
        fx.model.setField("SEC", QString("000"));
        QVERIFY(stations::SaveStation(fx.model, fx.db(), fx.ui));
        // Stored in key order, and still the current row.
        QCOMPARE(fx.model.current(), 0);
        QCOMPARE(fx.model.row(0).sec, QString("000 "));
        QCOMPARE(fx.model.storedCount(), 4);

        // The model now shows 01/000, 001, 002 and 003. This insert bypasses it, and the row at
        // index 2, 01/002, is then deleted after a Yes.
        fx.station("02", "001 ", "A", 9); // written by another program
        fx.model.setCurrent(2);
        fx.ui.answers = {true};
        QVERIFY(stations::DeleteStation(fx.model, fx.db(), fx.ui));
        QStringList shown, stored;
        for (const StationRow &r : fx.model.rows())
            shown << r.dt + r.sec + r.mesa;
        for (const StationRow &r : stations::ReadStations(fx.db()))
            stored << r.dt + r.sec + r.mesa;
        // After the delete the model is reloaded from the table. The outside row shows, the
        // deleted one is gone, and the current index stays 2, now on 01/003.
        QCOMPARE(shown, stored);
        QCOMPARE(shown, (QStringList{"01000 A", "01001 A", "01003 A", "02001 A"}));
        QCOMPARE(fx.model.current(), 2); // the row that took the deleted one's place
    }

    void deleteAsksAndLastDeleteLeavesNone()
    {
        Fixture fx;
        fx.station("01", "001", "A", 5);
        fx.model.load(fx.db());
        // No answer is scripted here, so nothing is deleted. The question's title and text are
        // still checked.
        QVERIFY(!stations::DeleteStation(fx.model, fx.db(), fx.ui)); // No
        QCOMPARE(fx.ui.messages[0].title, QString("Mesa"));
        QCOMPARE(fx.ui.messages[0].text, QString("¿ Seguro que desea BORRAR LA MESA ?"));
        QCOMPARE(fx.store.count("mesas"), 1);
        fx.ui.answers = {true};
        QVERIFY(stations::DeleteStation(fx.model, fx.db(), fx.ui));
        QCOMPARE(fx.store.count("mesas"), 0);
        // Deleting the last row leaves no current row (-1) and a count of zero.
        QCOMPARE(fx.model.current(), -1);
        QCOMPARE(stations::StationCountText(fx.model.rowCount()), QString("Mesas: 0"));
        QVERIFY(!stations::DeleteStation(fx.model, fx.db(), fx.ui)); // nothing left: no question
        QCOMPARE(fx.ui.messages.size(), 2);
    }

    void deletingAnInsertedRowOnlyDropsIt()
    {
        Fixture fx;
        fx.station("01", "010", "A", 5);
        fx.model.load(fx.db());
        // Deleting the unsaved row only takes it out of the model. The stored station is
        // untouched.
        stations::AddStation(fx.model);
        fx.ui.answers = {true};
        QVERIFY(stations::DeleteStation(fx.model, fx.db(), fx.ui));
        QCOMPARE(fx.store.count("mesas"), 1);
        QCOMPARE(fx.model.rowCount(), 1);
    }

    void sylkExport()
    {
        Fixture fx;
        // The semicolon in the section tests the SYLK escaping: it comes out doubled as "001;;".
        fx.station("01", "001;", "A", 812);
        // Only four columns are given, so the remaining counts and the voter count stay NULL.
        fx.db().exec("INSERT INTO mesas (DT,SEC,MESA,PRESI) VALUES ('02','003 ','B',1)");
        fx.model.load(fx.db());
        const QString path = stations::StationsExportPath(fx.dir.path());
        // A 5000-byte file is left at the path first. A last line of "E" shows that none of its
        // bytes remain after the written text.
        QFile::remove(path);
        {
            QFile old(path);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write(QByteArray(5000, 'x'));
        }
        stations::WriteStationsSylk(path, fx.model.rows());
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The file is CP1252 with CRLF line ends; it is decoded and then split into records.
        const QString text = util::FromCp1252(f.readAll());
        const QStringList lines = text.split("\r\n", Qt::SkipEmptyParts);
        QVERIFY(lines.first().startsWith("ID;P"));
        QCOMPARE(lines.last(), QString("E"));
        // Row Y1 holds the titles, with their line break turned into a space. Y2 and Y3 hold the
        // two stations in key order. Texts are quoted, and numbers follow K bare.
        QVERIFY(lines.contains("C;Y1;X1;K\"DIS TRITO\""));
        QVERIFY(lines.contains("C;Y1;X5;K\"Nº PRESIDENTES SUPLENTES\""));
        QVERIFY(lines.contains("C;Y1;X8;K\"NUMERO ELECTORES\""));
        QVERIFY(lines.contains("C;Y2;X2;K\"001;;\""));
        QVERIFY(lines.contains("C;Y2;X8;K812"));
        QVERIFY(lines.contains("C;Y3;X2;K\"003 \""));
        QVERIFY(!text.contains("C;Y3;X8")); // null cell left out
        // No row follows the last station.
        QVERIFY(!text.contains("C;Y4"));
        QVERIFY(lines.contains("F;W1 1 7"));
    }

    // Store failures reach the user with a Spanish cause, the table file and the engine's text.
    void storeErrorText()
    {
        // The file named is the table in the SQL, in capitals with .DB, with a schema prefix
        // dropped. SQL that names no table gives an empty text.
        QCOMPARE(store::TableFileInSql("INSERT INTO mesas VALUES (1)"), QString("MESAS.DB"));
        QCOMPARE(store::TableFileInSql("select * from t_cinta.cinta where x=1"),
                 QString("CINTA.DB"));
        QCOMPARE(store::TableFileInSql("PRAGMA user_version"), QString());
        // Causes are chosen by SQLite result code. An extended code gives the cause of its primary
        // code in the low byte, and a plain error (1) gives none.
        QVERIFY(store::FailureCause(5 /* busy */).startsWith("Otro programa"));
        QVERIFY(store::FailureCause(13 /* full */).contains("lleno"));
        QVERIFY(store::FailureCause(8 | (1 << 8) /* read-only, extended */)
                    .contains("solo lectura"));
        QVERIFY(store::FailureCause(1).isEmpty());

        Fixture fx;
        fx.station("01", "001 ", "A", 10);
        // The fixture's row already holds this key, so exec throws StoreError. The text must open
        // with the duplicate-key cause and the table file, then carry the engine's own message.
        try {
            fx.db().exec("INSERT INTO mesas VALUES ('01','001 ','A',1,2,2,2,10)");
            QFAIL("a repeated key was accepted");
        } catch (const StoreError &e) {
            const QString text = store::ErrorText(e);
            QVERIFY2(text.startsWith("Ya existe un registro con la misma clave.\nFichero: MESAS.DB"),
                     qPrintable(text));
            QVERIFY(text.contains(e.message()));
        }

        // A damaged table file: the store does not open, and the text says so.
        QTemporaryDir dir;
        store::InstallProgramFolder(dir.path());
        // A file of 4096 'x' bytes takes the table file's place. The failure may come from open or
        // from the first count, so both calls sit inside the try.
        QFile f(dir.path() + "/MESAS.DB");
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(4096, 'x'));
        f.close();
        Store damaged(dir.path());
        try {
            damaged.open();
            damaged.count("mesas");
            QFAIL("a damaged table was opened");
        } catch (const StoreError &e) {
            QVERIFY2(store::ErrorText(e).contains("dañada"), qPrintable(store::ErrorText(e)));
        }
    }
};

// The tests run under a core application, with no GUI.
QTEST_GUILESS_MAIN(TestStations)
#include "test_stations.moc"
