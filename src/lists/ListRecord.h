#pragma once
// One line of the electoral list file (561 bytes, a 562nd ignored; Windows-1252) turned into
// the values of its `cinta1` row. Positions count bytes: fields are cut first, then decoded.

#include "util/RowCells.h"

#include <QStringList>

class ListRow : public RowCells
{
public:
    // Accepted line lengths (without the line end): 561 and 562 bytes.
    static bool acceptsLength(qsizetype length);
    // Fills the row from the line; `loadOrder` is the number of the line.
    void parse(const char *line, qsizetype length, qint64 loadOrder);
    qint64 loadOrder() const { return m_loadOrder; }

private:
    void addSurname(const char *line, qsizetype length, int particlePos, int surnamePos,
                    bool ascii);
    void addDocument(const char *line, qsizetype length, bool ascii);
    void addAddress(const char *line, qsizetype length);
    qint64 m_loadOrder = 0;
};

namespace lists {

// The `cinta1` columns a list line fills, in the order of ListRow's values; the last one,
// ORDENCARGA, has no value in the row (a number, bound by the loader).
const QStringList &ListColumns();

// Number kind of an address from the numbering code (one character) and the kilometre and
// hectometre as read: "N" when the code holds 1 or 2, "S" for code 0 without kilometre and
// hectometre, "K" for code 0 with them, a blank otherwise.
QString NumberKind(QStringView code, QStringView kilometre, QStringView hectometre);

} // namespace lists
