// Electoral list: the line and its derived values, line ends and lengths through the loader,
// what a failed load leaves, the view's orders, computed fields and searches.
#include "lists/ListLoader.h"
#include "lists/ListRecord.h"
#include "lists/ListSearch.h"
#include "lists/ListView.h"
#include "store/FolderLock.h"
#include "store/ProgramFolder.h"
#include "store/Store.h"
#include "support/FakeInteraction.h"
#include "util/Cp1252.h"
#include "util/NumberUtils.h"
#include "util/Regional.h"
#include "views/BigTableModel.h"

#include <QAbstractItemModelTester>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// One list line: blanks with fields put at their byte positions (1-based).
struct Line
{
    // Raw line bytes, in CP1252, as a list file holds them.
    QByteArray bytes;
    // Starts as blanks so that every position not put stays empty, as unset fields are in a real
    // line.
    explicit Line(int length = 561) : bytes(length, ' ') {}
    Line &put(int pos, const QString &text)
    {
        // Text is converted to CP1252 first, so a character such as Ñ takes one byte and later
        // positions do not shift.
        const QByteArray b = util::ToCp1252(text);
        bytes.replace(pos - 1, b.size(), b);
        return *this;
    }
};

// A voter of Sevilla with every field filled; `changes` are put over it as "pos=text".
Line voter(const QStringList &changes = {}, int length = 561)
{
    // Built at 561 bytes or more so every default field fits, then cut to the asked length. At 560
    // the last byte of the "0001" at 558 is lost.
    Line l(qMax(length, 561));
    l.put(1, "41").put(3, "091").put(172, "01").put(174, "001A").put(180, "001").put(183, "01");
    l.put(210, "SEVILLA").put(235, "SEVILLA").put(265, "CALLE").put(270, "SIERPES");
    l.put(300, "CENTRO").put(350, "1").put(351, "0012").put(355, "B").put(361, "000");
    l.put(364, "0").put(371, "2").put(374, "A").put(379, "  000123  ").put(404, "04100012345");
    l.put(415, "ANA").put(441, "GARCIA").put(472, "LOPEZ").put(497, "6").put(498, "41091");
    l.put(503, "19800405").put(511, "1").put(513, "12345678").put(521, "Z").put(542, "30");
    l.put(544, "108").put(555, "01").put(557, "A").put(558, "0001");
    // Each change is split at its first '=', and blanks on both sides of the text are kept.
    // "441=MUÑOZ " therefore also blanks the byte after the name. Changes come after the defaults,
    // so they override them.
    for (const QString &c : changes) {
        const int eq = int(c.indexOf('='));
        l.put(c.left(eq).toInt(), c.mid(eq + 1));
    }
    l.bytes.truncate(length);
    return l;
}

// Each line gets the given end, and the tail is written after the last one with no end of its own.
// A file that cannot be created stops the whole run. The path is returned so a call can feed
// load() directly.
QString writeFile(const QString &path, const QList<Line> &lines, const QByteArray &eol = "\r\n",
                  const QByteArray &tail = {})
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        qFatal("cannot write fixture");
    for (const Line &l : lines)
        f.write(l.bytes + eol);
    f.write(tail);
    return path;
}

// The values of a parsed line by column; "<null>" for a null cell.
QMap<QString, QString> parsed(const Line &line)
{
    // The cells are read as UTF-8 for comparison, so the accented rows show that a CP1252 line
    // comes out as UTF-8 text. A null cell becomes "<null>" so it can be told apart from an empty
    // string.
    ListRow row;
    row.parse(line.bytes.constData(), line.bytes.size(), 7);
    QMap<QString, QString> values;
    const QStringList columns = lists::ListColumns();
    for (qsizetype i = 0; i < row.count(); ++i)
        values[columns[i]] = row.isNull(i) ? QStringLiteral("<null>")
                                           : QString::fromUtf8(row.data(i), row.size(i));
    return values;
}

QString checked(const QString &five)
{
    // Appends the check digit to a five-digit code, giving the six characters that nationality and
    // municipality lookups use.
    return five + QString::number(util::MunicipalityCheckDigit(five));
}

const QString kTitle = "Carga EXPOSICION LISTAS";
// The final message the loader shows. In these tests it appears even after refused or failed
// loads.
const QString kDone = "EL PROCESO DE CARGA HA FINALIZADO";

} // namespace

