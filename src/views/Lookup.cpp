/*
 * Returns a compute that looks up a municipality name by the code in a row field. Copies of the
 * function share one name hash, so each code not yet cached costs one query. The Database must
 * outlive the function.
 */
#include "views/Lookup.h"

#include "store/Database.h"

#include <QHash>
#include <memory>

BigTableModel::Compute views::MunicipalityName(Database &db, const QString &codeField, int width)
{
    auto names = std::make_shared<QHash<QString, QString>>();
    Database *dbp = &db;
    return [names, dbp, codeField, width](const ViewRow &r) {
        const QString code = r.text(codeField);
        auto it = names->constFind(code);
        if (it != names->constEnd())
            return QVariant(*it);
        const QString name =
            dbp->scalar(QStringLiteral("SELECT MNOMBRE FROM municipi WHERE CODNUM=:c"),
                        {{QStringLiteral("c"), code}})
                .toString()
                .left(width);
        // The cache is emptied once it holds more than 20000 names, which bounds its memory.
        if (names->size() > 20000)
            names->clear();
        names->insert(code, name);
        return QVariant(name);
    };
}
