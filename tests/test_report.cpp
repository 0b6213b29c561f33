// The banded report engine and the report of the composition of the stations: post texts,
// which band lands on which page for which row, interruption, painting, and the PDF the
// command line writes.
#include "cli/Cli.h"
#include "draw/DrawProof.h"
#include "report/CompositionReport.h"
#include "report/ReportLayout.h"
#include "report/ReportDefinition.h"
#include "report/ReportPaint.h"
#include "report/ReportTexts.h"
#include "stations/GeneralData.h"
#include "store/ProgramFolder.h"
#include "store/Store.h"
#include "support/MemberListSource.h"

#include "support/CliRun.h"
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>

#include <QtTest>

namespace {

// Qt tests for the banded report engine and the station composition report, driven at three
// levels. The first level lays out pages from a MemberListSource and reads the placed bands back.
// The second paints a page into a QImage and measures where the ink falls. The third runs the
// command line against a program folder built by fillFolder, then inspects the written PDF with
// the external pdfinfo and pdftotext tools. bandsOf, textsOf and detailsOf reduce a laid-out page
// to plain strings so one QCOMPARE can check a whole page. kGeneral holds the general data passed
// to CompositionReport for the in-memory layouts; fillFolder stores the same four values.
const QVariantMap kGeneral = {{"TIPOELECCIONES", "Elecciones Locales"},
                              {"CIRC", "sevilla"},
                              {"MUNICIPIOAYTO", "écija"},
                              {"JUNTADE", "Écija"}};

// What a page holds, band by band: "cabecera DT/SEC/MESA", "detalle NOMBRE", "cierre".
QStringList bandsOf(const ReportLayout &layout, int page)
{
    QStringList out;
    for (const ReportPlacedBand &b : layout.page(page).bands) {
        // Each placed band remembers the row it was placed for; the ReportRowRef binds that index
        // to the layout's row store so field() reads that row's values.
        const ReportRowRef row(layout.rows(), b.row);
        // Headings are labelled with district/section/station so a page's station can be read off;
        // the closing and other bands are labelled by name only.
        if (b.band->name == QLatin1String("cabecera"))
            out << QStringLiteral("cabecera %1/%2/%3")
                       .arg(row.field("DISTRITO"), row.field("SECCION"), row.field("MESA"));
        else if (b.band->name == QLatin1String("detalle"))
            out << QStringLiteral("detalle ") + row.field("NOMBRE");
        else
            out << b.band->name;
    }
    return out;
}

// Every text a page prints.
QStringList textsOf(const ReportLayout &layout, int page)
{
    // Collects the text of every item as resolved against its band's row, in band and item order,
    // so callers can use contains() and count() on exact strings.
    QStringList out;
    for (const ReportPlacedBand &b : layout.page(page).bands) {
        const ReportRowRef row(layout.rows(), b.row);
        for (const ReportItem &item : b.band->items)
            out << item.textFor(row);
    }
    return out;
}

// filter() keeps every entry containing the substring, so this keeps the "detalle NAME" labels and
// drops heading and closing labels.
QStringList detailsOf(const ReportLayout &layout, int page)
{
    return bandsOf(layout, page).filter(QStringLiteral("detalle"));
}

// Only standard output is returned, decoded as UTF-8, and standard error is dropped. If the tool
// is missing or runs past 60 s, the string is empty or partial, so the assertions built on it fail
// rather than hang.
QString tool(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Pages of a PDF file as pdftotext lays them out, and its page size line.
QStringList pdfPages(const QString &file)
{
    // pdftotext ends each page with a form feed, so splitting on it yields one piece per page plus
    // a trailing blank piece, which is removed next.
    QStringList pages = tool("pdftotext", {"-layout", file, "-"}).split(QLatin1Char('\f'));
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

} // namespace

// QtTest runs each private slot as a test; a slot named X_data supplies the rows that X reads with
// QFETCH and QTEST.
class TestReport : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void postText_data()
    {
        QTest::addColumn<QString>("ts");
        QTest::addColumn<int>("orts");
        QTest::addColumn<QString>("pv");
        QTest::addColumn<int>("orpv");
        QTest::addColumn<QString>("text");
        // With "T" no first ordinal is printed; with "S" it is printed after one leading blank.
        // Vocal numbers follow two blanks after DE, and the expected strings pin those blanks
        // exactly.
        QTest::newRow("titular president")
            << "T" << 1 << "P" << 1 << "TITULAR DE PRESIDENTE/A: D/Dª";
        QTest::newRow("1st substitute of president")
            << "S" << 1 << "P" << 1 << " 1º SUPLENTE DE PRESIDENTE/A: D/Dª";
        QTest::newRow("first titular vocal")
            << "T" << 1 << "V" << 1 << "TITULAR DE  1º VOCAL: D/Dª";
        QTest::newRow("second titular vocal")
            << "T" << 1 << "V" << 2 << "TITULAR DE  2º VOCAL: D/Dª";
        QTest::newRow("2nd substitute of 1st vocal")
            << "S" << 2 << "V" << 1 << " 2º SUPLENTE DE  1º VOCAL: D/Dª";
        // Two-digit ordinals keep the single leading blank, so S,12,V,3 gives " 12º SUPLENTE DE
        // 3º VOCAL: D/Dª" rather than a width-aligned number.
        QTest::newRow("12th substitute of 3rd vocal")
            << "S" << 12 << "V" << 3 << " 12º SUPLENTE DE  3º VOCAL: D/Dª";
    }
    void postText()
    {
        QFETCH(QString, ts);
        QFETCH(int, orts);
        QFETCH(QString, pv);
        QFETCH(int, orpv);
        // QTEST compares the returned text with the row's "text" column.
        QTEST(report::PostText(ts, orts, pv, orpv), "text");
    }

    // One station of nine members fills one page; two stations of one section go on separate
    // pages with their own heading; the second copy starts on a new page and repeats them.
    void stationsOnTheirOwnPages()
    {
        MemberListSource src;
        src.station("01", "001A", "A");
        src.station("01", "001A", "B");
        // The section keeps its trailing blank, and the heading shows it as "010 " unchanged.
        src.station("02", "010 ", "U");
        ReportLayout layout(report::CompositionReport(kGeneral), src);
        // advance() with no limit reads to the end and returns false once nothing is left, leaving
        // the layout Done.
        QVERIFY(!layout.advance());
        QCOMPARE(layout.state(), ReportLayout::State::Done);
        // Three stations, each on its own page, in two copies: pages 0 to 2 are copy 1 and pages 3
        // to 5 repeat them in the same order, hence heads.at(p % 3).
        QCOMPARE(layout.pageCount(), 6);
        const QStringList heads = {"cabecera 01/001A/A", "cabecera 01/001A/B",
                                   "cabecera 02/010 /U"};
        for (int p = 0; p < 6; ++p) {
            const QStringList bands = bandsOf(layout, p);
            // Eleven bands per page: one heading, nine detail lines and one closing block.
            QCOMPARE(bands.size(), 11);
            QCOMPARE(bands.first(), heads.at(p % 3));
            QCOMPARE(bands.last(), QStringLiteral("cierre"));
            // Copy 1 is addressed to the board of the zone, copy 2 to the judge.
            const QStringList texts = textsOf(layout, p);
            QCOMPARE(texts.contains(report::text::BoardAddressee()), p < 3);
            // Copy 1 prints the JUNTADE value "Écija" twice and copy 2 once. MUNICIPIOAYTO comes
            // out as "ÉCIJA", which an exact count does not match.
            QCOMPARE(texts.count(QStringLiteral("Écija")), p < 3 ? 2 : 1);
            QCOMPARE(texts.contains(report::text::JudgeAddressee()), p >= 3);
            QVERIFY(texts.contains(QStringLiteral("N.2")));
        }
        // Member names are numbered across stations, so station A holds NOM1 to NOM9 and station
        // B, on page 1, starts with NOM10.
        QCOMPARE(detailsOf(layout, 1).first(), QStringLiteral("detalle NOM10"));
        QCOMPARE(detailsOf(layout, 4), detailsOf(layout, 1));
        const QStringList heading = textsOf(layout, 2);
        // CIRC and MUNICIPIOAYTO are printed in capitals ("sevilla" becomes "SEVILLA"), while the
        // station keys are printed as stored.
        for (const char *t : {"Elecciones Locales", "SEVILLA", "ÉCIJA", "02", "010 ", "U",
                              "COMUNICACIÓN DE LA COMPOSICIÓN DE LAS MESAS", "D I R E C C I Ó N"})
            QVERIFY2(heading.contains(QString::fromUtf8(t)), t);
    }

    // A station with more members than fit continues on the next page under its heading; the
    // closing block follows its last member.
    void longStationContinues()
    {
        MemberListSource src;
        src.station("01", "001A", "A", 4, 3, 4); // 20 members
        src.station("01", "001A", "B");
        ReportLayout layout(report::CompositionReport(kGeneral), src);
        layout.advance();
        // Printable height of A4 landscape: 210 mm minus top and bottom margins of 6.35 mm, which
        // is 197.3 mm.
        const double body = 210 - 2 * 6.35;
        // Detail lines that fit under one heading, rounded down; pinning it to 13 makes any change
        // to either band height show up here.
        const int perPage =
            int((body - report::kCompositionHeadingMm) / report::kCompositionDetailMm);
        QCOMPARE(perPage, 13);
        // 20 members split 13 + 7 over two pages, and station B takes a third page; two copies
        // give six pages.
        QCOMPARE(layout.pageCount(), 2 * 3);
        for (int copy = 0; copy < 2; ++copy) {
            const int p = copy * 3;
            QCOMPARE(bandsOf(layout, p).first(), QStringLiteral("cabecera 01/001A/A"));
            QCOMPARE(detailsOf(layout, p).size(), 13);
            // The closing block waits for the station's last member, so the first page of a
            // continued station has none.
            QVERIFY(!bandsOf(layout, p).contains(QStringLiteral("cierre")));
            QCOMPARE(bandsOf(layout, p + 1).first(), QStringLiteral("cabecera 01/001A/A"));
            // The continuation page starts with the 14th member, the first one after the 13 that
            // fit.
            QCOMPARE(detailsOf(layout, p + 1).first(), QStringLiteral("detalle NOM14"));
            QCOMPARE(detailsOf(layout, p + 1).size(), 7);
            QCOMPARE(bandsOf(layout, p + 1).last(), QStringLiteral("cierre"));
            QCOMPARE(bandsOf(layout, p + 2).first(), QStringLiteral("cabecera 01/001A/B"));
        }
        // Nothing lies below the bottom margin.
        for (int p = 0; p < layout.pageCount(); ++p) {
            const ReportPlacedBand &last = layout.page(p).bands.back();
            // The check measures yMm within the printable body; 1e-6 absorbs floating-point error
            // in the summed band heights.
            QVERIFY(last.yMm + last.band->heightMm <= body + 1e-6);
        }
    }

    // The detail line: post, names, identity, elector number (station letter and order), the
    // address on two lines, the second empty when the member has none.
    void detailLine()
    {
        MemberListSource src;
        src.station("01", "001A", "C", 1, 1, 1);
        ReportLayout layout(report::CompositionReport(kGeneral), src);
        layout.advance();
        QStringList lines;
        for (const ReportPlacedBand &b : layout.page(0).bands) {
            if (b.band->name != QLatin1String("detalle"))
                continue;
            QStringList cells;
            for (const ReportItem &item : b.band->items)
                cells << item.textFor(ReportRowRef(layout.rows(), b.row));
            lines << cells.join(QLatin1Char('|'));
        }
        // Members are ordered by substitute rank first and post second: titular president, titular
        // 1st vocal, then the 1st substitutes in the same post order. Members 2 and 4 have no
        // second address line, so their lines end in '|'.
        QCOMPARE(
            lines,
            (QStringList{
                "TITULAR DE PRESIDENTE/A: D/Dª|APE1|SEG1|NOM1|00000001X|C0001||CALLE 1|PISO 1",
                "TITULAR DE  1º VOCAL: D/Dª|APE2|SEG2|NOM2|00000002X|C0002||CALLE 2|",
                " 1º SUPLENTE DE PRESIDENTE/A: D/Dª|APE3|SEG3|NOM3|00000003X|C0003||CALLE "
                "3|PISO 3",
                " 1º SUPLENTE DE  1º VOCAL: D/Dª|APE4|SEG4|NOM4|00000004X|C0004||CALLE 4|"}));
    }

    // Pages are ready before the last row is read; an interrupted layout keeps its pages and
    // goes no further.
    void incrementalAndInterrupted()
    {
        MemberListSource src;
        // Forty one-page stations with sections 000A to 039A; arg(i, 3, 10, '0') zero-pads i to
        // three digits.
        for (int i = 0; i < 40; ++i)
            src.station("01", QStringLiteral("%1A").arg(i, 3, 10, QLatin1Char('0')), "A");
        ReportLayout layout(report::CompositionReport(kGeneral), src);
        // advance(20) reads at most 20 rows and returns true while rows remain. Twenty rows are
        // two full stations of nine plus two members of a third, so only the first two pages are
        // finished.
        QVERIFY(layout.advance(20));
        QCOMPARE(src.read, 20);
        QCOMPARE(layout.finishedPages(), 2);
        // Interrupting closes the page in progress and keeps it: three pages, all finished, and
        // src.read stays at 20 because nothing more is read.
        layout.interrupt();
        QCOMPARE(layout.state(), ReportLayout::State::Interrupted);
        QVERIFY(!layout.advance());
        QCOMPARE(src.read, 20);
        QCOMPARE(layout.pageCount(), 3);
        QCOMPARE(layout.finishedPages(), 3);
    }

    // A band taller than an empty page is printed there instead of looping on new pages.
    void bandTallerThanPage()
    {
        ReportDefinition def;
        def.pageMm = QSizeF(100, 50);
        def.listing.detail.name = QStringLiteral("detalle");
        // The detail band is 80 mm tall on a 50 mm page, so it can never fit even on an empty
        // page.
        def.listing.detail.heightMm = 80;
        MemberListSource src;
        src.station("01", "001A", "A", 0, 1, 0);
        ReportLayout layout(def, src);
        layout.advance();
        // A finite page count proves the layout placed the band instead of opening new empty pages
        // forever.
        QCOMPARE(layout.pageCount(), 2);
    }

    // The longest texts of the report stay whole inside their boxes at every zoom of the
    // preview (83 %, 100 %, 118 %, ...) and on paper: a text wider than its box is narrowed,
    // never cut at the box's edge.
    void textsStayInTheirBoxes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("widthMm");
        QTest::addColumn<double>("points");
        QTest::addColumn<double>("paddingMm");
        QTest::addColumn<bool>("bold");
        QTest::newRow("1st substitute of the president")
            << report::PostText("S", 1, "P", 1) << 46.8 << 7.0 << 0.6 << false;
        QTest::newRow("2nd substitute of the 1st vocal")
            << report::PostText("S", 2, "V", 1) << 46.8 << 7.0 << 0.6 << false;
        QTest::newRow("elector number heading") << "NºELECTOR" << 16.9 << 8.0 << 0.8 << false;
        QTest::newRow("long surname") << "FERNÁNDEZ DE CÓRDOBA-MONTMORENCY" << 41.0 << 7.0 << 0.6
                                      << true;
    }
    void textsStayInTheirBoxes()
    {
        QFETCH(QString, text);
        QFETCH(double, widthMm);
        QFETCH(double, points);
        QFETCH(double, paddingMm);
        QFETCH(bool, bold);
        ReportDefinition def;
        // The page is the box width plus 2 mm on each side and 14 mm tall; the item sits at x = 2
        // mm, so any ink right of the box would still land on the image.
        def.pageMm = QSizeF(widthMm + 4, 14);
        def.listing.detail.name = "detalle";
        def.listing.detail.heightMm = 10;
        ReportItem &item = def.listing.detail.add({2, 0, widthMm, 9.26}, text,
                                                  ReportFont{"Arial", points, bold});
        item.paddingMm = paddingMm;
        MemberListSource src;
        src.station("01", "001A", "A", 0, 0, 0);
        ReportLayout layout(def, src);
        layout.advance();
        // 600/96 makes the pixel scale of a 600 dpi print, beside the screen zooms.
        for (double zoom : {0.83, 1.0, 1.18, 1.5, 2.0, 600 / 96.0}) {
            // 96 px per inch over 25.4 mm per inch gives about 3.78 px/mm at 100 % and about 7.56
            // px/mm at 200 %.
            const double pxPerMm = 96 / 25.4 * zoom;
            // Two extra pixels keep the rounded-down size from cutting off the page's last column
            // or row.
            QImage image(int((widthMm + 4) * pxPerMm) + 2, int(14 * pxPerMm) + 2,
                         QImage::Format_RGB32);
            // 3780 dots per metre is about 96 dpi, so point sizes turn into pixels as on a 96 dpi
            // screen, and zoom enters only through pxPerMm.
            image.setDotsPerMeterX(3780);
            image.setDotsPerMeterY(3780);
            image.fill(Qt::white);
            {
                // The painter lives in its own block because QPainter ends painting when
                // destroyed, and the pixels are read only after that.
                QPainter p(&image);
                p.setRenderHint(QPainter::Antialiasing);
                p.setRenderHint(QPainter::TextAntialiasing);
                report::PaintPage(p, layout, 0, QPointF(0, 0), pxPerMm);
            }
            // Every pixel darker than gray 160 counts as ink; first and last track its leftmost
            // and rightmost columns over all rows.
            int first = image.width(), last = -1;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    if (qGray(image.pixel(x, y)) < 160) {
                        first = qMin(first, x);
                        last = qMax(last, x);
                    }
            // Edges of the text area inside the padding, in pixels. For the 46.8 mm box with 0.6
            // mm padding at 100 %, left = 2.6 × 3.78 ≈ 9.8 and right = 48.2 × 3.78 ≈ 182.2.
            const double left = (2 + paddingMm) * pxPerMm;
            const double right = (2 + widthMm - paddingMm) * pxPerMm;
            // Ink stops short of the box's right edge: nothing was cut there.
            QVERIFY2(last >= 0 && last < int(right) - 1,
                     qPrintable(QString("zoom %1: ink to %2, box ends at %3")
                                    .arg(zoom).arg(last).arg(right)));
            // One pixel of antialiasing bleed past the padded left edge is allowed.
            QVERIFY(first >= int(left) - 1);
            // Narrowed, not shrunk to nothing: the text still fills most of its box.
            QVERIFY(last - first > 0.5 * (right - left));
        }
    }

