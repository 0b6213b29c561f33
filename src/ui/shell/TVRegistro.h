#pragma once
// The operation log of the program folder (store/AuditLog.h), read only: one line per entry
// (number, time, computer, operation, outcome) that opens on its data and hash, the entries
// still waiting in the catalog, and above them the verdict of the chain check. Reading writes
// nothing: it opens on a read-only folder.

#include <QDialog>

class QLabel;
class QTreeWidget;

class TVRegistro : public QDialog
{
    Q_OBJECT
public:
    explicit TVRegistro(const QString &folder, QWidget *parent = nullptr);
    // Reads the log again and checks its chain.
    void reload();
    QString verdict() const;

private:
    QString m_folder;
    QLabel *m_verdict;
    QTreeWidget *m_entries;
};
