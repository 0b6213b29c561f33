/*
 * Builds the modal census search dialog and turns its inputs into one search. The constructor
 * makes the input fields first and then the tabs. Each tab builder appends one entry to m_kinds,
 * so entry n belongs to tab n and kindOf reads a tab's match kind by its index. input() gathers
 * every field, plus the current tab, into a CensusSearchInput. btProcesarClick checks pending
 * dates, runs runSearch under a wait cursor that any message drops first, emits searched, and
 * accepts only when rows were found.
 */
#include "ui/census/TVBusperso.h"

#include "stations/StationsTexts.h"
#include "ui/widgets/DateField.h"
#include "ui/widgets/FocusNext.h"
#include "ui/widgets/TabOrder.h"
#include "util/Interaction.h"
#include "views/BigTableModel.h"
#include "store/ErrorText.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Upper-cases as the user types.
class UpperLineEdit : public QLineEdit
{
public:
    UpperLineEdit(int maxLength, QWidget *parent) : QLineEdit(parent)
    {
        setMaxLength(maxLength);
        // The cursor is saved because setText moves it to the end. textEdited fires only on user
        // edits, so the setText inside the handler does not trigger it again.
        connect(this, &QLineEdit::textEdited, this, [this](const QString &t) {
            const int pos = cursorPosition();
            setText(t.toUpper());
            setCursorPosition(pos);
        });
    }
};

} // namespace

// The main census window: fixed caption, with the exclusions tab.
TVBusperso::TVBusperso(BigTableModel &census, Interaction &ui, QWidget *parent)
    : TVBusperso(census, ui, parent, QStringLiteral("Búsqueda de personas en el fichero Sorteo"),
                 true)
{
}

TVBusperso::TVBusperso(BigTableModel &census, Interaction &ui, QWidget *parent,
                       const QString &caption, bool withExclusions)
    : QDialog(parent, Qt::Tool | Qt::WindowStaysOnTopHint), m_census(census), m_ui(ui)
{
    setObjectName(QStringLiteral("TVBusperso"));
    setWindowTitle(caption);
    setModal(true);
    // Fields are created before the tabs because the tab builders place these same widgets into
    // their layouts.
    m_nombre = new UpperLineEdit(20, this);
    m_ap1 = new UpperLineEdit(25, this);
    m_ap2 = new UpperLineEdit(25, this);
    m_doc = new UpperLineEdit(13, this);
    m_nie = new QLineEdit(this);
    m_nie->setMaxLength(11);
    // Digits and spaces only, at most 11: "12 345" is accepted while typing, "12A" is refused.
    m_nie->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9 ]{0,11}")), m_nie));
    m_nia = new QLineEdit(this);
    // The date fields of the general data: typed over whole, or chosen on the calendar.
    m_date1 = new DateField(this);
    m_date2 = new DateField(this);
    for (DateField *d : {m_date1, m_date2}) {
        d->setObjectName(d == m_date1 ? QStringLiteral("cFecha1") : QStringLiteral("cFecha2"));
        d->setDate(QDate::currentDate());
        // The width is the measured sample text in the field's own font plus a fixed margin, so it
        // follows the font.
        d->setFixedWidth(d->fontMetrics().horizontalAdvance(QStringLiteral("00/00/00000")) + 40);
        // A refused date is reported through the shared Interaction together with the text the
        // user typed.
        connect(d, &DateField::refused, this, [this](const QString &text) {
            m_ui.warn(stations::text::ValueRefusedTitle(), stations::text::DateRefused(text));
        });
    }
    // "a" goes with "desde" (a search of one day) until it is given a date of its own.
    m_date2Follows = true;
    // While m_date2Follows holds, each new "desde" date is copied to "a". Choosing 1 May 1960 as
    // "desde" makes "a" 1 May 1960 too, a one-day range.
    connect(m_date1, &DateField::dateChanged, this, [this](const QDate &date) {
        if (m_date2Follows)
            m_date2->setDate(date);
    });
    // Typing in "a" or clicking its calendar stops the following for the rest of the dialog's
    // life, since nothing sets the flag back to true.
    connect(m_date2, &QLineEdit::textEdited, this, [this] { m_date2Follows = false; });
    connect(m_date2->calendar(), &QCalendarWidget::clicked, this,
            [this] { m_date2Follows = false; });

    // The order of addTab fixes two things: the CensusSearchTab value cast from currentIndex in
    // input(), and the m_kinds index each builder appends to. Inserting or reordering a tab shifts
    // both.
    m_tabs = new QTabWidget(this);
    m_tabs->addTab(namesTab(), QStringLiteral("  &1.- Apellidos y nombre  "));
    m_tabs->addTab(oneInputTab(QStringLiteral("Número Documento"), m_doc, false),
                   QStringLiteral("  &2.- Documento de identidad  "));
    m_tabs->addTab(datesTab(), QStringLiteral("  &3.- Fecha de nacimiento  "));
    m_tabs->addTab(oneInputTab(QStringLiteral("Número Idtf. Electoral - N.I.E."), m_nie, false),
                   QStringLiteral("  &4.- N.I.E.  "));
    m_tabs->addTab(oneInputTab(QStringLiteral("N.I.A."), m_nia, false),
                   QStringLiteral("  &5.- N.I.A. (Idtf. Ayto)  "));
    // Without this tab m_kinds has five entries. kindOf still answers for any index, because
    // QList::value gives null past the end.
    if (withExclusions)
        m_tabs->addTab(exclusionsTab(), QStringLiteral("&6. - Filtrar exclusiones "));
    m_tabs->setCurrentIndex(0);
    m_tabs->setUsesScrollButtons(false); // every tab caption shown whole

    auto *procesar = new QPushButton(QStringLiteral("&Procesar"), this);
    procesar->setObjectName(QStringLiteral("btProcesar"));
    // Neither button is auto-default, so Return is left to keyPressEvent instead of clicking
    // Procesar.
    procesar->setAutoDefault(false);
    auto *cerrar = new QPushButton(QStringLiteral("&Cerrar"), this);
    cerrar->setObjectName(QStringLiteral("btCerrar"));
    cerrar->setAutoDefault(false);
    connect(procesar, &QPushButton::clicked, this, &TVBusperso::btProcesarClick);
    connect(cerrar, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(procesar);
    buttons->addWidget(cerrar);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs);
    layout->addLayout(buttons);
    ui::SetTabOrderByLayout(this);
    // In the letters of the main window (a window of its own does not take them by itself).
    if (parent)
        setFont(parent->window()->font());
    // Width is at least 640, or more when the tab captions need it (scroll buttons are off). The
    // window is then centred on the parent's window.
    resize(qMax(640, minimumSizeHint().width()), 260);
    if (parent)
        move(parent->window()->geometry().center() - rect().center());
}