class TestLists : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<Store> m_store;
    FakeInteraction m_ui;
    // Collects the loader's progress reports so that loads run without a real progress window.
    RecordingProgress m_progress;

    QString path(const QString &name) const { return m_dir.filePath(name); }
    // Clears earlier messages and queues one answer for the confirmation question that run() asks
    // before loading.
    ListLoadResult load(const QString &file, bool answer = true)
    {
        m_ui.clear();
        m_ui.answers = {answer};
        ListLoader loader(*m_store, m_ui, m_progress);
        return loader.run(file);
    }
    // Rows in the list table, which is what a load replaces or, when it fails, leaves alone.
    qint64 rows() { return m_store->count("cinta1"); }
    QStringList column(const QString &field, const ViewStatement &s)
    {
        // A fresh model per call, so the rows reflect the table as it is right now under the given
        // statement.
        auto model = lists::MakeListModel(m_store->db());
        model->setStatement(s);
        QStringList out;
        for (int r = 0; r < model->rowCount(); ++r)
            out << BigTableModel::displayText(model->fieldValue(r, field));
        return out;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        store::InstallProgramFolder(m_dir.path() + "/prog");
        m_store = std::make_unique<Store>(m_dir.path() + "/prog");
        m_store->open();
        // Applies the same date format call that init() repeats before each test.
        util::SetShortDateFormat({});
    }
    // The format is reset before every test function, so a format changed by a test that failed
    // early cannot reach the next one.
    void init() { util::SetShortDateFormat({}); }
    void cleanupTestCase() { m_store.reset(); }

    void fields_data()
    {
        QTest::addColumn<QStringList>("changes");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        const QStringList none;
        QTest::newRow("as read") << none << "SECCION" << "001A";
        // The pseudo-street keeps its padding to 50 characters, while the NIA below loses the
        // blanks around it.
        QTest::newRow("pseudo-street as read") << none << "PSVIA" << QString("CENTRO").leftJustified(50);
        QTest::newRow("nia trimmed") << none << "NIA" << "000123";
        QTest::newRow("education as read") << QStringList{"542= 5"} << "GRADOESCOLARIDAD" << " 5";
        // Surnames and their particles.
        QTest::newRow("no particle") << none << "APELLIDO1" << "GARCIA";
        // A particle stored before the surname is moved after it with blanks trimmed, so "DE LA "
        // and "FUENTE" become "FUENTE DE LA". The same holds for the second surname.
        QTest::newRow("particle") << QStringList{"435=DE LA ", "441=FUENTE"} << "APELLIDO1"
                                  << "FUENTE DE LA";
        QTest::newRow("second particle") << QStringList{"466=  DEL ", "472=  RIO"} << "APELLIDO2"
                                         << "RIO DEL";
        QTest::newRow("accented") << QStringList{"441=MUÑOZ "} << "APELLIDO1" << "MUÑOZ";
        // The line's last byte is looked at on its own when the line is checked for ASCII.
        QTest::newRow("accented last byte") << QStringList{"558=000Ñ"} << "ORDENENLISTAS"
                                            << "000Ñ";
        // Documents.
        QTest::newRow("dni kind") << none << "TIPOIDENTIFICADOR" << "D";
        QTest::newRow("dni") << none << "IDENTIFICADOR" << "12345678Z";
        // A passport (kind 2) takes its number from position 522 with the blanks trimmed.
        QTest::newRow("passport kind") << QStringList{"511=2", "522=  AB123456 "}
                                       << "TIPOIDENTIFICADOR" << "P";
        QTest::newRow("passport") << QStringList{"511=2", "522=  AB123456 "} << "IDENTIFICADOR"
                                  << "AB123456";
        // A card (kind 3) joins the letter at 512, the digits at 513 and the letter at 521 into
        // "X1234567L".
        QTest::newRow("card") << QStringList{"511=3", "512=X", "513=1234567 ", "521=L"}
                              << "IDENTIFICADOR" << "X1234567L";
        QTest::newRow("card kind") << QStringList{"511=3"} << "TIPOIDENTIFICADOR" << "T";
        // Kinds 0 and blank give empty text, but kind 5 gives a null cell, and the tests keep
        // these two apart.
        QTest::newRow("kind 0") << QStringList{"511=0"} << "IDENTIFICADOR" << "";
        QTest::newRow("kind 0 type") << QStringList{"511=0"} << "TIPOIDENTIFICADOR" << "";
        QTest::newRow("blank kind") << QStringList{"511= "} << "IDENTIFICADOR" << "";
        QTest::newRow("kind 5") << QStringList{"511=5"} << "IDENTIFICADOR" << "<null>";
        QTest::newRow("kind 5 type") << QStringList{"511=5"} << "TIPOIDENTIFICADOR" << "<null>";
        // Sex.
        QTest::newRow("sex 1") << QStringList{"497=1"} << "SEXO" << "V";
        QTest::newRow("sex 6") << none << "SEXO" << "M";
        QTest::newRow("sex 0") << QStringList{"497=0"} << "SEXO" << " ";
        QTest::newRow("sex blank") << QStringList{"497= "} << "SEXO" << " ";
        // Birth date.
        QTest::newRow("date") << none << "FENACI" << "1980-04-05";
        // A day of 00 gives null, but an impossible date or letters in the year give 1899-12-30
        // instead.
        QTest::newRow("day 00") << QStringList{"509=00"} << "FENACI" << "<null>";
        QTest::newRow("31/02") << QStringList{"503=19900231"} << "FENACI" << "1899-12-30";
        QTest::newRow("letters in the year") << QStringList{"503=19X0"} << "FENACI"
                                             << "1899-12-30";
        // Birth municipality and nationality with their check digits.
        QTest::newRow("munaci") << none << "MUNACI" << "410917";
        QTest::newRow("munaci 00000") << QStringList{"498=00000"} << "MUNACI" << "      ";
        QTest::newRow("munaci 4109 ") << QStringList{"498=4109 "} << "MUNACI" << "4109 ";
        QTest::newRow("munaci blank") << QStringList{"498=     "} << "MUNACI" << "     ";
        // The three-digit nationality is prefixed with 66 and gets a check digit. 000 becomes six
        // blanks, and a blank is kept as three blanks.
        QTest::newRow("codnac 108") << none << "CODNAC" << checked("66108");
        QTest::newRow("codnac 000") << QStringList{"544=000"} << "CODNAC" << "      ";
        QTest::newRow("codnac blank") << QStringList{"544=   "} << "CODNAC" << "   ";
        // The address and its number kind (an empty piece of the address keeps its blank).
        QTest::newRow("number") << none << "DOMICILIO1" << "CALLE SIERPES Nº 12B 2-A";
        QTest::newRow("no number") << QStringList{"350=0", "351=0000", "355= "} << "DOMICILIO1"
                                   << "CALLE SIERPES SN  2-A";
        QTest::newRow("kilometre") << QStringList{"350=0", "361=012", "351=0000", "355= "}
                                   << "DOMICILIO1" << "CALLE SIERPES KM  2-A";
        QTest::newRow("blank code") << QStringList{"350= ", "351=0000", "355= "} << "DOMICILIO1"
                                    << "CALLE SIERPES   2-A";
        // Lowercase street text, ñ included, comes out in uppercase.
        QTest::newRow("accented street") << QStringList{"270=peña mayor"} << "DOMICILIO1"
                                         << "CALLE PEÑA MAYOR Nº 12B 2-A";
    }
    void fields()
    {
        QFETCH(QStringList, changes);
        QFETCH(QString, field);
        QFETCH(QString, value);
        QCOMPARE(parsed(voter(changes)).value(field), value);
    }

    void numberKind_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("km");
        QTest::addColumn<QString>("hm");
        QTest::addColumn<QString>("kind");
        // Codes 1 and 2 give N whatever the kilometre. Code 0 gives S unless the kilometre or the
        // hectometre is non-zero, which gives K. A blank or any other code gives a blank.
        QTest::newRow("1") << "1" << "000" << "0" << "N";
        QTest::newRow("2 with km") << "2" << "012" << "0" << "N";
        QTest::newRow("0") << "0" << "000" << "0" << "S";
        QTest::newRow("0 km") << "0" << "012" << "0" << "K";
        QTest::newRow("0 hm") << "0" << "000" << "5" << "K";
        QTest::newRow("blank") << " " << "000" << "0" << " ";
        QTest::newRow("3") << "3" << "000" << "0" << " ";
    }
    void numberKind()
    {
        QFETCH(QString, code);
        QFETCH(QString, km);
        QFETCH(QString, hm);
        QFETCH(QString, kind);
        QCOMPARE(lists::NumberKind(code, km, hm), kind);
    }

    void lineEnds_data()
    {
        QTest::addColumn<QByteArray>("eol");
        QTest::addColumn<QByteArray>("tail");
        QTest::addColumn<int>("secondLength");
        QTest::addColumn<qint64>("loaded"); // rows of the list after the load
        QTest::addColumn<bool>("badLength");
        QTest::newRow("CR LF") << QByteArray("\r\n") << QByteArray() << 561 << 3LL << false;
        QTest::newRow("LF") << QByteArray("\n") << QByteArray() << 561 << 3LL << false;
        QTest::newRow("CR") << QByteArray("\r") << QByteArray() << 561 << 3LL << false;
        // A 0x1A byte right after the last line end is ignored, and all three lines load.
        QTest::newRow("end-of-file byte") << QByteArray("\r\n") << QByteArray("\x1a") << 561
                                          << 3LL << false;
        // Only line ends may follow the end-of-file byte: text after it is a line of its own.
        QTest::newRow("end-of-file byte and more") << QByteArray("\r\n")
                                                   << QByteArray("\x1a\r\nrest") << 561 << 1LL
                                                   << true;
        // One byte beyond 561 is accepted and ignored.
        QTest::newRow("562") << QByteArray("\r\n") << QByteArray() << 562 << 3LL << false;
        // A bad line gives the file up: the list of one row stays.
        QTest::newRow("560") << QByteArray("\r\n") << QByteArray() << 560 << 1LL << true;
        QTest::newRow("563") << QByteArray("\n") << QByteArray() << 563 << 1LL << true;
    }
    void lineEnds()
    {
        QFETCH(QByteArray, eol);
        QFETCH(QByteArray, tail);
        QFETCH(int, secondLength);
        QFETCH(qint64, loaded);
        QFETCH(bool, badLength);
        Line second = voter({"441=SEGUNDO"}, secondLength);
        if (secondLength == 562)
            second.bytes[561] = 'X'; // ignored
        // A one-row list is loaded first, so a refused file must leave exactly one row.
        QCOMPARE(load(writeFile(path("old.txt"), {voter()})).rows, 1);
        const QString file =
            writeFile(path("lista.txt"), {voter(), second, voter({"441=TERCERO"})}, eol, tail);
        const ListLoadResult r = load(file);
        QCOMPARE(r.badLength, badLength);
        QVERIFY(!r.failed);
        QCOMPARE(rows(), loaded);
        // Load order numbers run from 1 to the row count, so their maximum equals the number of
        // rows.
        QCOMPARE(m_store->scalar("SELECT MAX(ORDENCARGA) FROM cinta1").toLongLong(), loaded);
        if (loaded == 3) {
            QCOMPARE(m_store->scalar("SELECT APELLIDO1 FROM cinta1 WHERE ORDENCARGA=2").toString(),
                     QString("SEGUNDO"));
            // ORDENENLISTAS is read from position 558 ("0001" by default), even for the 562-byte
            // line.
            QCOMPARE(m_store->scalar("SELECT ORDENENLISTAS FROM cinta1 WHERE ORDENCARGA=2")
                         .toString(),
                     QString("0001"));
        }
        QStringList expected;
        if (badLength)
            expected << "error:Error carga:ATENCION, EL FICHERO NO PUEDE SER CARGADO POR\nNO "
                        "TENER LA LONGITUD ESPERADA.\n\nCOMPRUEBE SI ESTA CARGANDO EL FICHERO "
                        "CORRECTO.\nSI EL FICHERO ESTA COMPRIMIDO, ANTES DE CARGARLO\nDEBE "
                        "DESCOMPRIMIRLO.\n\nLA LÍNEA " +
                            QString::number(secondLength == 561 ? 4 : 2) + " DEL FICHERO " + file +
                            " TIENE " + QString::number(secondLength == 561 ? 1 : secondLength) +
                            " CARACTERES.\n\nLA LISTA ANTERIOR SE CONSERVA SIN CAMBIOS.";
        expected << "info:" + kTitle + ":" + kDone;
        QStringList shown;
        // The first message is the confirmation question from run(). Only the messages after it
        // are compared: the length error, when there is one, then the final message.
        for (const RecordedMessage &m : m_ui.messages.mid(1))
            shown << m.kind + ":" + m.title + ":" + m.text;
        QCOMPARE(shown, expected);
    }

    void firstLineTooShortKeepsTheList()
    {
        writeFile(path("good.txt"), {voter(), voter()});
        QCOMPARE(load(path("good.txt")).rows, 2);
        // A short first line refuses the whole file. The two-row list stays, no new database file
        // is left in the folder, and the final message still appears.
        const ListLoadResult r =
            load(writeFile(path("short.txt"), {voter({}, 560), voter()}));
        QVERIFY(r.badLength);
        QCOMPARE(r.rows, 2);
        QCOMPARE(rows(), 2);
        QVERIFY(!QFile::exists(m_dir.path() + "/prog/CINTA1_NUEVO.DB"));
        QCOMPARE(m_ui.messages.last().text, kDone);
    }

    void folderHeldByAnotherOperationRefusesTheLoad()
    {
        writeFile(path("good.txt"), {voter(), voter()});
        QCOMPARE(load(path("good.txt")).rows, 2);
        {
            // While this lock is held the load fails and names the operation holding the folder.
            // The lock is released at the end of the block, before the rows are counted.
            FolderLock other(m_dir.path() + "/prog", store::text::OpDraw());
            const ListLoadResult r = load(path("good.txt"));
            QVERIFY(r.failed);
            QVERIFY2(m_ui.messages.last().text.contains(store::text::OpDraw()),
                     qPrintable(m_ui.messages.last().text));
        }
        QCOMPARE(rows(), 2);
    }

    void refusals_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("dateFormat");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<QString>("lastMessage");
        QTest::newRow("missing file") << "nothing.txt" << "" << true
                                      << "EL FICHERO DE EXPOSICION LISTAS INDICADO NO EXISTE";
        QTest::newRow("answer no") << "lista.txt" << "" << false
                                   << "¿ Desea cargar el fichero de EXPOSICION LISTAS ?";
        // A short date format with a two-digit year stops the load before it starts and shows an
        // error.
        QTest::newRow("two-digit year") << "lista.txt" << "dd/MM/yy" << true << "";
    }
    void refusals()
    {
        QFETCH(QString, file);
        QFETCH(QString, dateFormat);
        QFETCH(bool, answer);
        QFETCH(QString, lastMessage);
        writeFile(path("old.txt"), {voter()});
        QCOMPARE(load(path("old.txt")).rows, 1);
        writeFile(path("lista.txt"), {voter(), voter()});
        util::SetShortDateFormat(dateFormat);
        // Double quotes around the chosen name are dropped.
        const ListLoadResult r = load('"' + path(file) + '"', answer);
        // The format is reset right after the load, before the checks, so a failed check does not
        // leave it changed.
        util::SetShortDateFormat({});
        QVERIFY(!r.started);
        QCOMPARE(rows(), 1);
        // An empty expected text means only the message kind is checked.
        if (!lastMessage.isEmpty())
            QCOMPARE(m_ui.messages.last().text, lastMessage);
        else
            QCOMPARE(m_ui.messages.last().kind, QString("error"));
    }

    void unreadableFileChangesNothingAndSaysSo()
    {
        writeFile(path("old.txt"), {voter()});
        QCOMPARE(load(path("old.txt")).rows, 1);
        // A directory with this name passes an existence check but cannot be read as a file.
        QDir().mkdir(path("folder.txt")); // exists, but not a file to read
        m_ui.clear();
        ListLoader loader(*m_store, m_ui, m_progress);
        // load() is called directly, so no confirmation question appears, and the two messages are
        // the final message followed by the error.
        const ListLoadResult r = loader.load(path("folder.txt"));
        QVERIFY(r.failed);
        QCOMPARE(rows(), 1);
        QCOMPARE(m_ui.messages.size(), 2);
        QCOMPARE(m_ui.messages[0].text, kDone);
        QCOMPARE(m_ui.messages[1].kind, QString("error"));
        QVERIFY(m_ui.messages[1].text.startsWith("ERROR DE CARGA EN EL FICHERO EXPOSICION LISTAS"));
        QVERIFY(m_ui.messages[1].text.contains("folder.txt"));
        QVERIFY(m_ui.messages[1].text.endsWith("LA LISTA ANTERIOR SE CONSERVA SIN CAMBIOS."));
    }

    void rowRefusedByTheTable_data()
    {
        QTest::addColumn<QString>("raise");
        // The table refuses the third row, or the engine gives up the whole transaction: the
        // list stays as it was.
        QTest::newRow("row refused") << "ABORT";
        QTest::newRow("transaction given up") << "ROLLBACK";
    }
    void rowRefusedByTheTable()
    {
        QFETCH(QString, raise);
        QCOMPARE(load(writeFile(path("old.txt"), {voter()})).rows, 1);
        // The trigger goes into the template database under FICHEROS and fires only on a line
        // whose field at position 404 starts with BOOM, which is the third of four lines.
        const QString templateFile = m_dir.path() + "/prog/FICHEROS/CINTA1.DB";
        {
            // Each Database lives in its own block so it is closed before the loader or the next
            // step uses the file.
            Database t;
            t.open(templateFile);
            t.exec("CREATE TRIGGER boom BEFORE INSERT ON cinta1 WHEN NEW.NIE LIKE 'BOOM%' "
                   "BEGIN SELECT RAISE(" + raise + ",'boom'); END");
        }
        const ListLoadResult r = load(
            writeFile(path("boom.txt"), {voter(), voter(), voter({"404=BOOM"}), voter()}));
        {
            Database t;
            t.open(templateFile);
            // Both copies of the trigger are dropped before any check, so a failing check cannot
            // leave the trigger in place for later tests.
            t.exec("DROP TRIGGER boom");
        }
        m_store->db().exec("DROP TRIGGER IF EXISTS t_cinta1.boom");
        QVERIFY(r.failed);
        QCOMPARE(rows(), 1);
        QVERIFY(!QFile::exists(m_dir.path() + "/prog/CINTA1_NUEVO.DB"));
        QCOMPARE(m_ui.messages.last().kind, QString("error"));
    }

    void computedFields_data()
    {
        QTest::addColumn<QStringList>("changes");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        // Blank, 15 and 99 give a fixed text, an empty text and DESCONOCIDO. The default 30 gives
        // its name.
        QTest::newRow("blank education") << QStringList{"542=  "} << "CALC_ESTUDIOS"
                                         << "NO APLICABLE POR SER MENOR DE 10 AÑOS";
        QTest::newRow("education 15") << QStringList{"542=15"} << "CALC_ESTUDIOS" << "";
        QTest::newRow("education 99") << QStringList{"542=99"} << "CALC_ESTUDIOS"
                                      << "DESCONOCIDO";
        QTest::newRow("education 30") << QStringList{} << "CALC_ESTUDIOS"
                                      << "GRADUADO ESCOLAR O EQUIVALENTE";
        QTest::newRow("dni") << QStringList{} << "CALC_TIPOIDENTIFICADOR" << "DNI";
        QTest::newRow("card") << QStringList{"511=3"} << "CALC_TIPOIDENTIFICADOR" << "TARJETA";
        QTest::newRow("no kind") << QStringList{"511=5"} << "CALC_TIPOIDENTIFICADOR" << "";
        QTest::newRow("woman") << QStringList{} << "CALC_SEXO" << "MUJER";
        QTest::newRow("province") << QStringList{} << "CALC_PROVINCIA" << "SEVILLA";
        // Province code 53 has no name, so the column is empty.
        QTest::newRow("province 53") << QStringList{"1=53"} << "CALC_PROVINCIA" << "";
        QTest::newRow("birth place") << QStringList{} << "LOOKUP_CODNUM" << "Sevilla";
        QTest::newRow("unknown place") << QStringList{"498=99999"} << "LOOKUP_CODNUM" << "";
        // Stored dates are shown as dd/MM/yyyy under the default short format.
        QTest::newRow("date") << QStringList{} << "FENACI" << "05/04/1980";
    }
    void computedFields()
    {
        QFETCH(QStringList, changes);
        QFETCH(QString, field);
        QFETCH(QString, value);
        // Each row loads a new one-line file over the previous list, so the column holds exactly
        // one value.
        load(writeFile(path("lista.txt"), {voter(changes)}));
        QCOMPARE(column(field, lists::InitialStatement()), QStringList{value});
    }

    void nationalityName()
    {
        // Countries are looked up as municipalities of the province 66.
        load(writeFile(path("lista.txt"), {voter()}));
        // The row is keyed by the checked code for 66108, which is the value the parser gives
        // CODNAC for the default nationality 108.
        m_store->exec("INSERT OR REPLACE INTO municipi (CODNUM, MNOMBRE) VALUES (:c, 'PORTUGAL')",
                      {{"c", checked("66108")}});
        QCOMPARE(column("LOOKUP_NACION", lists::InitialStatement()), QStringList{"PORTUGAL"});
    }

    void sortOrders_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("order");
        // Computed and lookup fields sort on the stored columns they come from, and a lowercase
        // field name is accepted. The surname sort compares all three name columns without case. A
        // field with no sort gives an empty list.
        QTest::newRow("district") << "DISTRITO" << "distrito,seccion,subseccion,mesa,ordenenlistas";
        QTest::newRow("computed province") << "CALC_PROVINCIA" << "provincia";
        QTest::newRow("lookup") << "lookup_codnum" << "munaci";
        QTest::newRow("document kind") << "CALC_TIPOIDENTIFICADOR"
                                       << "tipoidentificador,identificador";
        QTest::newRow("entity name") << "NENT" << "nent,nucl";
        QTest::newRow("first surname") << "APELLIDO1"
                                       << "apellido1 COLLATE NOCASE,apellido2 COLLATE NOCASE,"
                                          "nombre COLLATE NOCASE";
        QTest::newRow("unknown") << "INTENCIONVOTO" << "";
    }
    void sortOrders()
    {
        QFETCH(QString, field);
        QFETCH(QString, order);
        QCOMPARE(lists::SortOrder(field).join(','), order);
    }

    void searchThenSortKeepsTheConditions()
    {
        load(writeFile(path("lista.txt"),
                       {voter({"441=GARCIA", "415=ZOE"}), voter({"441=LOPEZ", "415=ANA"}),
                        voter({"441=GARCIAS", "415=BEA"}), voter({"441=GARCIA", "415=ANA"})}));
        auto model = lists::MakeListModel(m_store->db());
        QAbstractItemModelTester tester(model.get());
        ListSearchInput in;
        // Lowercase with a trailing blank still matches. GARCIAS is found as well, so the default
        // kind matches by start, and LOPEZ is left out.
        in.apellido1 = "garcia ";
        QVERIFY(lists::RunListSearch(*model, in, m_ui));
        ViewStatement s = model->statement();
        // Sorting changes only the order of the statement, so the search conditions stay and three
        // of the four rows remain.
        QVERIFY(lists::SortBy(s, "NOMBRE"));
        model->setStatement(s);
        QStringList names;
        for (int r = 0; r < model->rowCount(); ++r)
            names << model->fieldValue(r, "NOMBRE").toString();
        QCOMPARE(names, (QStringList{"ANA", "BEA", "ZOE"}));
        QCOMPARE(lists::CountText(model->rowCount(), rows()), QString("Regs: 3 / 4"));
    }

    void searches_data()
    {
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("text1");
        QTest::addColumn<QString>("text2");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QStringList>("found"); // NIA of the rows, in the view's order
        const int initials = int(MatchKind::Initials), exact = int(MatchKind::Exact),
                  contains = int(MatchKind::Contains);
        // The three lines built in searches() are NIA 1 GARCIA LOPEZ with a DNI, born 1980-04-05;
        // NIA 2 ALBA LOPEZ with kind 0 and no document, born 1970; and NIA 3 PERICIAS SANZ with
        // card X1234567L, born 1990.
        QTest::newRow("second surname alone") << 0 << "" << "LOPEZ" << initials << "" << ""
                                              << QStringList{"2", "1"};
        QTest::newRow("exact surname") << 0 << "GARCIA" << "" << exact << "" << ""
                                       << QStringList{"1"};
        // "CIA" is contained in both GARCIA and PERICIAS.
        QTest::newRow("contained surname") << 0 << "CIA" << "" << contains << "" << ""
                                           << QStringList{"1", "3"};
        QTest::newRow("blank names") << 0 << " " << "" << initials << "" << "" << QStringList{};
        // Document text is trimmed and matched without case, so " x1234567l " finds the card.
        QTest::newRow("document") << 1 << " x1234567l " << "" << exact << "" << ""
                                  << QStringList{"3"};
        QTest::newRow("document contained") << 1 << "234" << "" << contains << "" << ""
                                            << QStringList{"1", "3"};
        // An empty exact document matches only the line whose document kind 0 leaves it empty.
        QTest::newRow("no document") << 1 << "" << "" << exact << "" << "" << QStringList{"2"};
        // Both ends of the range are included, so 05/04/1980 to 01/01/1990 also keeps the line
        // born on 1990-01-01.
        QTest::newRow("equal dates") << 2 << "" << "" << exact << "05/04/1980" << "05/04/1980"
                                     << QStringList{"1"};
        QTest::newRow("range with both ends") << 2 << "" << "" << exact << "05/04/1980"
                                              << "01/01/1990" << QStringList{"1", "3"};
        QTest::newRow("nie") << 3 << "04100000002" << "" << exact << "" << ""
                             << QStringList{"2"};
        QTest::newRow("blank nie") << 3 << "" << "" << exact << "" << "" << QStringList{};
        QTest::newRow("nia contained") << 4 << "3" << "" << contains << "" << ""
                                       << QStringList{"3"};
    }
    void searches()
    {
        QFETCH(int, tab);
        QFETCH(QString, text1);
        QFETCH(QString, text2);
        QFETCH(int, kind);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QStringList, found);
        load(writeFile(
            path("lista.txt"),
            {voter({"379=1         ", "404=04100000001"}),
             voter({"379=2         ", "404=04100000002", "441=ALBA  ", "511=0",
                    "503=19700101"}),
             voter({"379=3         ", "404=04100000003", "441=PERICIAS", "472=SANZ ", "511=3",
                    "512=X", "513=1234567 ", "521=L", "503=19900101"})}));
        ListSearchInput in;
        in.tab = CensusSearchTab(tab);
        const MatchKind k = MatchKind(kind);
        // Every kind and text is set at once. The chosen tab decides which of them the search
        // uses.
        in.nameKind = in.documentKind = in.nieKind = in.niaKind = k;
        in.apellido1 = in.document = in.nie = in.nia = text1;
        in.apellido2 = text2;
        // An empty string parses to a null date, which is how rows without a range give no date
        // limits.
        in.from = QDate::fromString(from, "dd/MM/yyyy");
        in.to = QDate::fromString(to, "dd/MM/yyyy");
        auto model = lists::MakeListModel(m_store->db());
        m_ui.clear();
        const bool any = lists::RunListSearch(*model, in, m_ui);
        QCOMPARE(any, !found.isEmpty());
        QStringList nias;
        for (int r = 0; r < model->rowCount(); ++r)
            nias << model->fieldValue(r, "NIA").toString();
        QCOMPARE(nias, found);
        // A search that finds nothing shows exactly one warning.
        if (found.isEmpty())
            QCOMPARE(m_ui.texts(),
                     QStringList{"No existen personas que cumplan la consulta solicitada"});
    }

    void reversedDatesChangeNothing()
    {
        load(writeFile(path("lista.txt"), {voter()}));
        auto model = lists::MakeListModel(m_store->db());
        model->setStatement(lists::InitialStatement());
        ListSearchInput in;
        // A range whose start is after its end is refused. The model keeps its one row and one
        // error is shown.
        in.tab = CensusSearchTab::BirthDate;
        in.from = QDate(1990, 1, 2);
        in.to = QDate(1990, 1, 1);
        m_ui.clear();
        QVERIFY(!lists::RunListSearch(*model, in, m_ui));
        QCOMPARE(model->rowCount(), 1);
        QCOMPARE(m_ui.messages.size(), 1);
        QCOMPARE(m_ui.messages[0].kind, QString("error"));
    }
};

QTEST_GUILESS_MAIN(TestLists)
#include "test_lists.moc"
