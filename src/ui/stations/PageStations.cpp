/*
 * Builds the station page: a BigGrid over a StationsModel, one line edit per station field, and
 * buttons that hand adding, posting, deleting and exporting to the stations:: functions. The model
 * owns the current row and the edit state. The grid selection and the edits only mirror it, and
 * m_showing keeps the page's own selection moves from counting as a user's choice. Choosing
 * another grid row goes through gridRowChosen, which posts a row in edit first and refuses the
 * move when it cannot be stored. Each action ends in refreshCount, so the count label and the
 * Guardar and Borrar buttons follow the model.
 */
#include "ui/stations/PageStations.h"

#include "shell/ShellTexts.h"
#include "stations/StationOps.h"
#include "stations/Stations.h"
#include "stations/StationsSylk.h"
#include "stations/StationsWorkbook.h"
#include "store/ErrorText.h"
#include "store/Store.h"
#include "ui/shell/DesktopOpen.h"
#include "ui/widgets/BigGrid.h"
#include "util/Interaction.h"
#include "util/UtilTexts.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// The first column that is not frozen: where the current row is shown.
constexpr int kFirstFreeColumn = 3;

} // namespace

PageStations::PageStations(Store &store, Interaction &ui, QWidget *parent)
    : AssistantPage(3, store, ui, parent)
{
    auto *note = new QLabel(
        QStringLiteral("En esta tabla han sido cargadas automáticamente todas  las mesas\n"
                       "existentes en el fichero de carga  del sorteo. Compruebe que  sean\n"
                       "todas correctas antes de continuar."),
        body());
    m_count = new QLabel(body());
    m_count->setObjectName(QStringLiteral("lbMesas"));
    m_count->setAlignment(Qt::AlignRight | Qt::AlignBottom);
    m_count->setStyleSheet(QStringLiteral("font-weight: bold;"));

    m_grid = new BigGrid(body());
    m_grid->setObjectName(QStringLiteral("dgMesas"));
    m_grid->setGridModel(&m_model, StationsModel::Columns());
    m_grid->setFitToWidth(true);

    // Only selection moves made while showCurrent is not running reach gridRowChosen, because
    // showCurrent raises m_showing while it moves the selection itself.
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                if (!m_showing && current.isValid())
                    gridRowChosen(current.row());
            });
    // Every change of the model's current row, whatever caused it, refills the edits and the grid
    // selection.
    connect(&m_model, &StationsModel::currentRowChanged, this, [this] { showCurrent(); });
    // A row added and dropped (the save question answered No) changes the count too.
    connect(&m_model, &StationsModel::stateChanged, this, &PageStations::refreshCount);

    // Edit fields of the current row.
    auto *fields = new QGridLayout;
    fields->setHorizontalSpacing(6);
    fields->setVerticalSpacing(1);
    // Each entry gives the model field, the label, the object name, the input mask and the width
    // in characters. An empty mask makes a right-aligned number field from 0 to 999, at most
    // `chars` long.
    const struct
    {
        const char *field, *label, *name, *mask;
        int chars;
    } edits[] = {
        {"DT", "DISTRITO", "cDT", "99", 2},
        {"SEC", "SECCION", "cSEC", "999>x", 4},
        {"MESA", "MESA", "cMesa", ">x", 1},
        {"PRESI", "Nº PRESIDENTES", "cPresi", "", 3},
        {"PRESI_S", "Nº SUPLENTES POR PRESIDENTE", "cPresi_S", "", 3},
        {"VOCAL", "Nº VOCALES", "cVocal", "", 3},
        {"VOCAL_S", "Nº SUPLENTES POR VOCAL", "cVocal_S", "", 3},
    };
    int col = 0;
    for (const auto &d : edits) {
        auto *label = new QLabel(QString::fromUtf8(d.label), body());
        QLineEdit *e = makeEdit(QLatin1String(d.field), QLatin1String(d.mask), d.chars);
        e->setObjectName(QLatin1String(d.name));
        fields->addWidget(label, 0, col);
        fields->addWidget(e, 1, col, Qt::AlignLeft);
        ++col;
    }
    // The stretch after the last edit keeps the edits packed to the left.
    fields->setColumnStretch(col, 1);

    auto button = [this](const QString &text, const QString &name, const QString &hint) {
        auto *b = new QPushButton(text, body());
        b->setObjectName(name);
        b->setToolTip(hint);
        b->setStatusTip(hint);
        return b;
    };
    QPushButton *add = button(QStringLiteral("Añadir"), QStringLiteral("btAnadir"),
                              QStringLiteral("Añadir mesas"));
    m_save = button(QStringLiteral("Guardar"), QStringLiteral("btGuardar"),
                    QStringLiteral("Guardar modificaciones"));
    m_delete = button(QStringLiteral("Borrar"), QStringLiteral("btBorrar"),
                      QStringLiteral("Borrar mesa"));
    m_export = button(QStringLiteral("Exportar excel"), QStringLiteral("btExportarExcel_mesas"),
                      QString());
    connect(add, &QPushButton::clicked, this, &PageStations::btAnadirClick);
    connect(m_save, &QPushButton::clicked, this, &PageStations::btGuardarClick);
    connect(m_delete, &QPushButton::clicked, this, &PageStations::btBorrarClick);
    connect(m_export, &QPushButton::clicked, this, &PageStations::btExportarExcel_mesasClick);

    auto *top = new QHBoxLayout;
    top->addWidget(note, 1);
    top->addWidget(m_count);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(add);
    buttons->addWidget(m_save);
    buttons->addWidget(m_delete);
    buttons->addStretch(1);
    buttons->addWidget(m_export);
    auto *layout = new QVBoxLayout(body());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addLayout(top);
    layout->addWidget(m_grid, 1);
    layout->addLayout(fields);
    layout->addLayout(buttons);
}

