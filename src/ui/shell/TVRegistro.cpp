/*
 * Shows the operation log of one folder in a dialog, read only. reload reads the log with
 * store::ReadAuditLog and fills the tree with one top-level row per written entry, then one per
 * entry still queued, each opening on its data lines and hash. It then runs store::VerifyAuditLog
 * and writes its verdict above the tree. The helpers in the anonymous namespace build each row:
 * localMoment converts the stored moment and shownLine puts source names into words. The
 * constructor builds the widgets and calls reload once, "Comprobar de nuevo" calls it again, and
 * verdict returns the label's current text.
 */
#include "ui/shell/TVRegistro.h"

#include "documents/MergeRecord.h"
#include "store/AuditLog.h"

#include <QDateTime>
#include <QDir>
#include <QRegularExpression>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The moment in the computer's local time ("13/12/2026 10:03:11"); as stored when it cannot
// be read.
QString localMoment(const QString &moment)
{
    // Text that does not parse as ISO gives an invalid QDateTime, so the stored text is shown as
    // it is instead of an empty cell.
    const QDateTime at = QDateTime::fromString(moment, Qt::ISODate);
    return at.isValid() ? at.toLocalTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"))
                        : moment;
}

// Older entries name the sources of a letter by their internal names: shown in words.
QString shownLine(QString line)
{
    // Each of the three source names is replaced only where it stands as a whole word (\b on both
    // sides), so a longer word that contains it stays as written.
    for (const QString &kind : {documents::SourceCinta1(), documents::SourceCinta(),
                                documents::SourceResult()})
        line.replace(QRegularExpression(QStringLiteral("\\b%1\\b").arg(kind)),
                     documents::SourceDescription(kind));
    return line;
}

// A queued entry shows "(pendiente)" instead of its number, so the numeric search in reload can
// only land on a written entry.
QTreeWidgetItem *entryItem(const AuditEntry &e, bool queued)
{
    auto *item = new QTreeWidgetItem(
        {queued ? QStringLiteral("(pendiente)") : QString::number(e.number),
         localMoment(e.moment), e.computer, e.operation, shownLine(e.outcome)});
    // The hint keeps the stored moment beside the local time shown in the cell.
    item->setToolTip(1, e.moment);
    item->setToolTip(3, e.operation);
    item->setToolTip(4, shownLine(e.outcome));
    QStringList lines;
    for (const QString &line : e.data)
        lines << shownLine(line);
    // The hash line is added only when the entry has one.
    if (!e.hash.isEmpty())
        lines << QStringLiteral("huella ") + e.hash;
    // The details under the entry, each over the whole width and wrapped, never cut.
    for (const QString &line : lines) {
        auto *child = new QTreeWidgetItem({line});
        child->setToolTip(0, line);
        item->addChild(child);
    }
    // With no data and no hash, the list is empty and so is the hint.
    item->setToolTip(0, lines.join(QLatin1Char('\n')));
    return item;
}

} // namespace

TVRegistro::TVRegistro(const QString &folder, QWidget *parent)
    : QDialog(parent), m_folder(folder)
{
    setObjectName(QStringLiteral("TVRegistro"));
    setWindowTitle(QStringLiteral("Registro de operaciones (%1)").arg(store::AuditFileName()));
    m_verdict = new QLabel(this);
    m_verdict->setObjectName(QStringLiteral("lbVerificacion"));
    m_verdict->setWordWrap(true);
    m_entries = new QTreeWidget(this);
    m_entries->setObjectName(QStringLiteral("twRegistro"));
    m_entries->setHeaderLabels({QStringLiteral("Nº"), QStringLiteral("Fecha y hora"),
                                QStringLiteral("Equipo"), QStringLiteral("Operación"),
                                QStringLiteral("Resultado")});
    m_entries->setRootIsDecorated(true);
    m_entries->setAlternatingRowColors(true);
    m_entries->setWordWrap(true);
    m_entries->setUniformRowHeights(false);
    auto *check = new QPushButton(QStringLiteral("&Comprobar de nuevo"), this);
    check->setObjectName(QStringLiteral("btComprobar"));
    auto *close = new QPushButton(QStringLiteral("C&errar"), this);
    connect(check, &QPushButton::clicked, this, &TVRegistro::reload);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(check);
    buttons->addWidget(close);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_verdict);
    layout->addWidget(m_entries, 1);
    layout->addLayout(buttons);
    resize(980, 560);
    reload();
}

void TVRegistro::reload()
{
    const store::AuditReading log = store::ReadAuditLog(m_folder);
    // Cleared first so a repeated reload does not append the same entries twice.
    m_entries->clear();
    for (const AuditEntry &e : log.entries)
        m_entries->addTopLevelItem(entryItem(e, false));
    for (const AuditEntry &e : log.queued)
        m_entries->addTopLevelItem(entryItem(e, true));
    // Spanning is set only once the rows are in the tree, because a child that is not yet in a
    // tree has no view to span in.
    for (int i = 0; i < m_entries->topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = m_entries->topLevelItem(i);
        for (int c = 0; c < item->childCount(); ++c)
            item->child(c)->setFirstColumnSpanned(true);
    }
    QString reason;
    // A nonzero result means the chain is broken, and reason then holds the explanation.
    const qint64 broken = store::VerifyAuditLog(log, &reason);
    QString text;
    if (broken != 0) {
        text = QStringLiteral("CADENA DEL REGISTRO ROTA: ") + reason;
        m_verdict->setStyleSheet(QStringLiteral("color: #b00000; font-weight: bold;"));
    } else {
        // The count covers written entries only; queued ones are reported in their own sentence.
        text = QStringLiteral("Cadena íntegra: %1 anotaciones en %2.")
                   .arg(log.entries.size())
                   .arg(QDir::toNativeSeparators(QDir(m_folder).filePath(store::AuditFileName())));
        if (!log.queued.empty())
            text += QStringLiteral(" %1 anotaciones esperan en el catálogo a pasar al registro.")
                        .arg(log.queued.size());
        m_verdict->setStyleSheet(QStringLiteral("color: #006000; font-weight: bold;"));
    }
    m_verdict->setText(text);
    // Columns 0 to 3 are sized to their text, and the last column takes the width that remains.
    for (int c = 0; c < 4; ++c)
        m_entries->resizeColumnToContents(c);
    // A positive result is looked up as a number in column 0: for 7 the row whose first cell is
    // exactly "7" becomes current. Otherwise the view scrolls to the last row, which is the last
    // queued entry when there is one.
    if (broken > 0) {
        const QList<QTreeWidgetItem *> hit =
            m_entries->findItems(QString::number(broken), Qt::MatchExactly, 0);
        if (!hit.isEmpty())
            m_entries->setCurrentItem(hit.first());
    } else if (m_entries->topLevelItemCount() > 0) {
        m_entries->scrollToItem(m_entries->topLevelItem(m_entries->topLevelItemCount() - 1));
    }
}

QString TVRegistro::verdict() const { return m_verdict->text(); }
