#include "ui/stations/PageGeneralData.h"

#include "shell/GeneralDataSave.h"
#include "shell/ShellTexts.h"
#include "stations/GeneralData.h"
#include "stations/GeneralDataFields.h"
#include "stations/StationsTexts.h"
#include "store/ErrorText.h"
#include "store/Store.h"
#include "ui/stations/DrawModeBox.h"
#include "ui/widgets/DateField.h"
#include "ui/widgets/FocusNext.h"
#include "ui/widgets/TabOrder.h"
#include "util/DateUtils.h"
#include "util/Interaction.h"
#include "util/UtilTexts.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// An education list: the entry shown whole when the list is wide enough, otherwise cut with
// "…" (and whole in its hint); its drop-down as wide as its longest entry.
class EducationList : public QComboBox
{
public:
    using QComboBox::QComboBox;
    void showPopup() override
    {
        view()->setMinimumWidth(view()->sizeHintForColumn(0) + 2 * view()->frameWidth() +
                                style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 8);
        QComboBox::showPopup();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QStylePainter p(this);
        QStyleOptionComboBox opt;
        initStyleOption(&opt);
        p.drawComplexControl(QStyle::CC_ComboBox, opt);
        const QRect text =
            style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, this);
        opt.currentText = fontMetrics().elidedText(opt.currentText, Qt::ElideRight, text.width());
        p.drawControl(QStyle::CE_ComboBoxLabel, opt);
    }
};

QString controlName(const QString &field)
{
    return QStringLiteral("c") + field.left(1) + field.mid(1).toLower();
}

} // namespace

