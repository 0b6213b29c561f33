// Documents: the member selection, the merge record and Fusion.txt.
#include "documents/FusionFile.h"
#include "documents/MemberSelection.h"
#include "documents/MergeRecord.h"
#include "documents/DocumentsError.h"
#include "stations/GeneralData.h"
#include "util/Cp1252.h"
#include "store/Database.h"
#include "store/Schema.h"
#include "store/ProgramFolder.h"
#include "store/Store.h"

#include <QTemporaryDir>
#include <QtTest>
#include <memory>

namespace {

// One row of the `result` table as the tests write it; brace lists fill the fields in declaration
// order: district, section, station, post, TS, ORPV, ORTS, draw number, ORDENCARGA and the
// substitution date.
struct Member
{
    QString dt, sec, mesa, pv, ts;
    // draw is written as NUMSORTEO; every row in selection uses 1 except the reserve row, which
    // uses 2.
    int orpv, orts, draw;
    // ORDENCARGA is what select returns for each row, and it is also written as the row's NOMBRE,
    // so each row of a test needs its own value.
    qint64 ord;
    // Left as an empty QVariant, the substitution date is bound as NULL, which is how a member
    // without a substitution reaches the filter.
    QVariant fsust = {};
};

// A program folder with a `result` table written out of key order, as the draw picks.
struct Fixture
{
    // Declared before store, and members are destroyed in reverse order, so the Store is gone
    // before the temporary folder is deleted.
    QTemporaryDir dir;
    // Held by pointer because the Store can only be built after the program folder has been
    // installed in the constructor body.
    std::unique_ptr<Store> store;
    Fixture()
    {
        // The folder is installed before the Store is built on its path and opened.
        store::InstallProgramFolder(dir.path());
        store = std::make_unique<Store>(dir.path());
        store->open();
    }
    Database &db() { return store->db(); }
    // Inserts one member; AB is derived from TS, "A" for a titular ("T") and "B" for anything
    // else, so callers never set it.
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
    // Runs the selection and returns the ORDENCARGA of each row in the order the statement yields
    // them, which is what the expected lists compare.
    QList<qint64> select(const MemberFilter &f, MemberOrder order)
    {
        QList<qint64> ords;
        Statement st = documents::SelectMembers(db(), f, order);
        // The column is found by its position in the `result` table's field list, so the
        // statement's columns have to come in the table's order.
        const int col = store::Table("result").fieldNames().indexOf("ORDENCARGA");
        while (st.step())
            ords << st.integer(col);
        return ords;
    }
};

} // namespace

// Registers MemberFilter with the meta-type system, which QTest::addColumn and QFETCH need to
// carry it through the data table.
Q_DECLARE_METATYPE(MemberFilter)

class TestDocuments : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void selection_data();
    void selection();
    void typedSections_data();
    void typedSections();
    void fusionBytes();
    void listRows();
    void fusionNotWritable();
};

