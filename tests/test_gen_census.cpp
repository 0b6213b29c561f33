// The census generator writes well-formed CER/CERE files that the loader tests and benchmarks
// rely on: record lengths, reproducible bytes, real birth codes, valid identity letters.

#include <QFile>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Every generated run asks for this many voters, so CER plus CERE lines must add up to it, and the
// 0.15 foreign share expects 600 * 15 / 100 = 90 foreign lines.
constexpr int kVoters = 600;

// Returns an empty array when the file cannot be opened, so a missing file looks the same as an
// empty one to callers.
QByteArray ReadAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Splits on the last byte of the expected line end, so "\r\n" splits on '\n'. For example
// "a\r\nb\r\n" gives "a\r", "b\r" and a trailing "", the empty piece is dropped, and the chop
// below leaves "a" and "b".
QList<QByteArray> Lines(const QByteArray &bytes, const QByteArray &end)
{
    QList<QByteArray> lines = bytes.split(end.back());
    if (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast();
    // With a two-byte end, each piece loses one trailing '\r'. A piece without one is left as is,
    // which is what chop(0) does.
    if (end.size() == 2)
        for (QByteArray &line : lines)
            line.chop(line.endsWith('\r') ? 1 : 0);
    return lines;
}

// Tries the resource copy first and falls back to the file under the source tree. Row 0 is skipped
// as a header, and each row longer than five bytes adds its first five bytes as a code. An
// unreadable file gives an empty set, which the caller's size check rejects.
QSet<QByteArray> IneBirthCodes()
{
    QByteArray csv = ReadAll(QStringLiteral(":/data/municipios_ine.csv"));
    if (csv.isEmpty())
        csv = ReadAll(QStringLiteral(SM_SOURCE_DIR "/data/municipios_ine.csv"));
    QSet<QByteArray> codes;
    const QList<QByteArray> rows = csv.split('\n');
    for (qsizetype i = 1; i < rows.size(); ++i)
        if (rows[i].size() > 5)
            codes.insert(rows[i].left(5));
    return codes;
}

// The first eight characters must form a number. A leading X, Y or Z becomes the digit 0, 1 or 2
// (its index in "XYZ"), so "X1234567" is read as 01234567. The ninth character must equal
// kLetters[value % 23]. For example 12345678 % 23 = 14, so the letter must be the fifteenth entry
// of kLetters.
bool DniLetterOk(const QByteArray &id)
{
    static const char kLetters[] = "TRWAGMYFPDXBNJZSQVHLCKE";
    QByteArray digits = id.left(8);
    const int prefix = QByteArray("XYZ").indexOf(digits[0]);
    if (prefix >= 0)
        digits[0] = char('0' + prefix);
    bool ok = false;
    const long value = digits.toLong(&ok);
    // Non-digit text makes toLong fail, and any length other than nine is refused even when the
    // letter would match.
    return ok && id.size() == 9 && id[8] == kLetters[value % 23];
}

} // namespace

class TestGenCensus : public QObject
{
    Q_OBJECT

private:
    // All slots share this one temporary directory, so output names are kept distinct or are
    // removed before reuse.
    QTemporaryDir m_dir;

    // Succeeds only when the tool finishes within 60 seconds, exits normally and returns code 0. A
    // timeout or a crash counts as failure, like a non-zero exit.
    static bool Run(const QStringList &args)
    {
        QProcess tool;
        tool.start(QStringLiteral(GEN_CENSUS), args);
        return tool.waitForFinished(60000) && tool.exitStatus() == QProcess::NormalExit &&
               tool.exitCode() == 0;
    }

private Q_SLOTS:
    void files_data();
    void files();
    void sameSeedSameBytes();
    void rejectsForeignShareWithoutTarget();
    void helpInSpanish();
};

// Each row gives the extra arguments, whether foreign voters share the CER file, whether edge
// lines are asked for, and the line end the output must use.
void TestGenCensus::files_data()
{
    QTest::addColumn<QStringList>("extra");
    QTest::addColumn<bool>("mixed");
    QTest::addColumn<bool>("edges");
    QTest::addColumn<QByteArray>("lineEnd");

    // Asks for every edge kind that the final checks in files() expect to see, with the
    // --edge-every value 11.
    const QStringList allEdges = {"--edge",
                                  "blank-birth,short-birth,zero-birth,impossible-date,day00,"
                                  "len843,len869,accents",
                                  "--edge-every", "11"};
    QTest::newRow("CER only") << QStringList() << false << false << QByteArray("\r\n");
    QTest::newRow("CER + CERE, edge lines") << (QStringList{"--foreign-share", "0.15"} + allEdges)
                                            << false << true << QByteArray("\r\n");
    QTest::newRow("CER+CERE in one file, LF")
        << (QStringList{"--foreign-share", "0.15", "--foreign-mixed", "--line-end", "lf"} +
            allEdges)
        << true << true << QByteArray("\n");
}

