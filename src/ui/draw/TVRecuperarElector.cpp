/*
 * Sets up the member-choice dialog in recovery mode over the kept members of the main position,
 * and restores the chosen one when its action runs.
 */
#include "ui/draw/TVRecuperarElector.h"

#include "draw/Substitution.h"

#include <QDate>
#include <QPushButton>

TVRecuperarElector::TVRecuperarElector(Store &store, Interaction &ui, qint64 mainRowId,
                                       const QString &cargo, QWidget *parent)
    : MemberChoiceDialog(store, ui, mainRowId, cargo, MemberGrid::Recovery, parent)
{
    setObjectName(QStringLiteral("TVRecuperarElector"));
    setWindowTitle(QStringLiteral(" Recuperar electores en su estado original"));
    actionButton()->setText(QStringLiteral("Recuperar elector"));
    open(draw::KeptMembers(m_main));
}

bool TVRecuperarElector::act(qint64 rowId)
{
    // Only ReplaceOutcome::Done counts as success; the current date is passed along with the
    // chosen row.
    return draw::RecuperarElector(m_store, m_ui, m_mainRowId, rowId, m_cargo,
                                  QDate::currentDate()) == ReplaceOutcome::Done;
}
