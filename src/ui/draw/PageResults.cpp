/*
 * Page 5 of the assistant lists the members of one draw in a grid backed by a Results member
 * model. setUp loads the draw's rows, stands on the first and fills the heading and the member
 * count. DSQResultDataChange rebuilds the position text of the current row whenever the current
 * row moves or the model resets. The substitute and recover buttons open modal windows on the
 * current row and reload the members only when those windows report a change. The record button
 * saves the draw's PDF to a file chosen by the user.
 */
#include "ui/draw/PageResults.h"

#include "draw/DrawTables.h"
#include "draw/DrawTexts.h"
#include "draw/MemberView.h"
#include "draw/Substitution.h"
#include "shell/Assistant.h"
#include "report/DrawRecordReport.h"
#include "store/ErrorText.h"
#include "store/Store.h"
#include "ui/draw/TVRecuperarElector.h"
#include "ui/draw/TVSustituciones.h"
#include "ui/widgets/BigGrid.h"
#include "ui/widgets/RecordNavigator.h"
#include "util/Interaction.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The hourglass while a window of the page is open, restored on every way out.
struct BusyCursor
{
    // The override cursor is pushed here and popped in the destructor, so leaving the scope by
    // return or exception restores it.
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
};

} // namespace

PageResults::PageResults(Store &store, Interaction &ui, QWidget *parent)
    : AssistantPage(5, store, ui, parent),
      m_model(draw::MakeMemberModel(store.db(), MemberGrid::Results))
{
    setHeading(shell::PageHeading(5));
    m_members = new QLabel(this);
    m_members->setObjectName(QStringLiteral("lbElegidos"));
    m_members->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_members->setMinimumWidth(110);
    m_members->setStyleSheet(QStringLiteral("font-weight: bold;"));
    addHeadingWidget(m_members);

    m_cargo = new QLabel(body());
    m_cargo->setObjectName(QStringLiteral("lbCargo"));
    m_cargo->setStyleSheet(QStringLiteral("font-weight: bold; color: #000080;"));
    m_grid = new BigGrid(body());
    m_grid->setObjectName(QStringLiteral("wwDBGrid2"));
    // The model is attached once. setUp and reloadMembers only change or reread its statement.
    m_grid->setGridModel(m_model.get(), m_model->columns());
    auto *navigator = new RecordNavigator(m_grid, body());

    m_print = new QPushButton(QStringLiteral("Imprimir modelo individualizado"), body());
    m_print->setObjectName(QStringLiteral("btImprimirResultados"));
    m_print->setEnabled(false);
    m_substitute = new QPushButton(
        QStringLiteral("Sustituir elector por otro del sorteo de reserva"), body());
    m_substitute->setObjectName(QStringLiteral("btSustituirElector"));
    m_recover = new QPushButton(QStringLiteral("Recuperar elector"), body());
    m_recover->setObjectName(QStringLiteral("btRecuperarElector"));
    m_record = new QPushButton(QStringLiteral("Acta del sorteo ..."), body());
    m_record->setObjectName(QStringLiteral("btActa"));
    m_record->setToolTip(QStringLiteral("Guarda en PDF el acta de este sorteo"));
    for (QPushButton *b : {m_print, m_record, m_substitute, m_recover})
        b->setAutoDefault(false);
    connect(m_record, &QPushButton::clicked, this, &PageResults::btActaClick);
    connect(m_substitute, &QPushButton::clicked, this, &PageResults::btSustituirElectorClick);
    connect(m_recover, &QPushButton::clicked, this, &PageResults::btRecuperarElectorClick);
    // Emitted only when the page has rows, carrying the model row id of the current member.
    connect(m_print, &QPushButton::clicked, this, [this] {
        if (currentRowId() >= 0)
            Q_EMIT printMember(currentRowId());
    });

    auto *top = new QHBoxLayout;
    top->addWidget(navigator);
    top->addSpacing(10);
    top->addWidget(m_cargo, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_print);
    buttons->addWidget(m_record);
    buttons->addStretch(1);
    buttons->addWidget(m_substitute);
    buttons->addWidget(m_recover);
    auto *layout = new QVBoxLayout(body());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(3);
    layout->addLayout(top);
    layout->addWidget(m_grid, 1);
    layout->addLayout(buttons);

    // Both connections keep the position label in step with row moves and with reloads of the
    // model.
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &PageResults::DSQResultDataChange);
    connect(m_model.get(), &QAbstractItemModel::modelReset, this,
            &PageResults::DSQResultDataChange);
}

PageResults::~PageResults() = default;

void PageResults::showSubstitutionButtons(bool visible)
{
    m_substitute->setVisible(visible);
    m_recover->setVisible(visible);
}

void PageResults::setUp(int drawNumber)
{
    m_draw = drawNumber;
    m_model->setStatement(draw::MembersOfDraw(drawNumber));
    if (m_model->rowCount() > 0)
        m_grid->setCurrentIndex(m_grid->model()->index(0, 0));
    setHeading(shell::ResultsHeading(drawNumber));
    // The count comes from a separate store query, not from the grid's row count.
    setMembersLabel(shell::MembersLabel(draw::CuentaMiembrosSorteo(m_store.db(), drawNumber)));
    m_print->setEnabled(m_model->rowCount() > 0);
    // Called directly so the label is updated even when neither connected signal has fired.
    DSQResultDataChange();
}