// Each row gives a filter, an order and the expected ORDENCARGA values; the order travels as an
// int and selection turns it back into a MemberOrder.
void TestDocuments::selection_data()
{
    QTest::addColumn<MemberFilter>("filter");
    QTest::addColumn<int>("order");
    QTest::addColumn<QList<qint64>>("expected");

    // A default filter leaves out row 9, which matches row 1 in everything but its draw number 2;
    // only the reserve row reaches it.
    const MemberFilter all;
    // The expected key order within district 01, section 001U, station A is 1 (P,T), 2 (P,S), 3
    // (V,T), 4 (V,S): the post sorts before TS, then station B, section 002U and district 05
    // follow.
    QTest::newRow("all, key order") << all << int(MemberOrder::Key)
                                    << QList<qint64>{1, 2, 3, 4, 5, 6, 7, 8};
    // Report order puts TS before the post inside a station: station A gives 1 (P,T), 3 (V,T),
    // then 2 (P,S), 4 (V,S).
    QTest::newRow("all, report order: titulares first")
        << all << int(MemberOrder::Report) << QList<qint64>{1, 3, 2, 4, 5, 6, 7, 8};
    MemberFilter d5 = all;
    // The filter holds the district as a number while the column holds "05"; only rows 7 and 8 are
    // in district 05.
    d5.dt1 = 5;
    d5.dt2 = 5;
    QTest::newRow("district 5 sent as 05") << d5 << int(MemberOrder::Key) << QList<qint64>{7, 8};
    MemberFilter sec = all;
    // Compared as text, "002 " <= "002U" <= "002Z" takes row 6, while every "001U" row sorts below
    // the lower bound.
    sec.sec1 = "002 ";
    sec.sec2 = "002Z";
    QTest::newRow("section range as text") << sec << int(MemberOrder::Key) << QList<qint64>{6};
    MemberFilter vocal = all;
    // pv 2 selects the post V, titular or substitute: rows 3, 4 and 8.
    vocal.pv = 2;
    QTest::newRow("vocales and their substitutes")
        << vocal << int(MemberOrder::Key) << QList<qint64>{3, 4, 8};
    MemberFilter pres = all;
    pres.pv = 1;
    QTest::newRow("presidents") << pres << int(MemberOrder::Key) << QList<qint64>{1, 2, 5, 6, 7};
    MemberFilter roleOff = pres;
    // With applyRole off, pv 1 is ignored and all eight draw-1 rows come back.
    roleOff.applyRole = false;
    QTest::newRow("role filter not applied")
        << roleOff << int(MemberOrder::Key) << QList<qint64>{1, 2, 3, 4, 5, 6, 7, 8};
    MemberFilter subst = all;
    subst.onlySubstitutions = true;
    // The dated rows are 2 (2024-05-10), 5 (1899-12-30) and 6 (2024-05-11): 2 and 5 sit exactly on
    // the bounds and stay, 6 is one day past the upper bound, and no undated row is kept.
    subst.substFrom = QDate(1899, 12, 30);
    subst.substTo = QDate(2024, 5, 10);
    QTest::newRow("substitutions: undated left out, bounds inclusive")
        << subst << int(MemberOrder::Key) << QList<qint64>{2, 5};
    MemberFilter reserve = all;
    reserve.numsorteo = 2;
    QTest::newRow("reserve draw") << reserve << int(MemberOrder::Key) << QList<qint64>{9};
}

// Each data row gets its own Fixture, so rows never pile up between cases, and CountMembers must
// agree with the length of the listed selection.
void TestDocuments::selection()
{
    QFETCH(MemberFilter, filter);
    QFETCH(int, order);
    QFETCH(QList<qint64>, expected);
    Fixture fx;
    // Inserted in pick order, not key order.
    fx.add({"05", "001U", "B", "V", "T", 1, 1, 1, 8});
    // Fields in Member order: district, section, station, post, TS, ORPV, ORTS, draw, ORDENCARGA,
    // then the optional substitution date.
    fx.add({"01", "001U", "A", "V", "S", 1, 1, 1, 4});
    fx.add({"01", "001U", "A", "P", "S", 1, 1, 1, 2, QDate(2024, 5, 10)});
    fx.add({"01", "001U", "A", "P", "T", 1, 1, 1, 1});
    fx.add({"01", "001U", "A", "V", "T", 1, 1, 1, 3});
    fx.add({"01", "001U", "B", "P", "T", 1, 1, 1, 5, QDate(1899, 12, 30)});
    fx.add({"01", "002U", "A", "P", "T", 1, 1, 1, 6, QDate(2024, 5, 11)});
    fx.add({"05", "001U", "A", "P", "T", 1, 1, 1, 7});
    // Same key as row 1 but in draw 2, so only the reserve filter reaches it.
    fx.add({"01", "001U", "A", "P", "T", 1, 1, 2, 9});
    QCOMPARE(fx.select(filter, MemberOrder(order)), expected);
    QCOMPARE(documents::CountMembers(fx.db(), filter), qint64(expected.size()));
}