    // Painting draws the page's texts and frames (not a blank page).
    void paintsOnAnImage()
    {
        MemberListSource src;
        src.station("01", "001A", "A");
        ReportLayout layout(report::CompositionReport(kGeneral), src);
        layout.advance();
        // Two pixels per millimetre of a 296 × 210 mm sheet.
        QImage image(296 * 2, 210 * 2, QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            QPainter p(&image);
            report::PaintPage(p, layout, 0, QPointF(0, 0), 2.0);
        }
        int dark = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                dark += qGray(image.pixel(x, y)) < 128;
        // A blank page would give no pixels darker than gray 128; the threshold demands real text
        // and frames.
        QVERIFY(dark > 1000);
    }

    // The command line writes the report as PDF: A4 landscape, a page per station and copy,
    // the heading values, the member lines and the addressee of each copy on every page.
    void pdfFromCommandLine_data()
    {
        QTest::addColumn<QStringList>("range");
        QTest::addColumn<QStringList>("stations"); // "SEC MESA" per page of one copy
        QTest::newRow("every station")
            << QStringList{} << QStringList{"001A A", "001A B", "002B A"};
        // The lowercase "001a" as the upper bound still selects section 001A.
        QTest::newRow("one section")
            << QStringList{"--sec1", "001A", "--sec2", "001a"} << QStringList{"001A A", "001A B"};
        QTest::newRow("one district")
            << QStringList{"--dt1", "2", "--dt2", "2"} << QStringList{"002B A"};
        // A section typed without a subsection is padded with a blank, as reserveDrawNamed shows
        // for "003". A blank sorts before letters, so "001 " ≤ "001A" ≤ "002 " selects 001A, while
        // "002B" > "002 " stays out.
        QTest::newRow("sections typed without subsection")
            << QStringList{"--sec1", "001", "--sec2", "002"} << QStringList{"001A A", "001A B"};
    }
    void pdfFromCommandLine()
    {
        QFETCH(QStringList, range);
        QFETCH(QStringList, stations);
        QTemporaryDir dir;
        const QString data = dir.path() + "/prog";
        fillFolder(data);
        const QString pdf = dir.path() + "/n2.pdf";
        // RunCli runs the command line with these arguments; Run holds its exit code, standard
        // output and standard error.
        const Run r = RunCli(QStringList{"--data", data, "report", "--pdf", pdf} + range);
        QVERIFY2(r.rc == 0, qPrintable(r.err));
        const QString info = tool("pdfinfo", {pdf});
        // Two copies, so twice as many pages as stations selected.
        QVERIFY2(
            info.contains(QRegularExpression(QString("Pages: +%1\n").arg(2 * stations.size()))),
            qPrintable(info));
        // Portrait A4 is 595 × 842 pt; width first means landscape, and 841 or 842 with any
        // decimals is accepted.
        QVERIFY2(info.contains(
                     QRegularExpression("Page size: +84[12][.\\d]* x 595[.\\d]* pts \\(A4\\)")),
                 qPrintable(info));
        QVERIFY2(info.contains(QRegularExpression("Title: +Composición de las mesas\n")),
                 qPrintable(info));
        // The main draw's title carries no reserve-draw suffix.
        QVERIFY(!info.contains("reservas"));
        const QStringList pages = pdfPages(pdf);
        QCOMPARE(pages.size(), 2 * stations.size());
        for (int p = 0; p < pages.size(); ++p) {
            const QString &text = pages.at(p);
            // Copy 2 repeats copy 1's station order, so page p shows station p % count.
            const QStringList key = stations.at(p % stations.size()).split(' ');
            // In fillFolder, only section 002B belongs to district 02.
            const QString dt = key.at(0) == "002B" ? "02" : "01";
            // pdftotext lays the heading values out on one line: CIRC and MUNICIPIOAYTO in
            // capitals, district, section, station, then JUNTADE as stored.
            const QRegularExpression values(
                QStringLiteral("SEVILLA +ÉCIJA +%1 +%2 +%3 +Écija").arg(dt, key.at(0), key.at(1)));
            QVERIFY2(text.contains(values), qPrintable(text));
            QVERIFY(text.contains("Elecciones Locales"));
            // fillFolder builds the surname as PEREZ- plus section and station and the identifier
            // as eight digits plus Z. The elector number is printed as the station letter followed
            // by the four-digit ORDENENLISTAS.
            const QRegularExpression president(
                QString("TITULAR DE PRESIDENTE/A: D/Dª +PEREZ-%1%2 +GARCÍA +ANA +\\d{8}Z "
                        "+%2\\d{4}\\n")
                    .arg(key.at(0), key.at(1)));
            QVERIFY2(text.contains(president), qPrintable(text));
            QVERIFY(text.contains(QRegularExpression("2º SUPLENTE DE +1º VOCAL: D/Dª")));
            // Nine members per station, and each post text ends in "D/Dª".
            QCOMPARE(text.count("D/Dª"), 9);
            // The first address line ends its text line once per member. Odd-numbered members get
            // "2º IZQ", and any nine consecutive numbers include at least four odd ones.
            QCOMPARE(text.count(QRegularExpression("CALLE MAYOR \\d+\\n")), 9);
            QVERIFY(text.count("2º IZQ") >= 4);
            // The first stations.size() pages are copy 1, addressed to the zone board; the rest
            // are copy 2, addressed to the judge.
            const bool board = p < stations.size();
            QCOMPARE(text.contains(QRegularExpression(
                         "SR/A PRESIDENTE/A DE LA JUNTA ELECTORAL DE ZONA DE +Écija")),
                     board);
            QCOMPARE(text.contains("SR./A. JUEZ"), !board);
            QVERIFY(text.contains("FIRMA") && text.contains("N.2"));
        }
    }

