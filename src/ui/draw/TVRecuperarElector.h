#pragma once
// The recovery window " Recuperar electores en su estado original": the kept copies of the
// main member's station and role from every draw; its action puts the chosen one back into
// the main position.

#include "ui/draw/MemberChoiceDialog.h"

class TVRecuperarElector : public MemberChoiceDialog
{
    Q_OBJECT
public:
    TVRecuperarElector(Store &store, Interaction &ui, qint64 mainRowId, const QString &cargo,
                       QWidget *parent = nullptr);

protected:
    bool act(qint64 rowId) override;
};
