#include "views/SortedRowIds.h"

#include "store/Database.h"
#include "store/Schema.h"

#include <QRegularExpression>
#include <QtEndian>
#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <new>
#include <sqlite3.h>
#include <thread>
#ifdef __linux__
#include <sys/mman.h>
#endif

namespace {

// Asks the system to back the whole 2 MB pages inside [data, data + bytes) with huge pages.
void AdviseHugePages(void *data, size_t bytes)
{
#ifdef __linux__
    constexpr uintptr_t huge = uintptr_t(2) << 20;
    const uintptr_t from = (reinterpret_cast<uintptr_t>(data) + huge - 1) & ~(huge - 1);
    const uintptr_t to = (reinterpret_cast<uintptr_t>(data) + bytes) & ~(huge - 1);
    if (to > from)
        madvise(reinterpret_cast<void *>(from), to - from, MADV_HUGEPAGE);
#else
    Q_UNUSED(data);
    Q_UNUSED(bytes);
#endif
}

// One row: the word of its key the sort is at (the first when read), the key (whole
// big-endian words, the last padded with zeros; the word before it holds its length in
// words), and the row id.
struct Entry
{
    quint64 word;
    const quint64 *key;
    qint64 id;
};

// Memory for millions of small keys: blocks that are never moved (no copy as they fill),
// asked for in huge pages where the system has them (far fewer page faults).
class KeyArena
{
public:
    static constexpr size_t kBlockWords = size_t(1) << 20; // 8 MB