QLineEdit *PageStations::makeEdit(const QString &field, const QString &mask, int chars)
{
    auto *e = new QLineEdit(body());
    if (!mask.isEmpty()) {
        // The "; " suffix sets a blank as the mask's fill character, so unfilled positions show as
        // spaces in displayText.
        e->setInputMask(mask + QStringLiteral("; "));
    } else {
        e->setMaxLength(chars);
        e->setValidator(new QIntValidator(0, 999, e));
        e->setAlignment(Qt::AlignRight);
    }
    // Width is the average character width times (chars + 2), plus 14 pixels: for 3 characters
    // that is five average characters plus 14.
    e->setFixedWidth(e->fontMetrics().averageCharWidth() * (chars + 2) + 14);
    // textEdited fires only on typing, not on the setText calls in showCurrent, so showing a row
    // never writes it back to the model.
    connect(e, &QLineEdit::textEdited, this, [this, e, field, mask] {
        if (m_model.current() < 0)
            return;
        // Codes are stored as shown, the blank of an optional last character included.
        QString text = mask.isEmpty() ? e->text() : e->displayText();
        // SEC keeps its trailing blank: "123 " is stored with the space, while the other fields
        // are trimmed.
        if (field != QLatin1String("SEC"))
            text = text.trimmed();
        m_model.setField(field, text);
    });
    m_edits.insert(field, e);
    return e;
}

// Fills each edit from the current row. With no current row (-1) the edits are emptied and
// disabled.
void PageStations::showCurrent()
{
    m_showing = true;
    const int row = m_model.current();
    for (auto it = m_edits.begin(); it != m_edits.end(); ++it) {
        const QVariant v = row >= 0 ? m_model.fieldValue(row, it.key()) : QVariant();
        it.value()->setText(v.isNull() ? QString() : v.toString());
        it.value()->setEnabled(row >= 0);
    }
    // Selecting at the first unfrozen column selects the whole row, because the grid selects rows.
    if (row >= 0)
        m_grid->selectionModel()->setCurrentIndex(m_grid->model()->index(row, kFirstFreeColumn),
                                                  QItemSelectionModel::ClearAndSelect |
                                                      QItemSelectionModel::Rows);
    m_showing = false;
}