void PageResults::setMembersLabel(const QString &text)
{
    m_members->setText(text);
}

qint64 PageResults::currentRowId() const
{
    if (m_model->rowCount() == 0)
        return -1;
    // With no current index, the first row's id is used, so an id is returned whenever rows exist.
    return m_model->rowId(qMax(0, m_grid->currentIndex().row()));
}

void PageResults::DSQResultDataChange()
{
    const qint64 id = currentRowId();
    if (id < 0) {
        m_cargo->clear();
        return;
    }
    // The same qMax as currentRowId, so the label describes the row whose id was returned.
    const int row = qMax(0, m_grid->currentIndex().row());
    MemberPosition p;
    p.dt = m_model->fieldValue(row, QStringLiteral("DISTRITO")).toString();
    p.sec = m_model->fieldValue(row, QStringLiteral("SECCION")).toString();
    p.mesa = m_model->fieldValue(row, QStringLiteral("MESA")).toString();
    p.pv = m_model->fieldValue(row, QStringLiteral("PV")).toString();
    p.ab = m_model->fieldValue(row, QStringLiteral("AB")).toString();
    p.ts = m_model->fieldValue(row, QStringLiteral("TS")).toString();
    // ORPV and ORTS are read as numbers. The other position fields are read as text.
    p.orpv = m_model->fieldValue(row, QStringLiteral("ORPV")).toLongLong();
    p.orts = m_model->fieldValue(row, QStringLiteral("ORTS")).toLongLong();
    m_cargo->setText(draw::CargoText(p));
}

void PageResults::reloadMembers()
{
    // The position is saved before the reload because a model reset drops the current index.
    const int row = m_grid->currentIndex().row();
    const int column = qMax(0, m_grid->currentIndex().column());
    try {
        m_model->reload();
        setMembersLabel(shell::MembersLabel(draw::CuentaMiembrosSorteo(m_store.db(), m_draw)));
    } catch (const std::exception &e) {
        store::ShowError(m_ui, e);
    }
    // If the list shrank, for example when row 6 was current and only 6 rows remain, no row is
    // made current and the label falls back to row 0.
    if (row >= 0 && row < m_model->rowCount())
        m_grid->setCurrentIndex(m_grid->model()->index(row, column));
    DSQResultDataChange();
}

void PageResults::btSustituirElectorClick()
{
    const qint64 id = currentRowId();
    if (id < 0)
        return;
    try {
        // When CheckReserveDraws returns false, the substitution window is not opened.
        if (!draw::CheckReserveDraws(m_store.db(), m_ui))
            return;
    } catch (const std::exception &e) {
        store::ShowError(m_ui, e);
        return;
    }
    bool changed = false;
    {
        // The hourglass covers the whole modal window and is restored at the closing brace, before
        // the reload.
        BusyCursor busy;
        TVSustituciones w(m_store, m_ui, id, m_cargo->text(), QDate::currentDate(), this);
        w.exec();
        changed = w.changed();
    }
    if (changed)
        reloadMembers();
}

void PageResults::btRecuperarElectorClick()
{
    const qint64 id = currentRowId();
    if (id < 0)
        return;
    bool changed = false;
    {
        BusyCursor busy;
        TVRecuperarElector w(m_store, m_ui, id, m_cargo->text(), this);
        // The warning is shown after the window is built and before it is shown.
        m_ui.warn(draw::text::RecoverTitle(), draw::text::RecoverWarning());
        w.exec();
        changed = w.changed();
    }
    if (changed)
        reloadMembers();
}

void PageResults::btActaClick()
{
    // Does nothing until setUp has set a draw number above zero.
    if (m_draw <= 0)
        return;
    const QString suggested = QDir(m_store.folder())
                                  .filePath(QStringLiteral("Acta del sorteo %1.pdf").arg(m_draw));
    // When set, m_chooseRecordFile replaces the save dialog and receives the suggested path in the
    // program folder.
    const QString file =
        m_chooseRecordFile
            ? m_chooseRecordFile(suggested)
            : QFileDialog::getSaveFileName(this, QStringLiteral("Guardar el acta del sorteo"),
                                           suggested, QStringLiteral("PDF (*.pdf)"));
    // An empty name, such as a cancelled dialog, writes nothing.
    if (file.isEmpty())
        return;
    // The saved message appears only when WriteDrawRecordPdf returns a positive count.
    if (report::WriteDrawRecordPdf(m_store.db(), m_ui, m_draw, file) > 0)
        m_ui.info(QStringLiteral("Acta del sorteo"),
                  QStringLiteral("Acta del sorteo nº %1 guardada en %2")
                      .arg(m_draw)
                      .arg(QDir::toNativeSeparators(file)));
}
