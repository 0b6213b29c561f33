#pragma once
// The layout of a report: which band lands on which page at which height, computed from the
// rows before anything is painted (report::PaintPage paints any page afterwards, in any
// order). Layout advances a number of rows at a time, reading them from the source only as it
// reaches them, so the first pages are ready at once; it can be interrupted between steps.
//
// Rules: a group whose field changes prints the footers of the groups that end (innermost
// first, with their last row), starts a new page when the group asks for it and the page
// already holds body bands, and prints the headers of the groups that start. Every new page
// begins with the headers of the groups marked to repeat, printed for the row that caused the
// page. A band that does not fit below the last one moves to a new page; a band taller than an
// empty page is printed there anyway. After the last row come the footers, the final band and
// then each sub-listing from a new page.

#include "report/ReportDefinition.h"
#include "report/ReportPage.h"
#include "report/ReportRows.h"

#include <climits>
#include <vector>

class ReportSource;

class ReportLayout
{
public:
    enum class State
    {
        Running,
        Done,
        Interrupted
    };

    // The source is read while the layout runs; it must outlive the last advance().
    ReportLayout(ReportDefinition definition, ReportSource &source);
    ReportLayout(const ReportLayout &) = delete;
    ReportLayout &operator=(const ReportLayout &) = delete;

    // Lays out up to `rows` more rows (all that remain by default). True while rows remain.
    bool advance(int rows = INT_MAX);
    // Stops the layout: the pages laid out so far stay, the last one as far as it got.
    void interrupt();
    State state() const { return m_state; }

    int pageCount() const { return int(m_pages.size()); }
    // Pages that will not change any more (all of them once the layout stops).
    int finishedPages() const;
    const ReportPage &page(int index) const { return m_pages.at(size_t(index)); }
    const ReportRows &rows() const { return m_rows; }
    const ReportDefinition &definition() const { return m_def; }

private:
    bool haveRow(int row);
    void layoutRow(const ReportListing &listing, int row);
    void endPass(const ReportListing &listing);
    void place(const ReportListing &listing, const ReportBand &band, int row);
    void startPage(const ReportListing &listing, int row);

    ReportDefinition m_def;
    ReportSource *m_source;
    ReportRows m_rows;
    bool m_sourceDone = false;
    std::vector<const ReportListing *> m_passes;
    std::vector<ReportPage> m_pages;
    State m_state = State::Running;
    size_t m_pass = 0;
    int m_row = 0;
    bool m_passStarted = false;
    bool m_newPageWanted = false;
    bool m_pageHasBody = false;
    bool m_pageStartedForRow = false;
    double m_y = 0;
};
