// The user manual keeps up with the program: every text of the subsystems' texts headers is in
// its message chapter, every merge field in its field table, every command in its command
// chapter; and the program folder gets the manual, refreshed when the program's copy is newer.

#include "cli/Cli.h"
#include "documents/MergeRecord.h"
#include "shell/Manual.h"
#include "shell/ShellTexts.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>

namespace {

QString ReadText(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

QString ManualSource(const char *file)
{
    return ReadText(QStringLiteral(SM_SOURCE_DIR "/docs/manual/") + QLatin1String(file));
}

// Runs of blanks and line breaks count as one space: the manual may wrap a message.
QString Flat(const QString &text)
{
    return text.simplified();
}

// The pieces of text of each inline function of a texts header: the contents of its
// QStringLiteral(...) (adjacent literals joined, escapes read), cut at the %N placeholders.
QStringList HeaderTexts(const QString &header)
{
    static const QRegularExpression literal(
        QStringLiteral(R"re(QStringLiteral\(((?:\s*"(?:[^"\\]|\\.)*")+)\s*\))re"));
    static const QRegularExpression part(QStringLiteral(R"re("((?:[^"\\]|\\.)*)")re"));
    static const QRegularExpression placeholder(QStringLiteral("%\\d"));
    QStringList pieces;
    auto it = literal.globalMatch(header);
    while (it.hasNext()) {
        const QString joined = it.next().captured(1);
        QString text;
        auto parts = part.globalMatch(joined);
        while (parts.hasNext()) {
            const QString raw = parts.next().captured(1);
            for (qsizetype i = 0; i < raw.size(); ++i) {
                if (raw[i] != QLatin1Char('\\') || i + 1 == raw.size()) {
                    text += raw[i];
                    continue;
                }
                const QChar escaped = raw[++i];
                text += escaped == QLatin1Char('n')   ? QChar(QLatin1Char('\n'))
                        : escaped == QLatin1Char('t') ? QChar(QLatin1Char('\t'))
                                                      : escaped;
            }
        }
        for (const QString &piece : text.split(placeholder)) {
            const QString flat = Flat(piece);
            if (std::any_of(flat.begin(), flat.end(), [](QChar c) { return c.isLetter(); }))
                pieces << flat;
        }
    }
    return pieces;
}

} // namespace

class TestManual : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void messageChapterHasEveryText_data()
    {
        QTest::addColumn<QString>("header");
        const QDir src(QStringLiteral(SM_SOURCE_DIR "/src"));
        int headers = 0;
        for (const QString &folder : src.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            for (const QString &file :
                 QDir(src.filePath(folder)).entryList({QStringLiteral("*Texts.h")}, QDir::Files)) {
                QTest::newRow(qPrintable(file)) << src.filePath(folder + QLatin1Char('/') + file);
                ++headers;
            }
        }
        QVERIFY(headers > 0);
    }
    void messageChapterHasEveryText()
    {
        QFETCH(QString, header);
        const QString chapter = Flat(ManualSource("mensajes.adoc"));
        QVERIFY(!chapter.isEmpty());
        const QStringList texts = HeaderTexts(ReadText(header));
        QVERIFY(!texts.isEmpty());
        QStringList missing;
        for (const QString &t : texts)
            if (!chapter.contains(t))
                missing << t;
        QVERIFY2(missing.isEmpty(),
                 qPrintable(QStringLiteral("not in docs/manual/mensajes.adoc:\n") +
                            missing.join(QLatin1Char('\n'))));
    }

    // The field table names every merge field, and the command chapter every command of the
    // command line's help.
    void fieldAndCommandChapters()
    {
        const QString fields = ManualSource("campos.adoc");
        QStringList missing;
        for (const MergeField &f : documents::MergeFields())
            if (!fields.contains(QStringLiteral("|`") + f.name + QLatin1Char('`')))
                missing << f.name;
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QLatin1Char(' '))));

        QString help;
        QString errors;
        QTextStream out(&help);
        QTextStream err(&errors);
        QCOMPARE(cli::RunCommandLine({QStringLiteral("--help")}, out, err), 0);
        out.flush();
        const QString commands = ManualSource("ordenes.adoc");
        static const QRegularExpression synopsis(QStringLiteral("^  ([a-z][a-z-]+)(\\s|$)"),
                                                 QRegularExpression::MultilineOption);
        int seen = 0;
        auto it = synopsis.globalMatch(help.section(QStringLiteral("Opciones:"), 0, 0));
        while (it.hasNext()) {
            const QString name = it.next().captured(1);
            ++seen;
            if (!commands.contains(QStringLiteral("|`") + name))
                missing << name;
        }
        QVERIFY(seen > 10);
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QLatin1Char(' '))));
    }

    // The folder's copy: put there when missing, replaced when the program's copy is newer,
    // kept when it is as new; no program copy changes nothing.
    void installManual()
    {
        QTemporaryDir program;
        QTemporaryDir folder;
        const QString source = program.filePath(shell::text::ManualFile());
        const QString target = folder.filePath(shell::text::ManualFile());
        const auto write = [](const QString &path, const QByteArray &bytes, const QDateTime &at) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            QCOMPARE(f.write(bytes), bytes.size());
            QVERIFY(f.flush()); // the time is set after the data, not before
            f.setFileTime(at, QFileDevice::FileModificationTime);
        };
        const QDateTime older = QDateTime::currentDateTime().addDays(-2);
        const QDateTime newer = older.addDays(1);

        QVERIFY(!shell::InstallManual(folder.path(), QString()));
        QVERIFY(!shell::InstallManual(folder.path(), source));
        QVERIFY(!QFile::exists(target));

        write(source, "primera", older);
        QVERIFY(shell::InstallManual(folder.path(), source));
        QCOMPARE(ReadText(target), QString("primera"));
        QCOMPARE(QFileInfo(target).lastModified(), QFileInfo(source).lastModified());

        // As new: kept (a copy edited in the folder with the same time stays).
        write(target, "de la carpeta", older);
        QVERIFY(shell::InstallManual(folder.path(), source));
        QCOMPARE(ReadText(target), QString("de la carpeta"));

        write(source, "segunda", newer);
        QVERIFY(shell::InstallManual(folder.path(), source));
        QCOMPARE(ReadText(target), QString("segunda"));
        // Nothing but the manual is left in the folder.
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList{shell::text::ManualFile()});

        // A folder that cannot be written keeps its copy and says it has one.
        write(source, "tercera", newer.addDays(1));
        QFile::setPermissions(folder.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        const bool writable = QFileInfo(folder.path()).isWritable(); // root writes anyway
        QVERIFY(shell::InstallManual(folder.path(), source));
        QFile::setPermissions(folder.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                 QFileDevice::ExeOwner);
        if (!writable)
            QCOMPARE(ReadText(target), QString("segunda"));
    }

    // Every page opens the manual at a chapter, and each chapter is a section of the manual.
    void chapterOfEveryPage()
    {
        QString manual;
        for (const char *file : {"manual.adoc", "capitulos.adoc", "documentos.adoc"})
            manual += ManualSource(file);
        for (int page = 0; page <= 7; ++page) {
            const QString dest = shell::ManualChapter(page, false);
            QVERIFY2(manual.contains(QStringLiteral("[[") + dest + QStringLiteral("]]")),
                     qPrintable(dest));
        }
        const QString list = shell::ManualChapter(3, true);
        QVERIFY(manual.contains(QStringLiteral("[[") + list + QStringLiteral("]]")));
    }
};

QTEST_GUILESS_MAIN(TestManual)
#include "test_manual.moc"