PageGeneralData::PageGeneralData(Store &store, Interaction &ui, QWidget *parent)
    : AssistantPage(1, store, ui, parent)
{
    auto label = [this](const QString &field) {
        return new QLabel(stations::GeneralDataFieldFor(field)->label, body());
    };
    auto wrapped = [this](const QString &field) {
        auto *l = new QLabel(stations::GeneralDataFieldFor(field)->label, body());
        l->setWordWrap(true);
        return l;
    };
    auto grid = [](QGroupBox *box) {
        auto *g = new QGridLayout(box);
        g->setContentsMargins(6, 0, 6, 0);
        g->setHorizontalSpacing(8);
        g->setVerticalSpacing(1);
        return g;
    };
    // A field with a small label of its own before it, on the row of a longer label.
    auto labelled = [this](const QString &field) {
        auto *row = new QHBoxLayout;
        row->setSpacing(6);
        row->addWidget(new QLabel(stations::GeneralDataFieldFor(field)->label, body()));
        row->addWidget(makeControl(field));
        return row;
    };
    const int labelWidth =
        fontMetrics().horizontalAdvance(QStringLiteral("Circunscripción Electoral"));

    // Election and zone electoral board. The time goes on its own row under the date: beside
    // the long date it would not leave the issuing body its width.
    auto *election = new QGroupBox(QStringLiteral(" Elecciones y Junta Electoral "), body());
    QGridLayout *e = grid(election);
    e->setColumnMinimumWidth(0, labelWidth);
    int r = 0;
    e->addWidget(wrapped(QStringLiteral("FECHAELECTORAL")), r, 0);
    e->addWidget(makeControl(QStringLiteral("FECHAELECTORAL")), r++, 1);
    {
        // "Fecha y hora ..." beside the date and the time.
        e->addWidget(wrapped(QStringLiteral("FECHASORTEO")), r, 0, 2, 1, Qt::AlignTop);
        e->addWidget(makeControl(QStringLiteral("FECHASORTEO")), r++, 1);
        QHBoxLayout *time = labelled(QStringLiteral("HORASORTEO"));
        time->addStretch(1);
        e->addLayout(time, r++, 1);
    }
    for (const char *f :
         {"TIPOELECCIONES", "TIPOELECCIONES_LARGO", "JUNTADE", "CIRC", "DOMICILIOJUNTAE"}) {
        e->addWidget(wrapped(QLatin1String(f)), r, 0);
        e->addWidget(makeControl(QLatin1String(f)), r++, 1);
    }
    {
        auto *phones = new QHBoxLayout;
        phones->setSpacing(6);
        phones->addWidget(makeControl(QStringLiteral("TELEFONOJUNTAE")));
        phones->addSpacing(8);
        phones->addLayout(labelled(QStringLiteral("FAXJUNTAE")));
        phones->addStretch(1);
        e->addWidget(wrapped(QStringLiteral("TELEFONOJUNTAE")), r, 0);
        e->addLayout(phones, r++, 1);
    }
    e->addWidget(wrapped(QStringLiteral("HORARIOJUNTAE")), r, 0);
    e->addWidget(makeControl(QStringLiteral("HORARIOJUNTAE")), r++, 1);
    e->setColumnStretch(1, 1);
    e->setRowStretch(r, 1);
    // A label of two lines makes its row as high as both.
    for (int i = 0; i < e->count(); ++i) {
        auto *l = qobject_cast<QLabel *>(e->itemAt(i)->widget());
        int row, column, rows, columns;
        e->getItemPosition(i, &row, &column, &rows, &columns);
        if (l && l->wordWrap() && rows == 1)
            e->setRowMinimumHeight(row, l->heightForWidth(labelWidth));
    }

    // Issuing body and its officers.
    auto *body2 = new QGroupBox(QStringLiteral(" Organismo emisor "), body());
    QGridLayout *o = grid(body2);
    r = 0;
    for (const char *f : {"NOMBREAYTO", "DOMICILIOAYTO"}) {
        o->addWidget(label(QLatin1String(f)), r, 0);
        o->addWidget(makeControl(QLatin1String(f)), r++, 1);
    }
    {
        auto *phones = new QHBoxLayout;
        phones->setSpacing(6);
        phones->addWidget(makeControl(QStringLiteral("TELEFONOAYTO")));
        phones->addSpacing(8);
        phones->addLayout(labelled(QStringLiteral("CPOSTAYTO")));
        phones->addStretch(1);
        o->addWidget(label(QStringLiteral("TELEFONOAYTO")), r, 0);
        o->addLayout(phones, r++, 1);
    }
    for (const char *f : {"MUNICIPIOAYTO", "PROVINCIAAYTO", "NOMBREALCALDE", "NOMBRESECRETARIO",
                          "SRJUEZ", "SRJUEZLUGAR", "OTROUSO1"}) {
        o->addWidget(label(QLatin1String(f)), r, 0);
        o->addWidget(makeControl(QLatin1String(f)), r++, 1);
    }
    o->setColumnStretch(1, 1);
    o->setRowStretch(r, 1);

    // Requirements of the draw: each education list as wide as the box allows (its whole text
    // shows in its drop-down), from and to one under the other; the ages, the reserve draws
    // and the foreign residents in a column beside them.
    auto *req = new QGroupBox(QStringLiteral(" Requisitos del sorteo "), body());
    auto *reqRow = new QHBoxLayout(req);
    reqRow->setContentsMargins(6, 0, 6, 0);
    reqRow->setSpacing(12);
    auto *q = new QGridLayout;
    q->setHorizontalSpacing(8);
    q->setVerticalSpacing(0);
    r = 0;
    for (const char *f : {"P_TITULO_1", "P_TITULO_2", "V_TITULO_1", "V_TITULO_2"}) {
        q->addWidget(label(QLatin1String(f)), r, 0);
        q->addWidget(makeControl(QLatin1String(f)), r++, 1);
    }
    q->setColumnStretch(1, 1);
    q->setRowStretch(r, 1);
    reqRow->addLayout(q, 1);
    auto *ages = new QGridLayout;
    ages->setHorizontalSpacing(8);
    ages->setVerticalSpacing(1);
    ages->addWidget(label(QStringLiteral("EDAD1")), 0, 0);
    ages->addWidget(makeControl(QStringLiteral("EDAD1")), 0, 1);
    ages->addWidget(label(QStringLiteral("EDAD2")), 1, 0);
    ages->addWidget(makeControl(QStringLiteral("EDAD2")), 1, 1);
    ages->addWidget(makeControl(QStringLiteral("SORTEARCERE")), 0, 2, 2, 1);
    auto *side = new QVBoxLayout;
    side->setSpacing(2);
    side->addLayout(ages);
    side->addWidget(makeControl(QStringLiteral("NUMSORTEOSRESERVA")));
    side->addStretch(1);
    reqRow->addLayout(side);
    auto *save = new QPushButton(QStringLiteral("Guardar cambios"), body());
    save->setObjectName(QStringLiteral("btGuardarCambios"));
    save->setToolTip(QStringLiteral("Guardar modificaciones"));
    save->setStatusTip(save->toolTip());
    connect(save, &QPushButton::clicked, this, &PageGeneralData::btGuardarCambiosClick);
    // The verifiable draw on the heading line, before "Guardar cambios": in a box under the
    // requirements it would not leave the page room at the window's first size.
    m_drawMode = new DrawModeBox(m_store, m_ui, this);
    m_drawMode->setTitle(QString());
    m_drawMode->setFlat(true);
    m_drawMode->setStyleSheet(QStringLiteral("QGroupBox { border: 0; margin: 0; padding: 0; }"));
    addHeadingWidget(m_drawMode);
    addHeadingWidget(save);

    auto *layout = new QGridLayout(body());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(election, 0, 0);
    layout->addWidget(body2, 0, 1);
    layout->addWidget(req, 1, 0, 1, 2);
    layout->setColumnStretch(0, 5);
    layout->setColumnStretch(1, 3);
    layout->setRowStretch(0, 1); // a larger window gives its height to the two boxes
    ui::WalkByRows(layout); // the two boxes side by side, then the requirements below
}