void TestGenCensus::files()
{
    QFETCH(QStringList, extra);
    QFETCH(bool, mixed);
    QFETCH(bool, edges);
    QFETCH(QByteArray, lineEnd);
    QVERIFY(m_dir.isValid());
    const QString cerPath = m_dir.filePath("cer.txt");
    const QString cerePath = m_dir.filePath("cere.txt");
    // Removes the CERE name first, so a CERE file read in a separate-file row can only be the one
    // written by this run.
    QFile::remove(cerePath);
    QStringList args = {"--out-cer",  cerPath, "--voters", QString::number(kVoters),
                        "--stations", "7",     "--seed",   "42"};
    // In mixed mode no CERE path is given, so the foreign voters must appear inside the CER file
    // and the CERE list stays empty.
    if (!mixed)
        args << "--out-cere" << cerePath;
    QVERIFY(Run(args + extra));

    const QByteArray cerBytes = ReadAll(cerPath);
    // With LF requested, no CR may appear anywhere in the CER output, not even a stray one inside
    // a line.
    if (lineEnd == "\n")
        QVERIFY(!cerBytes.contains('\r'));
    QList<QByteArray> cer = Lines(cerBytes, lineEnd);
    QList<QByteArray> cere = mixed ? QList<QByteArray>() : Lines(ReadAll(cerePath), lineEnd);
    // The share is given as 0.15 in every row that has one, so the count is fixed at 90 by integer
    // arithmetic.
    const int expectedForeign = extra.contains("--foreign-share") ? kVoters * 15 / 100 : 0;
    QCOMPARE(cer.size() + cere.size(), kVoters);

    const QSet<QByteArray> ine = IneBirthCodes();
    // A floor on the table size. An empty or short table would make ordinary birth codes look like
    // edge codes.
    QVERIFY(ine.size() > 8000);
    QSet<int> lengths;
    QSet<QByteArray> specialBirth, specialDates;
    int foreign = 0;
    bool accented = false;
    QByteArray previousStation;
    int previousOrder = 0;
    // Both files go through one loop with shared counters. The pointer comparison tells which file
    // a line came from.
    for (const QList<QByteArray> *file : {&cer, &cere}) {
        for (const QByteArray &line : *file) {
            lengths.insert(int(line.size()));
            QVERIFY2(line.size() >= 841, line.constData());
            // A line counts as foreign only when it reaches 867 bytes and its 25 bytes from offset
            // 841 are not all blank. CERE lines must be foreign, and a CER line must be foreign
            // exactly when it is at least 867 bytes long.
            const bool isForeign = line.size() >= 867 && line.mid(841, 25).trimmed().size() > 0;
            QCOMPARE(isForeign, file == &cere || line.size() >= 867);
            foreign += isForeign;
            if (isForeign)
                QVERIFY(line[866] == 'S' || line[866] == 'N');

            // A birth code missing from the INE set is accepted only in edge runs, and is
            // collected so the exact set of such codes can be checked at the end.
            const QByteArray birth = line.mid(793, 5);
            if (!ine.contains(birth)) {
                QVERIFY2(edges, birth.constData());
                specialBirth.insert(birth);
            }
            const QByteArray date = line.mid(798, 8);
            // The date is ddmmyyyy. For example "31022001" becomes QDate(2001, 2, 31), which is
            // invalid, so it is recorded as an edge date instead of failing the year range check.
            const QDate parsed(date.mid(4).toInt(), date.mid(2, 2).toInt(), date.left(2).toInt());
            if (!parsed.isValid()) {
                QVERIFY2(edges, date.constData());
                specialDates.insert(date);
            } else {
                QVERIFY(parsed.year() >= 1930 && parsed.year() <= 2008);
            }
            QVERIFY2(DniLetterOk(line.mid(807, 9)), line.mid(807, 9).constData());
            QVERIFY(line[806] == 'V' || line[806] == 'M');
            QVERIFY(line[836] >= '1' && line[836] <= '4');
            // Any byte of 0x80 or above between offsets 400 and 525 counts as an accent.
            accented = accented || std::any_of(line.begin() + 400, line.begin() + 526,
                                               [](char c) { return uchar(c) >= 0x80; });

            // Grouped by station in key order, list numbers counting from 0001 in each.
            const QByteArray station = line.mid(63, 7);
            // Taken from the four bytes at offset 837. The group checks below need it to restart
            // at 1 on a new station and otherwise grow by one.
            const int order = line.mid(837, 4).toInt();
            if (station != previousStation) {
                // Only the CER file must have strictly rising station keys. In CERE only the
                // restart at 1 is checked.
                QVERIFY(file != &cer || station > previousStation);
                QCOMPARE(order, 1);
            } else {
                QCOMPARE(order, previousOrder + 1);
            }
            previousStation = station;
            previousOrder = order;
        }
        // Cleared between the files so that the first CERE line opens a new group. The previous
        // order needs no reset, since it is only read when the station matches.
        previousStation.clear();
    }
    QCOMPARE(foreign, expectedForeign);

    // Edge runs must produce exactly these lengths, odd birth codes and invalid dates, plus at
    // least one accent. Plain runs must give 841-byte lines and no accents.
    if (edges) {
        QCOMPARE(lengths, QSet<int>({841, 843, 867, 869}));
        QCOMPARE(specialBirth, QSet<QByteArray>({"     ", "  079", "00000"}));
        QCOMPARE(specialDates, QSet<QByteArray>({"31022001", "00000000"}));
        QVERIFY(accented);
    } else {
        QCOMPARE(lengths, QSet<int>({841}));
        QVERIFY(!accented);
    }
}