// Radio button ids are the MatchKind values, so checkedId converts straight back. The first item
// starts checked, so the default is Initials when initials are offered and Exact otherwise.
QButtonGroup *TVBusperso::kindGroup(QWidget *parent, bool withInitials, QBoxLayout *into)
{
    auto *group = new QButtonGroup(parent);
    QList<QPair<QString, MatchKind>> items;
    if (withInitials)
        items = {{QStringLiteral("Iniciales"), MatchKind::Initials},
                 {QStringLiteral("Contenido"), MatchKind::Contains},
                 {QStringLiteral("Exacto"), MatchKind::Exact}};
    else
        items = {{QStringLiteral("Exacto"), MatchKind::Exact},
                 {QStringLiteral("Contenido"), MatchKind::Contains}};
    for (int i = 0; i < items.size(); ++i) {
        auto *rb = new QRadioButton(items[i].first, parent);
        group->addButton(rb, int(items[i].second));
        into->addWidget(rb);
        if (i == 0)
            rb->setChecked(true);
    }
    return group;
}

QWidget *TVBusperso::namesTab()
{
    auto *w = new QWidget;
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("&Nombre"), m_nombre);
    form->addRow(QStringLiteral("Apellido &1º"), m_ap1);
    form->addRow(QStringLiteral("Apellido &2º"), m_ap2);
    auto *kinds = new QVBoxLayout;
    m_kinds.append(kindGroup(w, true, kinds));
    kinds->addStretch();
    auto *row = new QHBoxLayout(w);
    row->addLayout(form, 1);
    row->addLayout(kinds);
    return w;
}

QWidget *TVBusperso::oneInputTab(const QString &label, QLineEdit *edit, bool withInitials)
{
    auto *w = new QWidget;
    auto *form = new QFormLayout;
    form->addRow(label, edit);
    auto *kinds = new QVBoxLayout;
    m_kinds.append(kindGroup(w, withInitials, kinds));
    kinds->addStretch();
    auto *row = new QHBoxLayout(w);
    row->addLayout(form, 1);
    row->addLayout(kinds);
    return w;
}

// Dates have no match kind. The null entry keeps m_kinds aligned with the tab index.
QWidget *TVBusperso::datesTab()
{
    auto *w = new QWidget;
    auto *row = new QHBoxLayout(w);
    row->addWidget(new QLabel(QStringLiteral("Fecha nacimiento"), w));
    row->addWidget(m_date1);
    row->addWidget(new QLabel(QStringLiteral("a"), w));
    row->addWidget(m_date2);
    row->addStretch();
    m_kinds.append(nullptr);
    return w;
}