    // An empty selection writes nothing and says so; a file that cannot be written is named.
    void pdfRefused()
    {
        QTemporaryDir dir;
        const QString data = dir.path() + "/prog";
        fillFolder(data);
        const QString pdf = dir.path() + "/n2.pdf";
        // No member is in district 5: exit code 1, the message, and no file left behind.
        Run r = RunCli({"--data", data, "report", "--dt1", "5", "--dt2", "5", "--pdf", pdf});
        QCOMPARE(r.rc, 1);
        QVERIFY(r.err.contains("No existen personas que cumplan las condiciones indicadas"));
        QVERIFY(!QFile::exists(pdf));
        // The fixture has draws 1 and 2 only, so draw 3 fails with code 1.
        r = RunCli({"--data", data, "report", "--draw", "3", "--pdf", pdf});
        QCOMPARE(r.rc, 1);
        const QString bad = dir.path() + "/no/such/folder/n2.pdf";
        // Writing into a missing folder fails with code 1, and the error names the path.
        r = RunCli({"--data", data, "report", "--pdf", bad});
        QCOMPARE(r.rc, 1);
        QVERIFY2(r.err.contains(bad), qPrintable(r.err));
        // Leaving out --pdf, or passing district 100, is a usage error with code 2, kept apart
        // from the failures with code 1.
        QCOMPARE(RunCli({"--data", data, "report"}).rc, 2);
        QCOMPARE(RunCli({"--data", data, "report", "--dt1", "100", "--pdf", pdf}).rc, 2);
    }