void TestGenCensus::sameSeedSameBytes()
{
    // Joins both files with '|' so that one comparison covers CER and CERE together. A failed run
    // gives an empty array, which fails the size check.
    auto generate = [this](const QString &name, const QString &seed) -> QByteArray {
        const QString cer = m_dir.filePath(name + "-cer.txt");
        const QString cere = m_dir.filePath(name + "-cere.txt");
        if (!Run({"--out-cer", cer, "--out-cere", cere, "--voters", "300", "--stations", "4",
                  "--foreign-share", "0.2", "--edge", "accents,len843,day00", "--seed", seed}))
            return QByteArray();
        return ReadAll(cer) + '|' + ReadAll(cere);
    };
    // Runs "a" and "b" use different file names with the same seed 9, so equal bytes show that
    // output depends on the seed and not on the path. Seed 10 must differ. The size floor of 300 *
    // 841 = 252300 bytes rules out two equal empty results.
    const QByteArray first = generate("a", "9");
    QVERIFY(first.size() > 300 * 841);
    QCOMPARE(generate("b", "9"), first);
    const QByteArray other = generate("c", "10");
    QVERIFY(other.size() > 300 * 841 && other != first);
}

void TestGenCensus::rejectsForeignShareWithoutTarget()
{
    // A foreign share with no --out-cere and no --foreign-mixed gives foreign voters nowhere to
    // go, and the tool must then exit with a failure.
    QVERIFY(!Run({"--out-cer", m_dir.filePath("x.txt"), "--voters", "10", "--stations", "1",
                  "--foreign-share", "0.5"}));
}

// Whatever the machine's language, the help is Spanish.
void TestGenCensus::helpInSpanish()
{
    QProcess tool;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Both LANG and LC_ALL are forced to C so that the test machine's locale cannot choose the
    // help language.
    env.insert("LANG", "C");
    env.insert("LC_ALL", "C");
    tool.setProcessEnvironment(env);
    tool.start(QStringLiteral(GEN_CENSUS), {"--help"});
    // Only finishing is checked, not the exit code, since the check is about the text printed to
    // standard output.
    QVERIFY(tool.waitForFinished(60000));
    const QString help = QString::fromUtf8(tool.readAllStandardOutput());
    QVERIFY2(help.contains("Uso:") && help.contains("Opciones:"), qPrintable(help));
    QVERIFY2(!help.contains("Usage:") && !help.contains("Options:"), qPrintable(help));
}

QTEST_GUILESS_MAIN(TestGenCensus)
#include "test_gen_census.moc"
