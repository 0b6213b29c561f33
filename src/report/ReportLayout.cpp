/*
 * Lays out a report's bands on pages incrementally. The constructor flattens the main listing and
 * its sub-listings into a list of passes. advance walks the passes in order, row by row: each row
 * goes through layoutRow, and running out of rows calls endPass. place and startPage share the
 * current page, the height `m_y` and the flag `m_pageHasBody`. Placed bands point into `m_def`,
 * which the layout owns.
 */
#include "report/ReportLayout.h"

#include "report/ReportSource.h"

namespace {

// Depth-first, parent before children, so each sub-listing's own sub-listings come right after it.
void collectPasses(const ReportListing &listing, std::vector<const ReportListing *> &out)
{
    out.push_back(&listing);
    for (const ReportListing &sub : listing.subListings)
        collectPasses(sub, out);
}

} // namespace

ReportLayout::ReportLayout(ReportDefinition definition, ReportSource &source)
    : m_def(std::move(definition)), m_source(&source), m_rows(source.fields())
{
    collectPasses(m_def.listing, m_passes);
}

// While running, the last page can still receive bands, so 3 pages laid out means 2 finished.
int ReportLayout::finishedPages() const
{
    if (m_state != State::Running)
        return pageCount();
    return pageCount() > 0 ? pageCount() - 1 : 0;
}

void ReportLayout::interrupt()
{
    if (m_state == State::Running)
        m_state = State::Interrupted;
}

// Rows stay buffered in `m_rows`, so later passes restart at row 0 without reading the source
// again.
bool ReportLayout::haveRow(int row)
{
    QStringList values;
    while (m_rows.size() <= row && !m_sourceDone) {
        if (m_source->next(values))
            m_rows.append(values);
        else
            m_sourceDone = true;
    }
    return row < m_rows.size();
}

// Only detail rows count against `rows`. Ending a pass does not, so one call can end a pass and
// start the next.
bool ReportLayout::advance(int rows)
{
    while (m_state == State::Running && rows > 0) {
        if (m_pass >= m_passes.size()) {
            m_state = State::Done;
            break;
        }
        const ReportListing &listing = *m_passes[m_pass];
        if (!m_passStarted) {
            m_passStarted = true;
            // Every pass after the first starts on a fresh page.
            m_newPageWanted = m_pass > 0;
        }
        if (haveRow(m_row)) {
            layoutRow(listing, m_row);
            ++m_row;
            --rows;
        } else {
            endPass(listing);
        }
    }
    if (m_state == State::Running && m_pass >= m_passes.size())
        m_state = State::Done;
    return m_state == State::Running;
}

void ReportLayout::layoutRow(const ReportListing &listing, int row)
{
    const int n = int(listing.groups.size());
    int level = n;
    // `level` is the outermost group whose field changed, and every group opens on row 0. When
    // nothing changed, `level` is n and only the detail prints. With groups DISTRITO and SECCION,
    // a row that changes only SECCION gives level 1.
    if (row == 0) {
        level = 0;
    } else {
        for (int g = 0; g < n; ++g) {
            const QString &f = listing.groups[size_t(g)].field;
            if (m_rows.value(row, f) != m_rows.value(row - 1, f)) {
                level = g;
                break;
            }
        }
    }
    // Footers close innermost first, printed with the previous row, the last of their group.
    if (row > 0) {
        for (int g = n - 1; g >= level; --g) {
            if (listing.groups[size_t(g)].footer)
                place(listing, *listing.groups[size_t(g)].footer, row - 1);
        }
    }
    // A group's newPage only breaks when the page already holds body bands, so no blank page is
    // produced.
    bool newPage = m_pages.empty() || m_newPageWanted;
    for (int g = level; g < n; ++g)
        newPage = newPage || (listing.groups[size_t(g)].newPage && m_pageHasBody);
    // This flag tells the header loop that startPage already printed the repeating headers for
    // this row, so they are not printed twice.
    m_pageStartedForRow = false;
    if (newPage)
        startPage(listing, row);
    for (int g = level; g < n; ++g) {
        const ReportGroup &group = listing.groups[size_t(g)];
        if (group.header && !(group.repeatHeader && m_pageStartedForRow))
            place(listing, *group.header, row);
    }
    place(listing, listing.detail, row);
}

void ReportLayout::endPass(const ReportListing &listing)
{
    // With no rows at all, `last` is -1: the footers are skipped and the final band is placed with
    // row -1.
    const int last = m_row - 1;
    if (last >= 0) {
        for (int g = int(listing.groups.size()) - 1; g >= 0; --g) {
            if (listing.groups[size_t(g)].footer)
                place(listing, *listing.groups[size_t(g)].footer, last);
        }
    }
    if (listing.final)
        place(listing, *listing.final, last);
    ++m_pass;
    m_row = 0;
    m_passStarted = false;
}

void ReportLayout::place(const ReportListing &listing, const ReportBand &band, int row)
{
    // The 1e-6 tolerance absorbs rounding. A band on a page without body is placed even when
    // taller than the page.
    if (m_pages.empty() || m_newPageWanted ||
        (m_pageHasBody && m_y + band.heightMm > m_def.bodyHeightMm() + 1e-6))
        startPage(listing, row);
    // The trailing false marks a band placed in sequence, as opposed to the repeated headers from
    // startPage.
    m_pages.back().bands.push_back({&band, row, m_y, false});
    m_y += band.heightMm;
    m_pageHasBody = true;
}

void ReportLayout::startPage(const ReportListing &listing, int row)
{
    m_pages.emplace_back();
    m_y = 0;
    m_pageHasBody = false;
    m_newPageWanted = false;
    m_pageStartedForRow = true;
    for (const ReportGroup &group : listing.groups) {
        if (group.repeatHeader && group.header) {
            m_pages.back().bands.push_back({&*group.header, row, m_y, true});
            m_y += group.header->heightMm;
        }
    }
}
