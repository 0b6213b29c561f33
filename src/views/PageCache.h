#pragma once
// The rows of a big view kept in pages of consecutive rows: a page is read whole, through the
// loader, the first time one of its rows is asked for; at most `maxPages` pages are kept, the
// one loaded longest ago dropped first. Reading rows by pages keeps a scrolled grid from
// running one statement per row, and the limit keeps memory bounded on millions of rows.

#include <QtGlobal>
#include <deque>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

template <typename Row> class PageCache
{
public:
    // Fills `rows` (already sized) with the rows `first` to `first + rows.size() - 1`.
    using Loader = std::function<void(qsizetype first, std::vector<Row> &rows)>;

    explicit PageCache(Loader load, qsizetype pageRows = 256, qsizetype maxPages = 64)
        : m_load(std::move(load)), m_pageRows(pageRows), m_maxPages(maxPages)
    {
    }

    // Forgets every page; the view now has `rowCount` rows.
    void reset(qsizetype rowCount)
    {
        m_rowCount = rowCount;
        m_pages.clear();
        m_loaded.clear();
    }
    qsizetype rowCount() const { return m_rowCount; }
    // The row (0 <= row < rowCount()), loading its page when it is not kept.
    const Row &at(qsizetype row)
    {
        const qsizetype page = row / m_pageRows;
        auto it = m_pages.find(page);
        if (it == m_pages.end()) {
            if (qsizetype(m_loaded.size()) >= m_maxPages) {
                m_pages.erase(m_loaded.front());
                m_loaded.pop_front();
            }
            const qsizetype first = page * m_pageRows;
            auto rows =
                std::make_unique<std::vector<Row>>(size_t(qMin(m_pageRows, m_rowCount - first)));
            m_load(first, *rows);
            it = m_pages.emplace(page, std::move(rows)).first;
            m_loaded.push_back(page);
        }
        return (*it->second)[size_t(row % m_pageRows)];
    }
    // Forgets the page of the row: it is read again when next asked for.
    void drop(qsizetype row)
    {
        const qsizetype page = row / m_pageRows;
        if (m_pages.erase(page)) {
            for (auto it = m_loaded.begin(); it != m_loaded.end(); ++it) {
                if (*it == page) {
                    m_loaded.erase(it);
                    break;
                }
            }
        }
    }
    qsizetype pagesKept() const { return qsizetype(m_loaded.size()); }

private:
    Loader m_load;
    qsizetype m_pageRows;
    qsizetype m_maxPages;
    qsizetype m_rowCount = 0;
    std::unordered_map<qsizetype, std::unique_ptr<std::vector<Row>>> m_pages;
    std::deque<qsizetype> m_loaded; // pages in the order they were loaded
};