// A section is typed as the user sees it ("001") and stored in four characters ("001 "):
// the bounds are brought to the stored form before they are compared.
void TestDocuments::typedSections_data()
{
    // Rows give the two section bounds as typed and the expected ORDENCARGA values; the stored
    // sections are "001 ", "001A", "002 " and "003 ".
    QTest::addColumn<QString>("sec1");
    QTest::addColumn<QString>("sec2");
    QTest::addColumn<QList<qint64>>("expected");
    // "001" becomes "001 ", and since a blank sorts before "A" the upper bound stops short of
    // "001A": only row 1.
    QTest::newRow("001 to 001") << "001" << "001" << QList<qint64>{1};
    // The upper bound "002 " takes in "001A" and "002 " but not "003 ".
    QTest::newRow("001 to 002") << "001" << "002" << QList<qint64>{1, 2, 3};
    QTest::newRow("stored form") << "001 " << "002 " << QList<qint64>{1, 2, 3};
    // The lower-case subsection is compared as "001A", matching row 2 alone.
    QTest::newRow("subsection in lower case") << "001a" << "001a" << QList<qint64>{2};
    QTest::newRow("start values") << "    " << "999Z" << QList<qint64>{1, 2, 3, 4};
    // An empty lower bound excludes nothing below the upper bound "002 ", giving the same rows as
    // "001".
    QTest::newRow("blank to 002") << "" << "002" << QList<qint64>{1, 2, 3};
    QTest::newRow("003 to 003") << "003" << "003" << QList<qint64>{4};
}

void TestDocuments::typedSections()
{
    QFETCH(QString, sec1);
    QFETCH(QString, sec2);
    QFETCH(QList<qint64>, expected);
    Fixture fx;
    fx.add({"01", "001 ", "A", "P", "T", 1, 1, 1, 1});
    fx.add({"01", "001A", "A", "P", "T", 1, 1, 1, 2});
    fx.add({"01", "002 ", "A", "P", "T", 1, 1, 1, 3});
    fx.add({"01", "003 ", "A", "P", "T", 1, 1, 1, 4});
    // Apart from the sections the filter keeps its defaults, and all four rows are draw 1, so only
    // the section tells them apart.
    MemberFilter f;
    f.sec1 = sec1;
    f.sec2 = sec2;
    QCOMPARE(fx.select(f, MemberOrder::Key), expected);
    QCOMPARE(documents::CountMembers(fx.db(), f), qint64(expected.size()));
}