QWidget *PageGeneralData::makeControl(const QString &field)
{
    const GeneralDataField *f = stations::GeneralDataFieldFor(field);
    QWidget *w = nullptr;
    switch (f->kind) {
    case GeneralFieldKind::Text:
        w = makeText(field, f->width);
        break;
    case GeneralFieldKind::Date:
        w = makeDate(field);
        break;
    case GeneralFieldKind::Time: {
        m_time = new QLineEdit(body());
        m_time->setInputMask(QStringLiteral("99:99; "));
        m_time->setFixedWidth(m_time->fontMetrics().horizontalAdvance(QStringLiteral("00:000")) +
                              12);
        m_time->installEventFilter(this);
        connect(m_time, &QLineEdit::textEdited, this, [this] {
            m_timeRefused = false;
            m_record.setValue(QStringLiteral("HORASORTEO"), m_time->displayText());
        });
        w = m_time;
        break;
    }
    case GeneralFieldKind::Age: {
        auto *e = new QLineEdit(body());
        e->setMaxLength(2);
        e->setValidator(new QIntValidator(0, 99, e));
        e->setAlignment(Qt::AlignRight);
        e->setFixedWidth(e->fontMetrics().horizontalAdvance(QStringLiteral("000")) + 10);
        connect(e, &QLineEdit::textEdited, this,
                [this, field](const QString &text) { setTyped(field, text); });
        w = e;
        break;
    }
    case GeneralFieldKind::Education:
        w = makeEducation(field);
        break;
    case GeneralFieldKind::Reserve: {
        auto *box = new QGroupBox(f->label, body());
        box->setMinimumWidth(box->fontMetrics().horizontalAdvance(f->label));
        m_reserve = new QButtonGroup(box);
        auto *row = new QHBoxLayout(box);
        row->setContentsMargins(6, 2, 6, 2);
        row->setSpacing(2);
        for (int i = 0; i < 3; ++i) {
            auto *rb = new QRadioButton(QString::number(i), box);
            m_reserve->addButton(rb, i);
            row->addWidget(rb);
        }
        connect(m_reserve, &QButtonGroup::idClicked, this,
                [this, field](int id) { m_record.setValue(field, qint64(id)); });
        w = box;
        break;
    }
    case GeneralFieldKind::Cere:
        m_cere = new QCheckBox(
            QString(f->label).replace(QStringLiteral(" en "), QStringLiteral("\nen ")), body());
        // Ticked exactly when the draw takes the CERE voters (GeneralData::drawsCere).
        connect(m_cere, &QCheckBox::clicked, this, [this, field](bool on) {
            m_record.setValue(field, on ? QStringLiteral("S") : QStringLiteral("N"));
        });
        w = m_cere;
        break;
    }
    w->setObjectName(controlName(field));
    m_controls.insert(field, w);
    return w;
}