    KeyArena() = default;
    KeyArena(const KeyArena &) = delete;
    KeyArena &operator=(const KeyArena &) = delete;
    ~KeyArena()
    {
        for (quint64 *b : m_blocks)
            std::free(b);
    }
    // True when a key of `maxBytes` bytes fits in one block.
    static bool fits(size_t maxBytes) { return 1 + (maxBytes + 7) / 8 <= kBlockWords; }
    // Room for a key of up to `maxBytes` bytes (fits()) after its length word.
    char *begin(size_t maxBytes)
    {
        const size_t words = 1 + (maxBytes + 7) / 8;
        if (m_blocks.empty() || m_used + words > kBlockWords) {
            void *b = std::aligned_alloc(kHugePage, kBlockWords * 8);
            if (!b)
                throw std::bad_alloc();
            AdviseHugePages(b, kBlockWords * 8);
            m_blocks.push_back(static_cast<quint64 *>(b));
            m_used = 0;
        }
        m_start = m_blocks.back() + m_used;
        return reinterpret_cast<char *>(m_start + 1);
    }
    // Closes the key begun last at `end`: pads it to whole words and turns them big-endian.
    const quint64 *close(char *end)
    {
        char *bytes = reinterpret_cast<char *>(m_start + 1);
        size_t size = size_t(end - bytes);
        while (size % 8 != 0)
            bytes[size++] = 0;
        const size_t words = size / 8;
        *m_start = words;
        for (size_t i = 1; i <= words; ++i)
            m_start[i] = qFromBigEndian(m_start[i]);
        m_used += 1 + words;
        return m_start + 1;
    }

private:
    static constexpr size_t kHugePage = size_t(2) << 20;
    std::vector<quint64 *> m_blocks;
    size_t m_used = 0;
    quint64 *m_start = nullptr;
};

// Type tags in SQLite's order of storage classes.
constexpr char kNull = 1;
constexpr char kInteger = 2;
constexpr char kText = 3;

bool plainFields(const QStringList &order)
{
    static const QRegularExpression field(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return std::all_of(order.begin(), order.end(),
                       [](const QString &term) { return field.match(term.trimmed()).hasMatch(); });
}

// True when SQLite would sort the rows itself (no index gives the order).
bool needsSorter(Database &db, const ViewStatement &statement)
{
    Statement plan = db.prepare(QStringLiteral("EXPLAIN QUERY PLAN ") + statement.rowIdSql());
    plan.bindAll(statement.params);
    while (plan.step()) {
        if (plan.text(plan.columnCount() - 1).contains(QLatin1String("TEMP B-TREE")))
            return true;
    }
    return false;
}

size_t Words(const Entry &e)
{
    return size_t(e.key[-1]);
}

// Orders two entries whose keys agree on their first `w` words, whose `word` holds word `w`
// of their key when it has one: a key that has ended sorts first (it begins the other), equal
// keys by row id.
struct LessFrom
{
    size_t w;
    bool operator()(const Entry &a, const Entry &b) const
    {
        const size_t na = Words(a);
        const size_t nb = Words(b);
        const bool aEnded = na <= w;
        const bool bEnded = nb <= w;
        if (aEnded || bEnded)
            return aEnded && bEnded ? a.id < b.id : aEnded;
        if (a.word != b.word)
            return a.word < b.word;
        const size_t n = std::min(na, nb);
        for (size_t i = w + 1; i < n; ++i) {
            if (a.key[i] != b.key[i])
                return a.key[i] < b.key[i];
        }
        if (na != nb)
            return na < nb;
        return a.id < b.id;
    }
};

// A range of entries still to sort, whose keys agree on their words before `w` and on word
// w's bytes above bit `shift`.
struct Range
{
    size_t from;
    size_t to;
    size_t w;
    int shift;
    size_t size() const { return to - from; }
};

// The radix sort below: a range is split into 256 by one byte of its keys, in place (a byte
// all the range shares costs only its count), which reads each key word once per range
// instead of once per comparison; ranges of a few entries are sorted by comparison.
class RadixSorter
{
public:
    explicit RadixSorter(Entry *entries) : e(entries) {}

    // Sorts `r` until it splits: the parts left to sort are added to `pending`.
    void step(Range r, std::vector<Range> &pending)
    {
        for (;;) {
            if (r.shift == 56 && r.w > 0) {
                // A new word: the keys that have ended (equal keys) first, by row id.
                const auto ended = std::partition(e + r.from, e + r.to,
                                                  [&](const Entry &x) { return Words(x) <= r.w; });
                std::sort(e + r.from, ended,
                          [](const Entry &x, const Entry &y) { return x.id < y.id; });
                r.from = size_t(ended - e);
                for (size_t i = r.from; i < r.to; ++i)
                    e[i].word = e[i].key[r.w];
            }
            const size_t n = r.size();
            if (n <= 1)
                return;
            if (n <= kFew) {
                std::sort(e + r.from, e + r.to, LessFrom{r.w});
                return;
            }
            count.fill(0);
            for (size_t i = r.from; i < r.to; ++i)
                ++count[(e[i].word >> r.shift) & 0xff];
            const bool oneByte = std::find(count.begin(), count.end(), n) != count.end();
            const size_t w = r.shift > 0 ? r.w : r.w + 1;
            const int shift = r.shift > 0 ? r.shift - 8 : 56;
            if (oneByte) {
                r = {r.from, r.to, w, shift};
                continue;
            }
            size_t at = r.from;
            for (size_t b = 0; b < 256; ++b) {
                next[b] = at;
                at += count[b];
                end[b] = at;
            }
            // Each entry swapped straight to its byte's place.
            for (size_t b = 0; b < 256; ++b) {
                while (next[b] < end[b]) {
                    Entry moving = e[next[b]];
                    size_t d = (moving.word >> r.shift) & 0xff;
                    while (d != b) {
                        std::swap(moving, e[next[d]++]);
                        d = (moving.word >> r.shift) & 0xff;
                    }
                    e[next[b]++] = moving;
                }
            }
            at = r.from;
            for (size_t b = 0; b < 256; ++b) {
                if (count[b] > 1)
                    pending.push_back({at, at + count[b], w, shift});
                at += count[b];
            }
            return;
        }
    }

    // Sorts every range (they wait on a list, not on the stack, however long the keys they
    // share).
    void sortAll(std::vector<Range> pending)
    {
        while (!pending.empty()) {
            const Range r = pending.back();
            pending.pop_back();
            step(r, pending);
        }
    }

private:
    static constexpr size_t kFew = 48;
    Entry *e;
    std::array<size_t, 256> count{};
    std::array<size_t, 256> next{};
    std::array<size_t, 256> end{};
};

// Sorts the entries by key, equal keys by row id. With `twoThreads`, the largest ranges are
// split until none holds more than half the entries, and the ranges are then shared between
// two threads by size.
void RadixSort(std::vector<Entry> &entries, bool twoThreads)
{
    std::vector<Range> pending{{0, entries.size(), 0, 56}};
    RadixSorter first(entries.data());
    if (!twoThreads) {
        first.sortAll(std::move(pending));
        return;
    }
    const auto bySize = [](const Range &a, const Range &b) { return a.size() < b.size(); };
    while (!pending.empty()) {
        const auto largest = std::max_element(pending.begin(), pending.end(), bySize);
        if (largest->size() <= entries.size() / 2)
            break;
        const Range r = *largest;
        pending.erase(largest);
        first.step(r, pending);
    }
    std::sort(pending.begin(), pending.end(), bySize);
    std::vector<Range> mine;
    std::vector<Range> theirs;
    size_t myShare = 0;
    size_t theirShare = 0;
    for (auto r = pending.rbegin(); r != pending.rend(); ++r) {
        if (myShare <= theirShare) {
            mine.push_back(*r);
            myShare += r->size();
        } else {
            theirs.push_back(*r);
            theirShare += r->size();
        }
    }
    RadixSorter second(entries.data());
    std::exception_ptr failed;
    {
        std::jthread helper([&] {
            try {
                second.sortAll(std::move(theirs));
            } catch (...) {
                failed = std::current_exception();
            }
        });
        first.sortAll(std::move(mine));
    }
    if (failed)
        std::rethrow_exception(failed);
}

// The rows of one scan with their keys.
struct ScannedPart
{
    std::vector<Entry> entries;
    KeyArena keys;
    bool leftToSqlite = false; // a value the keys cannot order
};

// Reads the rows of `st` ("SELECT rowid, the order's fields ...") into `part`.
// `textField` tells, for each field, whether it has text affinity; `expected` is room to
// reserve for the rows.
void Scan(Statement &st, const std::vector<bool> &textField, size_t expected, ScannedPart &part)
{
    sqlite3_stmt *h = st.handle();
    const int terms = int(textField.size());
    std::vector<Entry> &entries = part.entries;
    entries.reserve(expected);
    AdviseHugePages(entries.data(), entries.capacity() * sizeof(Entry));
    struct Cell
    {
        int type;
        const char *text;
        size_t size;
        quint64 number;
    };
    std::vector<Cell> cells(size_t(terms), Cell{SQLITE_NULL, nullptr, 0, 0});
    while (st.step()) {
        // Each field asked once: its kind, and its text or number.
        size_t most = 0;
        for (int t = 1; t <= terms; ++t) {
            Cell &c = cells[size_t(t - 1)];
            const int type = textField[size_t(t - 1)] ? SQLITE_TEXT : sqlite3_column_type(h, t);
            if (type == SQLITE_TEXT) {
                // (A text field's NULL has no text; asking a number its text would change it.)
                c.text = reinterpret_cast<const char *>(sqlite3_column_text(h, t));
                c.type = c.text ? SQLITE_TEXT : SQLITE_NULL;
                c.size = c.text ? size_t(sqlite3_column_bytes(h, t)) : 0;
                if (c.text && std::memchr(c.text, 0, c.size)) {
                    part.leftToSqlite = true;
                    return;
                }
            } else if (type == SQLITE_INTEGER) {
                c.type = type;
                c.number = quint64(sqlite3_column_int64(h, t)) ^ (quint64(1) << 63);
                c.size = 8;
            } else if (type == SQLITE_NULL) {
                c.type = type;
                c.size = 0;
            } else { // a real or a blob: SQLite's own comparison is left to SQLite
                part.leftToSqlite = true;
                return;
            }
            most += 2 + c.size; // a tag, the bytes, a text's end
        }
        if (!part.keys.fits(most)) { // a field of megabytes: left to SQLite
            part.leftToSqlite = true;
            return;
        }
        char *out = part.keys.begin(most);
        for (const Cell &c : cells) {
            switch (c.type) {
            case SQLITE_NULL:
                *out++ = kNull;
                break;
            case SQLITE_INTEGER:
                *out++ = kInteger;
                qToBigEndian(c.number, out);
                out += 8;
                break;
            default:
                *out++ = kText;
                std::memcpy(out, c.text, c.size);
                out += c.size;
                *out++ = 0;
                break;
            }
        }
        const quint64 *key = part.keys.close(out);
        entries.push_back({key[0], key, sqlite3_column_int64(h, 0)});
    }
}

// Below this many rows a second scan is not worth its connection.
constexpr qint64 kRowsToSplit = 100000;

// A read transaction on the first connection for as long as both scans run: it keeps its
// shared lock on the table file, so no other program can commit between the two scans and
// both see the same rows. Ended on destruction.
class ReadTransaction
{
public:
    explicit ReadTransaction(Database &db) : m_db(db) { m_db.exec(QStringLiteral("BEGIN")); }
    ~ReadTransaction()
    {
        try {
            m_db.exec(QStringLiteral("COMMIT"));
        } catch (const StoreError &) {
            try {
                m_db.exec(QStringLiteral("ROLLBACK"));
            } catch (const StoreError &) {
                // Nothing was written: a read transaction left open ends with the connection.
            }
        }
    }
    ReadTransaction(const ReadTransaction &) = delete;
    ReadTransaction &operator=(const ReadTransaction &) = delete;

private:
    Database &m_db;
};

// A second, read-only connection to the file of `table` (attached to `db` as `schema`), with
// the first one's memory map; null when there is none to open (a table in memory, an error).
std::unique_ptr<Database> SecondConnection(Database &db, const QString &schema)
{
    const char *file = sqlite3_db_filename(db.handle(), schema.toUtf8().constData());
    if (!file || !*file)
        return nullptr;
    try {
        auto second = std::make_unique<Database>();
        second->openReadOnly(QString::fromUtf8(file));
        const qint64 map =
            db.scalar(QStringLiteral("PRAGMA %1.mmap_size").arg(schema)).toLongLong();
        second->exec(QStringLiteral("PRAGMA mmap_size=%1; PRAGMA cache_size=-65536").arg(map));
        return second;
    } catch (const StoreError &) {
        return nullptr;
    }
}

} // namespace

std::optional<std::vector<qint64>> views::SortedRowIds(Database &db,
                                                       const ViewStatement &statement)
{
    if (statement.order.isEmpty() || !plainFields(statement.order) || !needsSorter(db, statement))
        return std::nullopt;

    const TableDef &table = store::Table(statement.table);
    // A field of text affinity holds only text or NULL (a number stored there becomes text),
    // so its type need not be asked row by row.
    std::vector<bool> textField;
    for (const QString &term : statement.order) {
        const FieldDef *f = table.field(term.trimmed());
        textField.push_back(f && f->type == FieldType::Text);
    }

    // Each key is the terms one after the other: a type tag, then for an integer its eight
    // bytes big-endian with the sign bit flipped, for a text its bytes and a 0 byte (a text
    // that is a prefix of another sorts first, as in SQLite). Zeros pad a key to whole words:
    // they cannot make two different keys equal, since every term ends in a known length.
    //
    // With two processors and many rows to sort, the rows are read in two halves of their row
    // ids at once, the upper half through a second connection, and sorted together. A search
    // is not split: it does little for each row, and the second connection's first reading
    // of its half of the file costs more than it saves. A transaction the caller left open
    // may hold rows the second connection would not see: then, as when the second connection
    // cannot run the scan, one scan reads them all.
    const bool mayTwo = std::thread::hardware_concurrency() >= 2 &&
                        statement.conditions.isEmpty() && sqlite3_get_autocommit(db.handle()) != 0;
    std::optional<ReadTransaction> read;
    if (mayTwo)
        read.emplace(db);
    qint64 low = 0;
    qint64 high = 0;
    {
        // (Each in a query of its own, which reads one row; the two in one query read all.)
        Statement range = db.prepare(QStringLiteral("SELECT (SELECT min(rowid) FROM %1), "
                                                    "(SELECT max(rowid) FROM %1)")
                                         .arg(table.name));
        if (range.step()) {
            low = range.integer(0);
            high = range.integer(1);
        }
    }
    // The table has at most as many rows as its row ids span: room for them all at once (up
    // to 33 million; past that the list grows as it must).
    const size_t span = size_t(qBound<qint64>(0, high - low + 1, qint64(1) << 25));
    std::unique_ptr<Database> second;
    if (mayTwo && high - low + 1 >= kRowsToSplit)
        second = SecondConnection(db, table.schemaName());

    ScannedPart below;
    auto above = std::make_unique<ScannedPart>();
    if (!second) {
        Statement st = db.prepare(statement.fieldsSql(statement.order));
        st.bindAll(statement.params);
        Scan(st, textField, span, below);
    } else {
        const qint64 middle = low + (high - low) / 2;
        const QString bound = QStringLiteral("sorted_rowids_middle");
        ViewStatement lower = statement;
        lower.where(QStringLiteral("rowid <= :") + bound, {{bound, middle}});
        ViewStatement upper = statement;
        upper.where(QStringLiteral("rowid > :") + bound, {{bound, middle}});
        bool aboveRead = false;
        {
            std::jthread worker([&] {
                try {
                    Statement st = second->prepare(upper.fieldsSql(upper.order));
                    st.bindAll(upper.params);
                    Scan(st, textField, span / 2 + 1, *above);
                    aboveRead = true;
                } catch (...) {
                    // Busy (another program about to commit) or out of memory: the upper
                    // half is read again below, through the first connection.
                }
            });
            Statement st = db.prepare(lower.fieldsSql(lower.order));
            st.bindAll(lower.params);
            Scan(st, textField, span, below); // room for the upper half too
        }
        second.reset();
        if (!aboveRead) {
            above = std::make_unique<ScannedPart>();
            Statement st = db.prepare(upper.fieldsSql(upper.order));
            st.bindAll(upper.params);
            Scan(st, textField, span / 2 + 1, *above);
        }
        below.entries.insert(below.entries.end(), above->entries.begin(), above->entries.end());
        above->entries = {};
    }
    if (below.leftToSqlite || above->leftToSqlite)
        return std::nullopt;
    RadixSort(below.entries, mayTwo && below.entries.size() >= size_t(kRowsToSplit));
    std::vector<qint64> ids;
    ids.reserve(below.entries.size());
    for (const Entry &e : below.entries)
        ids.push_back(e.id);
    return ids;
}