QWidget *TVBusperso::exclusionsTab()
{
    auto *w = new QWidget;
    auto *box = new QCheckBox(
        QStringLiteral("Mostrar en pantalla sólo los electores excluidos del sorteo"), w);
    box->setChecked(true);
    box->setEnabled(false);
    auto *l = new QVBoxLayout(w);
    l->addWidget(box);
    l->addStretch();
    // Null entry for the exclusions tab. Its check box is fixed on and disabled, so it offers no
    // choice.
    m_kinds.append(nullptr);
    return w;
}

// A null group (dates, exclusions, or an index past the end) yields Exact.
MatchKind TVBusperso::kindOf(int tab) const
{
    QButtonGroup *g = m_kinds.value(tab);
    return g ? MatchKind(g->checkedId()) : MatchKind::Exact;
}

// Does nothing when the tab has no group or its group lacks that kind. For example, Initials on
// the document tab leaves the checked button as it was.
void TVBusperso::setKind(int tab, MatchKind kind)
{
    if (QButtonGroup *g = m_kinds.value(tab))
        if (QAbstractButton *b = g->button(int(kind)))
            b->setChecked(true);
}

// Every field is read whatever tab is current, and tab tells which of them the search uses. Kinds
// are read by tab indices 0, 1, 3 and 4, skipping the dates tab.
CensusSearchInput TVBusperso::input() const
{
    CensusSearchInput in;
    in.tab = CensusSearchTab(m_tabs->currentIndex());
    in.nombre = m_nombre->text();
    in.apellido1 = m_ap1->text();
    in.apellido2 = m_ap2->text();
    in.nameKind = kindOf(0);
    in.document = m_doc->text();
    in.documentKind = kindOf(1);
    in.from = m_date1->date();
    in.to = m_date2->date();
    in.nie = m_nie->text();
    in.nieKind = kindOf(3);
    in.nia = m_nia->text();
    in.niaKind = kindOf(4);
    return in;
}

namespace {

// Restores the normal cursor before any message of the search.
class CursorRestoring : public Interaction
{
public:
    explicit CursorRestoring(Interaction &inner) : m_inner(inner) {}
    // Each message restores the cursor first, so a dialog is answered with the normal pointer. ask
    // passes back the inner answer through the comma operator.
    void warn(const QString &t, const QString &x) override { restore(), m_inner.warn(t, x); }
    void error(const QString &t, const QString &x) override { restore(), m_inner.error(t, x); }
    void info(const QString &t, const QString &x) override { restore(), m_inner.info(t, x); }
    bool ask(const QString &t, const QString &x) override { return restore(), m_inner.ask(t, x); }
    void restore()
    {
        // QApplication stacks override cursors. The flag makes restore pop exactly once per busy
        // call, whether a message or the caller gets there first.
        if (m_busy) {
            QApplication::restoreOverrideCursor();
            m_busy = false;
        }
    }
    void busy()
    {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        m_busy = true;
    }

private:
    Interaction &m_inner;
    bool m_busy = false;
};

} // namespace

void TVBusperso::btProcesarClick()
{
    // A date still being typed is read first; a refused one has been told and stays.
    if (m_tabs->currentIndex() == int(CensusSearchTab::BirthDate)) {
        // Both fields are checked in turn. The first one that stops the search ends the loop
        // before the second is looked at.
        for (DateField *d : {m_date1, m_date2})
            if (d->holdsRefusedText() || (d->hasFocus() && !d->commit()))
                return;
    }
    // Messages raised during the search go through this wrapper, so the wait cursor is gone before
    // any of them shows.
    CursorRestoring ui(m_ui);
    bool found = false;
    ui.busy();
    // An exception from the search is shown as an error. found stays false, so the dialog stays
    // open.
    try {
        found = runSearch(m_census, input(), ui);
    } catch (const std::exception &e) {
        store::ShowError(ui, e);
    }
    ui.restore();
    // Emitted on success, on no rows and after an error alike.
    Q_EMIT searched();
    if (found)
        accept();
}

// The default search runs against the census view. It is virtual so a derived window can search
// another view.
bool TVBusperso::runSearch(BigTableModel &view, const CensusSearchInput &input, Interaction &ui)
{
    return census::RunCensusSearch(view, input, ui);
}

void TVBusperso::keyPressEvent(QKeyEvent *event)
{
    // Return and Enter go to ui::EnterPressed with the focused widget. Every other key, Escape
    // included, gets QDialog's handling.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        ui::EnterPressed(focusWidget());
        return;
    }
    QDialog::keyPressEvent(event); // Escape closes
}