QLineEdit *PageGeneralData::makeText(const QString &field, int width)
{
    auto *e = new QLineEdit(body());
    e->setMaxLength(width);
    // The short fields hold figures: telephone, fax, postal code.
    if (width <= 9)
        e->setFixedWidth(e->fontMetrics().horizontalAdvance(QString(width, QLatin1Char('0'))) +
                         14);
    connect(e, &QLineEdit::textEdited, this, [this, e, field](const QString &text) {
        setTyped(field, text);
        // A full field moves the caret on to the next one.
        if (text.size() >= e->maxLength() && e->cursorPosition() == text.size())
            ui::FocusNext(e);
    });
    return e;
}

DateField *PageGeneralData::makeDate(const QString &field)
{
    auto *d = new DateField(body());
    d->setDisplayFormat(stations::LongDateFormat());
    connect(d, &DateField::dateChanged, this, [this, field](const QDate &date) {
        if (!m_showing)
            m_record.setValue(field, date.isValid() ? QVariant(date) : QVariant());
    });
    connect(d, &DateField::refused, this,
            [this, field](const QString &text) { refuse(field, text); });
    m_dates << d;
    return d;
}

void PageGeneralData::setTyped(const QString &field, const QString &text)
{
    // The field's own limits (width, digits) keep what it holds within the rule.
    QString error;
    const QVariant v = GeneralData::ValueFromText(field, text, &error);
    if (error.isEmpty())
        m_record.setValue(field, v);
    else if (GeneralData::HasControlCharacter(text))
        m_record.setValue(field, text); // pasted: saving refuses it, naming the field
}

void PageGeneralData::refuse(const QString &field, const QString &text)
{
    QString error;
    GeneralData::ValueFromText(field, text, &error);
    m_ui.warn(stations::text::ValueRefusedTitle(), error);
}

QComboBox *PageGeneralData::makeEducation(const QString &field)
{
    auto *c = new EducationList(body());
    c->addItems(stations::EducationEntries());
    c->setMaxVisibleItems(4);
    c->setEditable(false);
    c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    c->setMinimumContentsLength(12);
    // As high as a text field: the four lists fit under the two boxes.
    c->setMaximumHeight(fontMetrics().height() + 9);
    c->installEventFilter(this);
    connect(c, &QComboBox::currentTextChanged, c, &QWidget::setToolTip);
    connect(c, &QComboBox::activated, this,
            [this, field](int index) { m_record.setValue(field, qint64(index + 1)); });
    return c;
}

void PageGeneralData::load()
{
    m_record.load(m_store.db());
    showRecord();
    m_drawMode->load();
}

