#include "views/SortedRowIds.h"

#include "store/Database.h"
#include "store/Schema.h"

#include <QRegularExpression>
#include <QtEndian>
#include <algorithm>
#include <cstring>
#include <sqlite3.h>

namespace {

// One row: where its encoded key lies in the shared buffer (in 8-byte words, the last padded
// with zeros), its first word for a quick comparison, and the row id.
struct Entry
{
    quint64 first;
    quint32 offset; // in words
    quint32 words;
    qint64 id;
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

// The key buffer: bytes appended, then closed into whole big-endian words.
class KeyBuffer
{
public:
    void reserve(size_t bytes) { m_bytes.reserve(bytes); }
    size_t size() const { return m_bytes.size(); }
    void put(char c) { m_bytes.push_back(c); }
    void put(const char *data, size_t size)
    {
        const size_t at = m_bytes.size();
        m_bytes.resize(at + size);
        std::memcpy(m_bytes.data() + at, data, size);
    }
    // Pads the key that began at byte `start` to whole words; returns its length in words.
    quint32 close(size_t start)
    {
        while ((m_bytes.size() - start) % 8 != 0)
            m_bytes.push_back(0);
        return quint32((m_bytes.size() - start) / 8);
    }
    // The bytes as words whose integer order is the bytes' order.
    std::vector<quint64> words() const
    {
        std::vector<quint64> w(m_bytes.size() / 8);
        std::memcpy(w.data(), m_bytes.data(), w.size() * 8);
        for (quint64 &x : w)
            x = qFromBigEndian(x);
        return w;
    }

private:
    std::vector<char> m_bytes;
};

} // namespace

std::optional<std::vector<qint64>> views::SortedRowIds(Database &db,
                                                       const ViewStatement &statement)
{
    if (statement.order.isEmpty() || !plainFields(statement.order) || !needsSorter(db, statement))
        return std::nullopt;

    ViewStatement scan = statement;
    scan.order.clear();
    QString sql = QStringLiteral("SELECT rowid,") + statement.order.join(QLatin1Char(',')) +
                  QStringLiteral(" FROM ") + store::Table(statement.table).name;
    if (!statement.conditions.isEmpty())
        sql += QStringLiteral(" WHERE (") + statement.conditions.join(QStringLiteral(") AND (")) +
               QLatin1Char(')');
    Statement st = db.prepare(sql);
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
    KeyBuffer keys;
    keys.reserve(size_t(1) << 24);
    std::vector<Entry> entries;
    while (st.step()) {
        const size_t start = keys.size();
        for (int t = 1; t <= terms; ++t) {
            if (textField[size_t(t - 1)]) {
                const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(h, t));
                if (!text) {
                    keys.put(kNull);
                    continue;
                }
                const size_t size = size_t(sqlite3_column_bytes(h, t));
                if (std::memchr(text, 0, size))
                    return std::nullopt;
                keys.put(kText);
                keys.put(text, size);
                keys.put(0);
                continue;
            }
            switch (sqlite3_column_type(h, t)) {
            case SQLITE_NULL:
                keys.put(kNull);
                break;
            case SQLITE_INTEGER: {
                const quint64 v = quint64(sqlite3_column_int64(h, t)) ^ (quint64(1) << 63);
                char bytes[8];
                qToBigEndian(v, bytes);
                keys.put(kInteger);
                keys.put(bytes, 8);
                break;
            }
            case SQLITE_TEXT: {
                const char *text = reinterpret_cast<const char *>(sqlite3_column_text(h, t));
                const size_t size = size_t(sqlite3_column_bytes(h, t));
                if (std::memchr(text, 0, size))
                    return std::nullopt;
                keys.put(kText);
                keys.put(text, size);
                keys.put(0);
                break;
            }
            default: // a real or a blob: SQLite's own comparison is left to SQLite
                return std::nullopt;
            }
        }
        const quint32 words = keys.close(start);
        if (keys.size() / 8 > 0xffffffffu)
            return std::nullopt;
        entries.push_back({0, quint32(start / 8), words, sqlite3_column_int64(h, 0)});
    }
    const std::vector<quint64> w = keys.words();
    for (Entry &e : entries)
        e.first = w[e.offset];

    const quint64 *base = w.data();
    std::sort(entries.begin(), entries.end(), [base](const Entry &a, const Entry &b) {
        if (a.first != b.first)
            return a.first < b.first;
        const quint32 n = std::min(a.words, b.words);
        for (quint32 i = 1; i < n; ++i) {
            const quint64 x = base[a.offset + i];
            const quint64 y = base[b.offset + i];
            if (x != y)
                return x < y;
        }
        if (a.words != b.words)
            return a.words < b.words;
        return a.id < b.id;
    });
    std::vector<qint64> ids;
    ids.reserve(entries.size());
    for (const Entry &e : entries)
        ids.push_back(e.id);
    return ids;
}
