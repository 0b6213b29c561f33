#include "views/SortedRowIds.h"

#include "store/Database.h"
#include "store/Schema.h"

#include <QRegularExpression>
#include <QtEndian>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <sqlite3.h>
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

// One row: its key's first word for a quick comparison, the key (whole big-endian words, the
// last padded with zeros; the word before it holds its length in words), and the row id.
struct Entry
{
    quint64 first;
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

} // namespace

std::optional<std::vector<qint64>> views::SortedRowIds(Database &db,
                                                       const ViewStatement &statement)
{
    if (statement.order.isEmpty() || !plainFields(statement.order) || !needsSorter(db, statement))
        return std::nullopt;

    Statement st = db.prepare(statement.fieldsSql(statement.order));
    st.bindAll(statement.params);
    sqlite3_stmt *h = st.handle();
    const int terms = int(statement.order.size());
    // A field of text affinity holds only text or NULL (a number stored there becomes text),
    // so its type need not be asked row by row.
    std::vector<bool> textField;
    for (const QString &term : statement.order) {
        const FieldDef *f = store::Table(statement.table).field(term.trimmed());
        textField.push_back(f && f->type == FieldType::Text);
    }

    // Each key is the terms one after the other: a type tag, then for an integer its eight
    // bytes big-endian with the sign bit flipped, for a text its bytes and a 0 byte (a text
    // that is a prefix of another sorts first, as in SQLite). Zeros pad a key to whole words:
    // they cannot make two different keys equal, since every term ends in a known length.
    // The table has at most as many rows as its largest row id: room for them all at once
    // (up to 33 million; past that the list grows as it must).
    const qint64 most =
        db.scalar(QStringLiteral("SELECT max(rowid) FROM ") + store::Table(statement.table).name)
            .toLongLong();
    std::vector<Entry> entries;
    entries.reserve(size_t(qBound<qint64>(0, most, qint64(1) << 25)));
    AdviseHugePages(entries.data(), entries.capacity() * sizeof(Entry));
    KeyArena keys;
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
                if (c.text && std::memchr(c.text, 0, c.size))
                    return std::nullopt;
            } else if (type == SQLITE_INTEGER) {
                c.type = type;
                c.number = quint64(sqlite3_column_int64(h, t)) ^ (quint64(1) << 63);
                c.size = 8;
            } else if (type == SQLITE_NULL) {
                c.type = type;
                c.size = 0;
            } else { // a real or a blob: SQLite's own comparison is left to SQLite
                return std::nullopt;
            }
            most += 2 + c.size; // a tag, the bytes, a text's end
        }
        if (!keys.fits(most)) // a field of megabytes: left to SQLite
            return std::nullopt;
        char *out = keys.begin(most);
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
        const quint64 *key = keys.close(out);
        entries.push_back({key[0], key, sqlite3_column_int64(h, 0)});
    }

    std::sort(entries.begin(), entries.end(), [](const Entry &a, const Entry &b) {
        if (a.first != b.first)
            return a.first < b.first;
        const quint64 wa = a.key[-1];
        const quint64 wb = b.key[-1];
        const quint64 n = std::min(wa, wb);
        for (quint64 i = 1; i < n; ++i) {
            if (a.key[i] != b.key[i])
                return a.key[i] < b.key[i];
        }
        if (wa != wb)
            return wa < wb;
        return a.id < b.id;
    });
    std::vector<qint64> ids;
    ids.reserve(entries.size());
    for (const Entry &e : entries)
        ids.push_back(e.id);
    return ids;
}
