#pragma once
// The substitution window " Trasladar elector": the reserve candidates of the main member
// (same station and role, reserve draws), standing on the proposed reserve member whose
// names show in bold on lime; its action moves the chosen member into the main position.

#include "ui/draw/MemberChoiceDialog.h"

#include <QDate>

class TVSustituciones : public MemberChoiceDialog
{
    Q_OBJECT
public:
    // Shows the error "** NO QUEDAN ELECTORES EN SORTEOS AUXILIARES **" when there is no
    // candidate (the window still opens, empty). `today` is the date of substitution.
    TVSustituciones(Store &store, Interaction &ui, qint64 mainRowId, const QString &cargo,
                    const QDate &today, QWidget *parent = nullptr);
    // The row of the proposed reserve member, or -1.
    int proposedRow() const { return m_proposed; }

protected:
    bool act(qint64 rowId) override;

private:
    QDate m_today;
    int m_proposed = -1;
};