namespace {

// Writes general data with accents, ñ and an embedded quote; fusionBytes writes them before
// building the merge table, whose output is compared byte for byte with the reference file, so a
// changed value here can break that comparison.
void WriteGeneral(Database &db)
{
    stations::WriteGeneralData(
        db, {{"FECHAELECTORAL", QDate(2024, 5, 26)},
             {"FECHASORTEO", QDate(2024, 5, 1)},
             {"HORASORTEO", "10:30"},
             {"JUNTADE", QString::fromUtf8("Alcalá de Henares")},
             {"TIPOELECCIONES", "EUROPEAS"},
             {"TIPOELECCIONES_LARGO", "Elecciones al Parlamento Europeo"},
             {"CIRC", "Madrid"},
             {"NOMBREAYTO", "Ayuntamiento de Villanueva"},
             {"DOMICILIOAYTO", "Plaza Mayor, 1"},
             {"MUNICIPIOAYTO", QString::fromUtf8("Villanueva de la Cañada")},
             {"PROVINCIAAYTO", "Madrid"},
             {"TELEFONOAYTO", "918110000"},
             {"CPOSTAYTO", "28691"},
             {"NOMBREALCALDE", QString::fromUtf8("Luis Gómez")},
             {"NOMBRESECRETARIO", "Ana Ruiz"},
             {"SRJUEZ", "Juez de Paz"},
             {"SRJUEZLUGAR", "Villanueva"},
             {"DOMICILIOJUNTAE", "C/ Colegios 5"},
             {"TELEFONOJUNTAE", "918000000"},
             {"FAXJUNTAE", "918000001"},
             {"HORARIOJUNTAE", "De 9 a 14"},
             {"OTROUSO1", "Texto \"libre\""}});
}

// Builds one INSERT from the map: the keys become the column list and the ":key" placeholders,
// both taken in the same loop so they stay aligned, and the same map supplies the bound values.
void InsertRow(Database &db, const QString &table, const QVariantMap &values)
{
    QStringList names, marks;
    for (auto it = values.begin(); it != values.end(); ++it) {
        names << it.key();
        marks << QLatin1Char(':') + it.key();
    }
    db.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                .arg(table, names.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
            values);
}

// Settings that make a merge table repeatable: a fixed clock and a mask returning kind and id
// joined by a colon, so masked values are predictable in the expected file.
MergeSettings FixedSettings()
{
    MergeSettings s;
    s.now = QDateTime(QDate(2024, 5, 8), QTime(9, 5, 3));
    s.mask = [](const QString &kind, const QString &id) { return kind + QLatin1Char(':') + id; };
    return s;
}

// Returns an empty array when the file cannot be opened; fusionBytes checks the reference is not
// empty, so a missing reference file is reported as such.
QByteArray ReadBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// Three members in pick order: a titular president with accents and Ñ, the second substitute of
// the first vocal with a quote in the address, a foreign member without birth date.
void TestDocuments::fusionBytes()
{
    Fixture fx;
    WriteGeneral(fx.db());
    // The empty string goes in as APELLIDO2 of the second member.
    const QString u = QStringLiteral("");
    // Rows go in with ORDENCARGA 12, 11, 10, the reverse of key order, so the selection has to
    // sort them: 10 (district 01, post P) comes first and 12 (district 05) last.
    InsertRow(fx.db(), "result",
              {{"DISTRITO", "05"}, {"SECCION", "002A"}, {"MESA", "B"}, {"PV", "V"}, {"AB", "A"},
               {"ORPV", 2}, {"ORTS", 1}, {"TS", "T"}, {"NUMSORTEO", 1}, {"ORDENCARGA", 12},
               {"NOMBRE", "Jean"}, {"APELLIDO1", "Dupont"}, {"SEXO", ""},
               {"NACIONALIDAD", "Francia"}, {"TIPOFICHERO", "CERE"},
               {"IDENTIFICADOR", "y1234567890"},
               {"ENTIDAD1", QString::fromUtf8("Urbanización Los Pinos de la Sierra Norte del "
                                              "Guadarrama Alto")}});
    // The second substitute of the first vocal: TS "S" and ORTS 2, with a quoted address line.
    InsertRow(fx.db(), "result",
              {{"DISTRITO", "01"}, {"SECCION", "001U"}, {"MESA", "A"}, {"PV", "V"}, {"AB", "B"},
               {"ORPV", 1}, {"ORTS", 2}, {"TS", "S"}, {"NUMSORTEO", 1}, {"ORDENCARGA", 11},
               {"NOMBRE", QString::fromUtf8("María")}, {"APELLIDO1", QString::fromUtf8("Peña")},
               {"APELLIDO2", u}, {"SEXO", "M"}, {"FENACI", QDate(2000, 1, 1)},
               {"GRADOESCOLARIDAD", "3"}, {"MUNACI", "999999"}, {"PROVINCIA", "28"},
               {"MUNICIPIO", QString::fromUtf8("Villanueva de la Cañada")},
               {"IDENTIFICADOR", "X1234567L"},
               {"DOMICILIOELECTOR1", "Calle \"La Fuente\" 7"}});
    // The titular president, carrying most optional fields so their form in Fusion.txt is checked.
    InsertRow(fx.db(), "result",
              {{"DISTRITO", "01"}, {"SECCION", "001U"}, {"MESA", "A"}, {"PV", "P"}, {"AB", "A"},
               {"ORPV", 1}, {"ORTS", 1}, {"TS", "T"}, {"NUMSORTEO", 1}, {"ORDENCARGA", 10},
               {"NOMBRE", QString::fromUtf8("José Ángel")},
               {"APELLIDO1", QString::fromUtf8("Muñoz")},
               {"APELLIDO2", QString::fromUtf8("Íñiguez")}, {"SEXO", "V"},
               {"FENACI", QDate(1980, 5, 9)}, {"GRADOESCOLARIDAD", "4"},
               {"DOMICILIOELECTOR1", "Calle Mayor 3"}, {"CODPOSTALELECTOR", "28691"},
               {"MUNACI", "280796"}, {"LOCALELECTORAL1", QString::fromUtf8("Colegio Público")},
               {"DIRMESA1", "Calle Escuelas 2"}, {"CODPOSTALMESA", "28691"}, {"NIE", "12345678"},
               {"NIA", "000123"}, {"IDENTIFICADOR", "12345678Z"}, {"PROVINCIA", "28"},
               {"MUNICIPIO", QString::fromUtf8("Villanueva de la Cañada")},
               {"ORDENENLISTAS", "0012"}, {"TIPOFICHERO", "CER"}});

    Statement rows = documents::SelectMembers(fx.db(), MemberFilter(), MemberOrder::Key);
    // The merge table is written into the program folder; its record count and a file name of the
    // form TM_*.MES are checked next.
    const MergeTableFile table = documents::BuildMergeTable(
        fx.db(), rows, documents::SourceResult(), fx.dir.path(), FixedSettings());
    QCOMPARE(table.records, 3);
    QVERIFY(QFileInfo(table.path).fileName().startsWith("TM_"));
    QVERIFY(table.path.endsWith(".MES"));
    const QString fusion = fx.dir.filePath("Fusion.txt");
    documents::WriteFusionFile(table.path, fusion);
    const QByteArray expected = ReadBytes(SM_SOURCE_DIR "/tests/data/fusion_members.txt");
    QVERIFY(!expected.isEmpty());
    const QByteArray actual = ReadBytes(fusion);
    // On a mismatch the lines are compared one by one, decoded from Windows-1252, so the failure
    // shows the first differing line as text; the whole comparison after it still catches extra
    // lines and byte differences the decoding hides.
    if (actual != expected) {
        const QList<QByteArray> a = actual.split('\n'), e = expected.split('\n');
        for (int i = 0; i < qMin(a.size(), e.size()); ++i)
            QCOMPARE(util::FromCp1252(a[i]), util::FromCp1252(e[i]));
    }
    QCOMPARE(actual, expected);

    // Read back as the merge step reads it.
    const MergeData data = documents::ReadFusionFile(fusion);
    // Every record read back from Fusion.txt carries 90 fields.
    QCOMPARE(data.fields.size(), 90);
    QCOMPARE(data.records.size(), 3);
    // Records come back in key order, so the first is ORDENCARGA 10; its full name joins NOMBRE
    // and both surnames, upper-cased with the accents kept.
    QCOMPARE(data.records[0][data.fields.indexOf(QString::fromUtf8("NOMBREYAPELLIDOS"))],
             QString::fromUtf8("JOSÉ ÁNGEL MUÑOZ ÍÑIGUEZ"));

    // A second build leaves a second merge table beside the first.
    Statement again = documents::SelectMembers(fx.db(), MemberFilter(), MemberOrder::Key);
    const MergeTableFile second = documents::BuildMergeTable(
        fx.db(), again, documents::SourceResult(), fx.dir.path(), FixedSettings());
    QVERIFY(second.path != table.path);
    QVERIFY(QFile::exists(table.path) && QFile::exists(second.path));
}

// List rows: the municipality of residence from its code and check digit, the nationality from
// `municipi`, no member fields; a census voter row shows the blank role as underscores.
void TestDocuments::listRows()
{
    Fixture fx;
    // This row expects municipality code 079 with check digit 6 and the name MADRID, and the
    // nationality FRANCIA found from CODNAC.
    InsertRow(fx.db(), "cinta1",
              {{"DISTRITO", "01"}, {"SECCION", "001U"}, {"MESA", "A"}, {"ORDENCARGA", 1},
               {"GRADOESCOLARIDAD", "40"}, {"PROVINCIA", "28"}, {"MUNI", "079"},
               {"CODNAC", "661103"}, {"DOMICILIO1", "Calle Sol 1"}, {"NOMBRE", "Ana"},
               {"SEXO", "M"}});
    // A code with no municipality behind it: the code and a check digit are still written, but the
    // name stays empty.
    InsertRow(fx.db(), "cinta1",
              {{"DISTRITO", "01"}, {"SECCION", "001U"}, {"MESA", "A"}, {"ORDENCARGA", 2},
               {"GRADOESCOLARIDAD", "40"}, {"PROVINCIA", "28"}, {"MUNI", "998"},
               {"NOMBRE", "Luis"}});
    // With MUNI empty, both the code and its check digit stay empty.
    InsertRow(fx.db(), "cinta1",
              {{"DISTRITO", "01"}, {"SECCION", "001U"}, {"MESA", "A"}, {"ORDENCARGA", 3},
               {"GRADOESCOLARIDAD", "40"}, {"PROVINCIA", "28"}, {"MUNI", ""}});
    // Ordered by ORDENCARGA, so merge-table rows 0, 1 and 2 are ORDENCARGA 1, 2 and 3.
    Statement rows = fx.db().prepare("SELECT * FROM cinta1 ORDER BY ORDENCARGA");
    const MergeTableFile table = documents::BuildMergeTable(
        fx.db(), rows, documents::SourceCinta1(), fx.dir.path(), FixedSettings());
    // Each record comes back as a list of strings in MergeFields order, which is why the names
    // list below gives the column of each field.
    const QList<QStringList> r = documents::ReadMergeTable(table.path);
    QStringList names;
    for (const MergeField &f : documents::MergeFields())
        names << f.name;
    auto v = [&](int row, const char *field) { return r[row][names.indexOf(field)]; };
    QCOMPARE(r.size(), 3);
    QCOMPARE(v(0, "CODIGOMUNICIPIOELECTOR"), "079");
    QCOMPARE(v(0, "DCCODIGOMUNICIPIOELECTOR"), "6");
    QCOMPARE(v(0, "MUNICIPIOELECTOR"), "MADRID");
    QCOMPARE(v(0, "DOMICILIOELECTOR1"), "Calle Sol 1");
    QCOMPARE(v(0, "NACIONALIDAD"), "FRANCIA");
    // List rows carry no member fields, so the post and TS are empty.
    QCOMPARE(v(0, "PV"), "");
    QCOMPARE(v(0, "TS"), "");
    QCOMPARE(v(1, "CODIGOMUNICIPIOELECTOR"), "998");
    QVERIFY(!v(1, "DCCODIGOMUNICIPIOELECTOR").isEmpty());
    QCOMPARE(v(1, "MUNICIPIOELECTOR"), "");
    QCOMPARE(v(2, "CODIGOMUNICIPIOELECTOR"), "");
    QCOMPARE(v(2, "DCCODIGOMUNICIPIOELECTOR"), "");

    // A row of the census table `cinta`, read through SourceCinta rather than SourceCinta1.
    InsertRow(fx.db(), "cinta",
              {{"DISTRITO", "01"}, {"SECCION", "001U"}, {"MESA", "A"}, {"ORDENCARGA", 1},
               {"GRADOESCOLARIDAD", "4"}, {"NOMBRE", "Eva"},
               {"DESCGRADOESCOLARIDAD", "BACHILLER"}});
    Statement voters = fx.db().prepare("SELECT * FROM cinta");
    const MergeTableFile census = documents::BuildMergeTable(
        fx.db(), voters, documents::SourceCinta(), fx.dir.path(), FixedSettings());
    const QList<QStringList> c = documents::ReadMergeTable(census.path);
    // For a census voter the blank post is fifteen underscores, while ORPV stays empty.
    QCOMPARE(c[0][names.indexOf("PV")], QString(15, QLatin1Char('_')));
    QCOMPARE(c[0][names.indexOf("ORPV")], "");
    QCOMPARE(c[0][names.indexOf("DESCGRADOESCOLARIDAD")], "BACHILLER");
}

// Fusion.txt that cannot be replaced: a Spanish message naming it.
void TestDocuments::fusionNotWritable()
{
    Fixture fx;
    // The database holds no members, yet the merge table is still built and handed to
    // WriteFusionFile.
    Statement rows = documents::SelectMembers(fx.db(), MemberFilter(), MemberOrder::Key);
    const MergeTableFile table = documents::BuildMergeTable(
        fx.db(), rows, documents::SourceResult(), fx.dir.path(), FixedSettings());
    // A folder in the place of the file cannot be replaced, whatever the user's rights.
    const QString fusion = fx.dir.filePath("Fusion.txt");
    // A directory named Fusion.txt in the program folder is what blocks the write.
    QVERIFY(QDir(fx.dir.path()).mkdir("Fusion.txt"));
    try {
        documents::WriteFusionFile(table.path, fusion);
        // Reached only when no DocumentsError is thrown.
        QFAIL("no error");
    } catch (const DocumentsError &e) {
        QVERIFY(e.message().contains(fusion));
        QVERIFY(e.message().startsWith(QString::fromUtf8("NO SE PUEDE ESCRIBIR EL FICHERO DE FUSIÓN")));
    }
    // The directory is still in place after the failure.
    QVERIFY(QFileInfo(fusion).isDir());
}

QTEST_GUILESS_MAIN(TestDocuments)
#include "test_documents.moc"