void PageStations::gridRowChosen(int row)
{
    if (row == m_model.current())
        return;
    // Moving to another row posts the one in edit; when it cannot be stored the grid stays.
    // The table is read again after the post: the chosen station is found by its rowid.
    if (m_model.state() != StationsModel::State::Browse) {
        // The rowid is taken before the post, since the post reads the table again and row numbers
        // may shift. A chosen row whose rowid is not positive leaves the current row as the post
        // left it.
        const qint64 chosen = m_model.row(row).rowid;
        if (!stations::SaveStation(m_model, m_store.db(), m_ui)) {
            // The click that chose the row goes on selecting it after this returns: the
            // row in edit is selected again once it is done.
            showCurrent();
            // The zero-delay call runs after the click has finished selecting the chosen row, and
            // puts the selection back on the row in edit.
            QTimer::singleShot(0, this, [this] { showCurrent(); });
            return;
        }
        row = chosen > 0 ? m_model.indexOf(chosen) : m_model.current();
    }
    // setCurrent emits the model's currentRowChanged, which runs showCurrent.
    m_model.setCurrent(row);
    refreshCount();
}

void PageStations::reload()
{
    m_model.load(m_store.db());
    refreshCount();
}

void PageStations::refreshCount()
{
    // The label counts the stored stations. Guardar and Borrar are enabled while any row is shown,
    // an unsaved row included.
    m_count->setText(stations::StationCountText(m_model.storedCount()));
    const bool rows = m_model.rowCount() > 0;
    m_save->setEnabled(rows);
    m_delete->setEnabled(rows);
}

void PageStations::btAnadirClick()
{
    // A row in edit must be posted before another is added. When it cannot be stored, nothing is
    // added.
    if (m_model.state() != StationsModel::State::Browse &&
        !stations::SaveStation(m_model, m_store.db(), m_ui))
        return;
    stations::AddStation(m_model);
    refreshCount();
    m_edits.value(QStringLiteral("DT"))->setFocus();
}

void PageStations::btGuardarClick()
{
    // Whatever the post returns, the count is refreshed, because the row may have been stored or
    // dropped.
    stations::SaveStation(m_model, m_store.db(), m_ui);
    refreshCount();
}

void PageStations::btBorrarClick()
{
    stations::DeleteStation(m_model, m_store.db(), m_ui);
    refreshCount();
}

void PageStations::btExportarExcel_mesasClick()
{
    // The export writes the table: a row in edit is saved or dropped first (the question).
    if (!stations::SavePendingStation(m_model, m_store.db(), m_ui)) {
        refreshCount();
        return;
    }
    refreshCount();
    // The cursor, the button and the grid painting are held until both files are written, and are
    // restored before any error message.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_export->setEnabled(false);
    m_grid->setUpdatesEnabled(false);
    QString failure;
    try {
        // The rows are read once. The .XLS and the workbook are written from the same list, and
        // then the workbook is opened through m_openUrl.
        const QList<StationRow> rows = stations::ReadStations(m_store.db());
        stations::WriteStationsSylk(stations::StationsExportPath(m_store.folder()), rows);
        const QString workbook = stations::StationsWorkbookPath(m_store.folder());
        stations::WriteStationsWorkbook(workbook, rows);
        ui::OpenFile(workbook, m_ui, m_openUrl);
    } catch (const std::exception &e) {
        failure = store::ErrorText(e);
    }
    m_grid->setUpdatesEnabled(true);
    m_export->setEnabled(true);
    QApplication::restoreOverrideCursor();
    if (!failure.isEmpty())
        m_ui.error(util::text::AppTitle(), failure);
}