    // A reserve draw's report says which draw it is, in the PDF's title and on every page;
    // without --draw the report is the main draw's. Its section typed as "003" is "003 ".
    void reserveDrawNamed()
    {
        QTemporaryDir dir;
        const QString data = dir.path() + "/prog";
        fillFolder(data);
        const QString pdf = dir.path() + "/n2.pdf";
        // The only draw-2 member is in section "003 ", station A: one station in two copies, so
        // two pages.
        Run r = RunCli(
            {"--data", data, "report", "--draw", "2", "--sec1", "003", "--sec2", "003", "--pdf", pdf});
        QVERIFY2(r.rc == 0, qPrintable(r.err));
        QVERIFY(tool("pdfinfo", {pdf}).contains(
            QRegularExpression("Title: +Composición de las mesas - Sorteo de reservas nº 2\n")));
        QStringList pages = pdfPages(pdf);
        QCOMPARE(pages.size(), 2);
        for (const QString &page : pages) {
            QVERIFY2(page.contains("COMUNICACIÓN DE LA COMPOSICIÓN DE LAS MESAS - SORTEO DE "
                                   "RESERVAS Nº 2"),
                     qPrintable(page));
            QVERIFY(page.contains("RESERVA-UNO"));
        }
        // Without --draw only draw 1 is reported: three stations in two copies, and nothing from
        // the reserve member.
        r = RunCli({"--data", data, "report", "--pdf", pdf});
        QVERIFY2(r.rc == 0, qPrintable(r.err));
        pages = pdfPages(pdf);
        QCOMPARE(pages.size(), 6);
        for (const QString &page : pages)
            QVERIFY(!page.contains("RESERVA") && !page.contains("reserva"));
    }

