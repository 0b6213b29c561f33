/*
 * Builds the landscape report of who sits at each station after a draw. Rows are grouped by
 * district, section and station, and each group starts a new page. The district group carries a
 * heading set to repeat, with the election, the title, the station identity and the column
 * captions. Each member prints as one framed line, and each station ends with the closing block.
 * The whole listing is built twice: once addressed to the board with its name, and once as a
 * sub-listing addressed to the judge without it.
 */
#include "report/CompositionReport.h"

#include "report/ReportTexts.h"
#include "util/TextUtils.h"

namespace {

// One table column; the heading captions and the detail cells both place themselves by these
// edges, so a change here moves both.
struct Column
{
    const char *caption;
    double left;
    double width;
};

// The columns of the table, left edge and width in millimetres.
const Column kColumns[] = {{"CARGO EN LA MESA", 13.5, 46.8},  {"1º APELLIDO", 60.1, 41.0},
                           {"2º APELLIDO", 100.8, 41.0},      {"NOMBRE", 141.6, 32.8},
                           {"D.N.I.", 174.1, 15.6},           {"NºELECTOR", 189.4, 16.9},
                           {"D I R E C C I Ó N", 206.1, 74.1}};

// This is the width of A4 landscape. The big titles are centred across it from x 0, which matches
// the zero left margin set in CompositionReport.
constexpr double kPageWidthMm = 296;
constexpr double kTableLeftMm = 13.5;
// 13.5 + 266.7 = 280.2 mm, the right edge reached by the last column (206.1 + 74.1) and by the
// board cell (189.4 + 90.8).
constexpr double kTableWidthMm = 266.7;

ReportFont font(double points, bool bold = false)
{
    return ReportFont{QStringLiteral("Arial"), points, bold};
}

QString general(const QVariantMap &g, const char *field)
{
    return g.value(QString::fromLatin1(field)).toString();
}

std::function<QString(const ReportRowRef &)> field(const char *name)
{
    // The name is converted once; the returned function reads that field from whichever row is
    // being printed.
    const QString f = QString::fromLatin1(name);
    return [f](const ReportRowRef &row) { return row.field(f); };
}

ReportBand headingBlock(const QVariantMap &g, const QString &drawNote)
{
    ReportBand b;
    b.name = QStringLiteral("cabecera");
    b.heightMm = report::kCompositionHeadingMm;
    b.add({0, 2, kPageWidthMm, 9}, general(g, "TIPOELECCIONES"), font(18, true), Qt::AlignCenter);
    // For a reserve draw, the note follows the title after " - ", in capitals.
    const QString title = drawNote.isEmpty() ? report::text::CompositionTitle()
                                             : report::text::CompositionTitle() +
                                                   QStringLiteral(" - ") + util::UpperEs(drawNote);
    b.add({0, 12, kPageWidthMm, 6}, title, font(12), Qt::AlignCenter);

    struct Cell
    {
        const char *caption;
        double left;
        double width;
        std::function<QString(const ReportRowRef &)> value;
    };
    // The circumscription, the municipality and the board are read once, when the band is built;
    // district, section and station are read from the current row.
    const QString circ = util::UpperEs(general(g, "CIRC"));
    const QString municipio = util::UpperEs(general(g, "MUNICIPIOAYTO"));
    const QString junta = general(g, "JUNTADE");
    const Cell cells[] = {
        {"Circunscripción Electoral", 13.5, 46.8, [circ](const ReportRowRef &) { return circ; }},
        {"Municipio", 60.1, 41.0, [municipio](const ReportRowRef &) { return municipio; }},
        {"Distrito Censal", 100.8, 41.0, field("DISTRITO")},
        {"Sección", 141.6, 32.8, field("SECCION")},
        {"Mesa", 174.1, 15.6, field("MESA")},
        {"Junta Electoral de Zona de", 189.4, 90.8,
         [junta](const ReportRowRef &) { return junta; }},
    };
    constexpr double top = 21;
    // Each cell is a framed 13 mm box, with its caption at the top and the bold value 6.5 mm down.
    for (const Cell &c : cells) {
        ReportItem &box = b.add({c.left, top, c.width, 13}, QString(), font(9));
        box.frame = true;
        b.add({c.left, top + 0.8, c.width, 5.5}, QString::fromUtf8(c.caption), font(9)).paddingMm =
            1;
        b.add({c.left, top + 6.5, c.width, 5.5}, c.value, font(8, true)).paddingMm = 1;
    }
    b.add({kTableLeftMm, 43, kTableWidthMm, 4.5}, report::text::LegalLine1(), font(9));
    b.add({kTableLeftMm, 47.5, kTableWidthMm, 4.5}, report::text::LegalLine2(), font(9));
    for (const Column &c : kColumns) {
        ReportItem &head = b.add({c.left, 59, c.width, 10}, QString::fromUtf8(c.caption), font(8),
                                 Qt::AlignCenter);
        head.frame = true;
        head.paddingMm = 0.8;
    }
    return b;
}

ReportBand detailLine()
{
    ReportBand b;
    b.name = QStringLiteral("detalle");
    b.heightMm = report::kCompositionDetailMm;
    const double h = report::kCompositionDetailMm;
    // Captures the band by reference; every cell gets a frame and 0.6 mm padding in 7-point type.
    auto cell = [&b, h](int column, std::function<QString(const ReportRowRef &)> value, bool bold,
                        Qt::Alignment align) {
        const Column &c = kColumns[column];
        ReportItem &item = b.add({c.left, 0, c.width, h}, std::move(value), font(7, bold), align);
        item.frame = true;
        item.paddingMm = 0.6;
    };
    const Qt::Alignment left = Qt::AlignLeft | Qt::AlignVCenter;
    cell(
        0,
        [](const ReportRowRef &r) {
            return report::PostText(
                r.field(QStringLiteral("TS")), r.field(QStringLiteral("ORTS")).toLongLong(),
                r.field(QStringLiteral("PV")), r.field(QStringLiteral("ORPV")).toLongLong());
        },
        false, left);
    cell(1, field("APELLIDO1"), true, left);
    cell(2, field("APELLIDO2"), true, left);
    cell(3, field("NOMBRE"), true, left);
    cell(4, field("IDENTIFICADOR"), true, left);
    // The elector number is the station followed by the list order, joined as text: MESA "A" and
    // ORDENENLISTAS "0123" give "A0123".
    cell(
        5,
        [](const ReportRowRef &r) {
            return r.field(QStringLiteral("MESA")) + r.field(QStringLiteral("ORDENENLISTAS"));
        },
        true, Qt::AlignCenter);
    const Column &dir = kColumns[6];
    // The address column is one empty framed box, with the two address lines drawn unframed inside
    // it at 1.3 and 4.5 mm.
    b.add({dir.left, 0, dir.width, h}, QString(), font(7)).frame = true;
    b.add({dir.left, 1.3, dir.width, 3.2}, field("DOMICILIOELECTOR1"), font(7, true)).paddingMm =
        1;
    b.add({dir.left, 4.5, dir.width, 3.2}, field("DOMICILIOELECTOR2"), font(7, true)).paddingMm =
        1;
    return b;
}

ReportBand closingBlock(const QString &addressee, const QString &board)
{
    ReportBand b;
    b.name = QStringLiteral("cierre");
    b.heightMm = report::kCompositionClosingMm;
    b.add({174.6, 3, 60, 5}, report::text::Signature(), font(9));
    b.add({kTableLeftMm, 19.3, 110 - kTableLeftMm, 5}, addressee, font(9));
    // The judge's copy passes a null string, so only the board's copy prints a board name.
    if (!board.isNull())
        b.add({110, 19.3, kPageWidthMm - 110, 5}, board, font(9, true));
    b.add({kTableLeftMm, 35, 30, 4}, report::text::ModelMark(), font(7));
    return b;
}

ReportListing listing(const QVariantMap &g, const QString &drawNote, const QString &addressee,
                      const QString &board)
{
    // District, section and station each force a new page. Only the station group has a footer, so
    // every station ends with the closing block.
    ReportListing l;
    ReportGroup district;
    district.field = QStringLiteral("DISTRITO");
    district.newPage = true;
    district.repeatHeader = true;
    district.header = headingBlock(g, drawNote);
    ReportGroup section;
    section.field = QStringLiteral("SECCION");
    section.newPage = true;
    ReportGroup station;
    station.field = QStringLiteral("MESA");
    station.newPage = true;
    station.footer = closingBlock(addressee, board);
    l.groups = {district, section, station};
    l.detail = detailLine();
    return l;
}

} // namespace