void PageGeneralData::showRecord()
{
    m_showing = true;
    for (const GeneralDataField &f : stations::GeneralDataFields()) {
        const QVariant v = m_record.value(f.field);
        QWidget *w = m_controls.value(f.field);
        switch (f.kind) {
        case GeneralFieldKind::Text:
        case GeneralFieldKind::Time:
        case GeneralFieldKind::Age:
            static_cast<QLineEdit *>(w)->setText(v.isNull() ? QString() : v.toString());
            static_cast<QLineEdit *>(w)->setCursorPosition(0); // the start of a long text
            break;
        case GeneralFieldKind::Date:
            static_cast<DateField *>(w)->setDate(v.toDate());
            break;
        case GeneralFieldKind::Education:
            static_cast<QComboBox *>(w)->setCurrentIndex(stations::EducationIndex(v.toLongLong()));
            break;
        case GeneralFieldKind::Reserve: {
            QAbstractButton *b = m_reserve->button(int(v.toLongLong()));
            m_reserve->setExclusive(false);
            for (QAbstractButton *x : m_reserve->buttons())
                x->setChecked(false);
            m_reserve->setExclusive(true);
            if (b && !v.isNull())
                b->setChecked(true);
            break;
        }
        case GeneralFieldKind::Cere:
            m_cere->setChecked(GeneralData::FromRecord({{f.field, v}}).drawsCere());
            break;
        }
    }
    m_showing = false;
}

bool PageGeneralData::timeFieldLeft()
{
    QString error;
    const QString shown = m_record.leaveTimeField(m_time->displayText(), &error);
    if (!error.isEmpty()) {
        // Kept for correction; the field takes the focus back.
        m_timeRefused = true;
        m_ui.warn(stations::text::ValueRefusedTitle(), error);
        QTimer::singleShot(0, m_time, [this] {
            if (m_timeRefused && m_time->isEnabled() && m_time->isVisible())
                m_time->setFocus(Qt::OtherFocusReason);
        });
        return false;
    }
    m_timeRefused = false;
    if (m_record.isEditing())
        m_time->setText(shown);
    return true;
}

bool PageGeneralData::commitTyping()
{
    QWidget *focus = focusWidget();
    bool accepted = true;
    if (focus == m_time)
        accepted = timeFieldLeft();
    else if (auto *date = qobject_cast<DateField *>(focus); date && m_dates.contains(date))
        accepted = date->commit();
    else if (m_timeRefused)
        accepted = false;
    // A field refused when it was left still holds its text: the page stays.
    for (DateField *d : std::as_const(m_dates))
        accepted = accepted && !d->holdsRefusedText();
    if (!accepted)
        return false;
    if (focus && isAncestorOf(focus)) {
        // A question follows ("Siguiente", "Previo", closing): an education list reached by
        // this move does not drop down under it.
        m_committing = true;
        ui::FocusNext(focus);
        m_committing = false;
    }
    return true;
}

bool PageGeneralData::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_time) {
        if (event->type() == QEvent::FocusIn)
            QTimer::singleShot(0, m_time, [this] { m_time->setCursorPosition(5); });
        else if (event->type() == QEvent::FocusOut) {
            // A popup or another window taking the focus is no leaving of the field.
            const Qt::FocusReason why = static_cast<QFocusEvent *>(event)->reason();
            if (why != Qt::PopupFocusReason && why != Qt::ActiveWindowFocusReason)
                timeFieldLeft();
        }
    } else if (event->type() == QEvent::FocusIn) {
        // The education lists drop down on entry.
        if (auto *c = qobject_cast<QComboBox *>(watched);
            c && !m_committing &&
            static_cast<QFocusEvent *>(event)->reason() != Qt::PopupFocusReason &&
            static_cast<QFocusEvent *>(event)->reason() != Qt::ActiveWindowFocusReason)
            QTimer::singleShot(0, c, [c] {
                if (c->hasFocus() && !QApplication::activeModalWidget())
                    c->showPopup();
            });
    }
    return AssistantPage::eventFilter(watched, event);
}

void PageGeneralData::btGuardarCambiosClick()
{
    if (!commitTyping())
        return;
    m_record.edit();
    // Refused, declined or failed: the values typed stay, for correction.
    if (shell::SaveGeneralData(m_store, m_ui, m_record.changes()) == GeneralSaveOutcome::Saved)
        m_record.markSaved();
    showRecord();
}