    // The record of a draw: what it states, checked in the PDF's text, for a draw recorded
    // before draws kept their proof, a verifiable draw and one changed since by a
    // substitution; the log notes it; a draw without members is refused and writes nothing.
    void drawRecordPdf_data()
    {
        // The proof column picks the DrawProof written before the record is asked for: none, one
        // matching the current result, or one whose result fingerprint differs.
        QTest::addColumn<QString>("proof"); // "", "seed" or "changed"
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QStringList>("absent");
        QTest::newRow("no proof recorded")
            << QString() << QStringList{"Sorteo no verificable", "Huella del censo (no consta)"}
            << QStringList{"Semilla", "Huella al sortear"};
        QTest::newRow("verifiable")
            << "seed"
            << QStringList{"Sorteo verificable (semilla pública)", "Semilla pública 07 21 33 48",
                           "Huella del censo " + QString(64, 'a'), "sorteo-mesas verify"}
            << QStringList{"no verificable", "Huella al sortear"};
        QTest::newRow("changed since")
            << "changed"
            << QStringList{"Huella al sortear " + QString(64, 'b'),
                           "El resultado ha cambiado después del sorteo"}
            << QStringList{};
    }
    void drawRecordPdf()
    {
        QFETCH(QString, proof);
        QFETCH(QStringList, expected);
        QFETCH(QStringList, absent);
        QTemporaryDir dir;
        const QString data = dir.path() + "/prog";
        fillFolder(data);
        QString result;
        {
            // The block ends the Store before the command line opens the same folder.
            Store store(data);
            store.open();
            // The incident's text has to reappear in the record.
            store.exec("INSERT INTO inc (ID, INC) VALUES (1, 'SORTEO 2: FALTAN VOCALES EN LA "
                       "MESA 01 001A A')");
            // The secretary's name and the age limits reappear as "Fdo.: LUISA RUIZ" and "de 18 a
            // 70 años".
            stations::WriteGeneralData(
                store.db(), {{"NOMBRESECRETARIO", "LUISA RUIZ"}, {"EDAD1", 18}, {"EDAD2", 70}});
            // Fingerprint of draw 1's current result as hex; the next check expects 64 characters,
            // that is 32 bytes.
            result = QString::fromLatin1(draw::ResultFingerprint(store.db(), 1).toHex());
            if (!proof.isEmpty()) {
                DrawProof p;
                p.draw = 1;
                p.verifiable = true;
                p.seed = "07 21 33 48";
                // Hex of 32 bytes of 0xaa is 64 'a' characters, which the "verifiable" row expects
                // to find.
                p.censusFingerprint = QByteArray(32, char(0xaa));
                // For "changed", the stored result fingerprint differs from the current one, which
                // makes the record state that the result changed after the draw.
                p.resultFingerprint = proof == "changed" ? QByteArray(32, char(0xbb))
                                                         : draw::ResultFingerprint(store.db(), 1);
                p.at = QDateTime::currentDateTime();
                p.firstDraw = 1;
                draw::WriteDrawProof(store.db(), p);
            }
        }
        QCOMPARE(result.size(), 64);
        const QString pdf = dir.path() + "/acta.pdf";
        Run r = RunCli({"--data", data, "draw-record", "--draw", "1", "--pdf", pdf});
        QVERIFY2(r.rc == 0, qPrintable(r.err));
        const QString info = tool("pdfinfo", {pdf});
        QVERIFY2(info.contains("Acta del sorteo") && info.contains("(A4)"), qPrintable(info));
        // One blank between label and value, whatever the layout's spacing.
        const QString text = pdfPages(pdf).join("\n").replace(QRegularExpression("[ ]{2,}"), " ");
        // 27 members are draw 1's three stations of nine; the reserve member belongs to draw 2.
        expected << "ACTA DEL SORTEO"
                 << "Elecciones Locales"
                 << "Miembros designados 27\n"
                 << "Sorteo número 1 (principal)"
                 << "de 18 a 70 años"
                 << "FALTAN VOCALES EN LA MESA 01 001A A"
                 << "EL/LA SECRETARIO/A"
                 << "Fdo.: LUISA RUIZ"
                 << "Huella del resultado " + result
                 << QString("sorteo-mesas, versión ") + SORTEO_MESAS_VERSION;
        for (const QString &e : expected)
            QVERIFY2(text.contains(e), qPrintable(e + "\n---\n" + text));
        for (const QString &a : absent)
            QVERIFY2(!text.contains(a), qPrintable(a + "\n---\n" + text));
        // The fingerprints end inside the right margin (18 mm: 544 of the page's 595 points).
        const QString inside = tool(
            "pdftotext", {"-layout", "-x", "0", "-y", "0", "-W", "544", "-H", "842", pdf, "-"});
        QVERIFY2(inside.contains(result), qPrintable(inside));
        QVERIFY2(text.contains(QRegularExpression("Fecha y hora de esta acta \\d\\d/\\d\\d/20")),
                 qPrintable(text));
        // Writing the record leaves an audit entry naming its model.
        QVERIFY(RunCli({"--data", data, "audit"}).out.contains("modelo: Acta del sorteo"));

        const QString none = dir.path() + "/none.pdf";
        // A missing draw fails with code 1 and its message, and no file is written; leaving out
        // --draw is a usage error with code 2.
        r = RunCli({"--data", data, "draw-record", "--draw", "3", "--pdf", none});
        QCOMPARE(r.rc, 1);
        QVERIFY(r.err.contains("NO EXISTE EL SORTEO NÚMERO 3"));
        QVERIFY(!QFile::exists(none));
        QCOMPARE(RunCli({"--data", data, "draw-record", "--pdf", none}).rc, 2);
    }

private:
    // A program folder with general data and the members of draw 1 in three stations.
    static void fillFolder(const QString &data)
    {
        store::InstallProgramFolder(data);
        Store store(data);
        store.open();
        Database &db = store.db();
        stations::WriteGeneralData(db, {{"TIPOELECCIONES", "Elecciones Locales"},
                                        {"CIRC", "sevilla"},
                                        {"MUNICIPIOAYTO", "écija"},
                                        {"JUNTADE", "Écija"}});
        MemberListSource src;
        src.station("01", "001A", "A");
        src.station("01", "001A", "B");
        src.station("02", "002B", "A");
        // Stored in key order, not in the report's order.
        std::sort(src.rows.begin(), src.rows.end());
        int n = 0;
        for (const QStringList &row : src.rows) {
            ++n;
            // Named placeholders bind the values listed below; each row takes its load order, list
            // order, surname, identifier and address from n.
            db.exec(QStringLiteral(
                        "INSERT INTO result (DISTRITO,SECCION,MESA,PV,AB,ORPV,ORTS,TS,NUMSORTEO,"
                        "ORDENCARGA,ORDENENLISTAS,APELLIDO1,APELLIDO2,NOMBRE,IDENTIFICADOR,"
                        "DOMICILIOELECTOR1,DOMICILIOELECTOR2) VALUES (:d,:s,:m,:pv,:ab,:orpv,"
                        ":orts,:ts,1,:n,:ord,:a1,'GARCÍA','ANA',:id,:dom1,:dom2)"),
                    {{"d", row.at(0)},
                     {"s", row.at(1)},
                     {"m", row.at(2)},
                     {"pv", row.at(3)},
                     {"ab", row.at(4)},
                     {"orpv", row.at(5).toInt()},
                     {"orts", row.at(6).toInt()},
                     {"ts", row.at(7)},
                     {"n", n},
                     {"ord", QStringLiteral("%1").arg(n, 4, 10, QLatin1Char('0'))},
                     {"a1", QStringLiteral("PEREZ-%1%2").arg(row.at(1), row.at(2))},
                     {"id", QStringLiteral("%1Z").arg(n, 8, 10, QLatin1Char('0'))},
                     {"dom1", QStringLiteral("CALLE MAYOR %1").arg(n)},
                     {"dom2", n % 2 ? QStringLiteral("2º IZQ") : QString()}});
        }
        // A reserve draw: one member, in a section without subsection.
        db.exec(QStringLiteral("INSERT INTO result (DISTRITO,SECCION,MESA,PV,AB,ORPV,ORTS,TS,"
                               "NUMSORTEO,ORDENCARGA,APELLIDO1,NOMBRE) VALUES ('01','003 ','A',"
                               "'P','A',1,1,'T',2,99,'RESERVA-UNO','LUIS')"));
        // The store is closed before the caller starts command-line runs on the same folder.
        store.close();
    }
};

QTEST_MAIN(TestReport)
#include "test_report.moc"