QString report::PostText(const QString &ts, qint64 orts, const QString &pv, qint64 orpv)
{
    // Only "T" reads as titular and only "P" as president, and the first titular and the first
    // president drop their ordinal. For example, ("S", 2, "V", 1) gives " 2º SUPLENTE DE  1º
    // VOCAL: D/Dª", while ("T", 1, "P", 1) gives "TITULAR DE PRESIDENTE/A: D/Dª".
    const bool titular = ts == QLatin1String("T");
    const bool president = pv == QLatin1String("P");
    QString s;
    if (!(titular && orts == 1))
        s += QLatin1Char(' ') + QString::number(orts) + QStringLiteral("º ");
    s += titular ? QStringLiteral("TITULAR DE ") : QStringLiteral("SUPLENTE DE ");
    if (!(president && orpv == 1))
        s += QLatin1Char(' ') + QString::number(orpv) + QStringLiteral("º ");
    s += president ? QStringLiteral("PRESIDENTE/A: D/Dª") : QStringLiteral("VOCAL: D/Dª");
    return s;
}

ReportDefinition report::CompositionReport(const QVariantMap &generalData, int draw)
{
    ReportDefinition def;
    def.name = text::CompositionJob();
    def.title = text::CompositionDocumentTitle();
    // Draw 1 has no note; any other number gets the reserve-draw note, which both listings then
    // carry in their headings.
    if (draw != 1)
        def.drawNote = text::ReserveDrawNote(draw);
    def.pageMm = QSizeF(296, 210);
    def.orientation = QPageLayout::Landscape;
    def.topMm = 6.35;
    def.bottomMm = 6.35;
    def.leftMm = 0;
    def.listing = listing(generalData, def.drawNote, text::BoardAddressee(),
                          general(generalData, "JUNTADE"));
    def.listing.subListings.push_back(
        listing(generalData, def.drawNote, text::JudgeAddressee(), QString()));
    return def;
}
