/*
 * Builds the shared base of the choice windows. The constructor reads the position of the
 * main-draw row once, makes the member model of the given kind and lays out the navigator, the
 * grid, a notes area and the two buttons. A subclass then calls open with its statement, which
 * fills the model and stands the grid on the first row. Both the action button and a double click
 * go through actionClick. It passes the current row's id to the subclass's act and, when act
 * returns true, records the change and accepts the dialog.
 */
#include "ui/draw/MemberChoiceDialog.h"

#include "store/Database.h"
#include "store/Store.h"
#include "store/ErrorText.h"
#include "ui/widgets/BigGrid.h"
#include "ui/widgets/RecordNavigator.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

MemberChoiceDialog::MemberChoiceDialog(Store &store, Interaction &ui, qint64 mainRowId,
                                       const QString &cargo, MemberGrid kind, QWidget *parent)
    : QDialog(parent, Qt::Tool), m_store(store), m_db(store.db()), m_ui(ui), m_mainRowId(mainRowId), m_cargo(cargo)
{
    setModal(true);
    // m_main is read from the "result" row before any widget exists, so subclasses can use it from
    // their own constructors.
    m_main = draw::PositionOf(draw::ReadMemberRow(m_db, QStringLiteral("result"), mainRowId));
    m_model = draw::MakeMemberModel(m_db, kind);
    m_grid = new BigGrid(this);
    m_grid->setObjectName(QStringLiteral("wwDBGrid1"));
    m_action = new QPushButton(this);
    m_action->setObjectName(QStringLiteral("btAccion"));
    m_action->setAutoDefault(false);
    auto *close = new QPushButton(QStringLiteral("&Cerrar"), this);
    close->setObjectName(QStringLiteral("btCerrar"));
    close->setAutoDefault(false);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_action, &QPushButton::clicked, this, &MemberChoiceDialog::actionClick);
    connect(m_grid, &QAbstractItemView::doubleClicked, this, &MemberChoiceDialog::actionClick);

    auto *top = new QHBoxLayout;
    top->addWidget(new RecordNavigator(m_grid, this));
    top->addStretch(1);
    m_notes = new QVBoxLayout;
    m_notes->setSpacing(2);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_action);
    buttons->addStretch(1);
    buttons->addWidget(close);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_grid, 1);
    layout->addLayout(m_notes);
    layout->addLayout(buttons);
    // The width is the main window's width plus 160 pixels, capped at 940. An 800-pixel window
    // gives 960, so 940 is used, and a 700-pixel window gives 860. Without a parent the width is
    // 900.
    resize(parent ? qMin(parent->window()->width() + 160, 940) : 900, 360);
    // This runs after resize, so rect() already has the new size and the dialog's centre lands on
    // the main window's centre.
    if (parent)
        move(parent->window()->geometry().center() - rect().center());
}

MemberChoiceDialog::~MemberChoiceDialog() = default;

void MemberChoiceDialog::open(const ViewStatement &statement)
{
    try {
        // A failed statement is only reported. The grid is still attached below and shows whatever
        // rows the model then holds.
        m_model->setStatement(statement);
    } catch (const std::exception &e) {
        store::ShowError(m_ui, e);
    }
    m_grid->setGridModel(m_model.get(), m_model->columns());
    // standOn ignores rows out of range, so an empty result leaves the grid with no current index.
    standOn(0);
}

void MemberChoiceDialog::standOn(int row)
{
    if (row < 0 || row >= m_model->rowCount())
        return;
    const QModelIndex index = m_grid->model()->index(row, 0);
    m_grid->setCurrentIndex(index);
    // The call is made through the QAbstractItemView type, so it reaches that class's
    // scrollTo(index) overload.
    static_cast<QAbstractItemView *>(m_grid)->scrollTo(index);
}

int MemberChoiceDialog::currentRow() const
{
    if (m_model->rowCount() == 0)
        return -1;
    // With no current index the row is -1, which qMax turns into 0. So whenever rows exist, the
    // action has a row to work on.
    return qMax(0, m_grid->currentIndex().row());
}

void MemberChoiceDialog::actionClick()
{
    const int row = currentRow();
    if (row < 0)
        return; // nothing to act on
    // When act returns false, m_changed stays false and the window stays open.
    if (act(m_model->rowId(row))) {
        m_changed = true;
        accept();
    }
}
