/*
 * Returns a compute giving the name for the row's MUNACI, cached in a hash shared by every copy of
 * the function. The Database must outlive it.
 */
#include "views/MunicipalityLookup.h"

#include "store/Database.h"

#include <QHash>
#include <memory>

BigTableModel::Compute views::MunicipalityName(Database &db)
{
    auto names = std::make_shared<QHash<QString, QString>>();
    Database *dbp = &db;
    return [names, dbp](const ViewRow &r) {
        const QString code = r.text(QStringLiteral("MUNACI"));
        auto it = names->constFind(code);
        if (it != names->constEnd())
            return QVariant(*it);
        const QString name =
            dbp->scalar(QStringLiteral("SELECT MNOMBRE FROM municipi WHERE CODNUM=:c"),
                        {{QStringLiteral("c"), code}})
                .toString()
                .left(60);
        // This cache is never cleared, so each code is queried at most once per function.
        names->insert(code, name);
        return QVariant(name);
    };
}
