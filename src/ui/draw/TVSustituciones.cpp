/*
 * Builds the substitution window on the member-choice dialog: a note under the grid, a bold lime
 * rule on the name columns for the proposed reserve member, the reserve candidates of the main
 * position, and a start on the proposed row. The action hands the chosen row to the substitution
 * together with the date given at construction.
 */
#include "ui/draw/TVSustituciones.h"

#include "draw/DrawTexts.h"
#include "draw/Substitution.h"
#include "util/Interaction.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TVSustituciones::TVSustituciones(Store &store, Interaction &ui, qint64 mainRowId,
                                 const QString &cargo, const QDate &today, QWidget *parent)
    : MemberChoiceDialog(store, ui, mainRowId, cargo, MemberGrid::Substitution, parent),
      m_today(today)
{
    setObjectName(QStringLiteral("TVSustituciones"));
    setWindowTitle(QStringLiteral(" Trasladar elector"));
    actionButton()->setText(
        QStringLiteral("Trasladar este elector del sorteo de reserva al sorteo principal *"));
    auto *note = new QLabel(
        QStringLiteral("* Debe elegirse del sorteo de reserva (sorteo 2) al elector con el mismo "
                       "cargo, condición de titular o suplente y orden que tenga el elector "
                       "del\n  sorteo principal a sustituir. Si está disponible se señala en "
                       "color verde el nombre del elector sustituto a elegir."),
        this);
    note->setTextFormat(Qt::PlainText);
    note->setWordWrap(true);
    note->setStyleSheet(QStringLiteral("font-size: 10px;"));
    notes()->addWidget(note);

    // The proposed member's names in bold on lime.
    const MemberPosition main = m_main;
    QList<GridColumn> columns = model().columns();
    const ColourRule proposed{[main](const ViewRow &r) {
                                  return draw::IsProposed(
                                      main, draw::PositionOf(r),
                                      int(r.value(QStringLiteral("NUMSORTEO")).toLongLong()));
                              },
                              {-1, 0x00ff00, true}};
    for (GridColumn &c : columns) {
        if (c.field == QLatin1String("APELLIDO1") || c.field == QLatin1String("APELLIDO2") ||
            c.field == QLatin1String("NOMBRE"))
            c.colours.prepend(proposed);
    }
    model().setColumns(columns);
    open(draw::ReserveCandidates(m_main));
    // With no candidates the error is shown and the constructor returns early, so the window opens
    // empty and m_proposed stays -1.
    if (model().rowCount() == 0) {
        m_ui.error(draw::text::SubstituteTitle(), draw::text::NoCandidatesLeft());
        return;
    }
    for (int r = 0; r < model().rowCount(); ++r) {
        // The position is rebuilt from the row's fields in MemberPosition's order so that
        // IsProposed can compare it with the main member's position; the first matching row is
        // taken and the search stops.
        const MemberPosition p{model().fieldValue(r, QStringLiteral("DISTRITO")).toString(),
                               model().fieldValue(r, QStringLiteral("SECCION")).toString(),
                               model().fieldValue(r, QStringLiteral("MESA")).toString(),
                               model().fieldValue(r, QStringLiteral("PV")).toString(),
                               model().fieldValue(r, QStringLiteral("AB")).toString(),
                               model().fieldValue(r, QStringLiteral("TS")).toString(),
                               model().fieldValue(r, QStringLiteral("ORPV")).toLongLong(),
                               model().fieldValue(r, QStringLiteral("ORTS")).toLongLong()};
        if (draw::IsProposed(
                m_main, p, int(model().fieldValue(r, QStringLiteral("NUMSORTEO")).toLongLong()))) {
            m_proposed = r;
            break;
        }
    }
    // Without a proposed row the grid stands on the first candidate.
    standOn(m_proposed >= 0 ? m_proposed : 0);
}

bool TVSustituciones::act(qint64 rowId)
{
    return draw::SustituirElector(m_store, m_ui, m_mainRowId, rowId, m_cargo, m_today) ==
           ReplaceOutcome::Done;
}
