/*
 * Builds the documents page of the assistant and turns its controls into one print request. Radio
 * groups made by Choice use the button index as id, so model(), output() and the role filter read
 * as 0-based numbers. filter() collects the draw, district and section ranges, role and
 * substitution dates into a MemberFilter. PrintButtonClick hands model 0 to the report through
 * reportRequested once members exist, and every other model to documents::PrintModel with the
 * current merge engine, then reports and opens a previewed document.
 */
#include "ui/documents/PageDocuments.h"

#include "docx/DocxMergeEngine.h"
#include "documents/DocumentPrint.h"
#include "documents/DocumentsTexts.h"
#include "store/ErrorText.h"
#include "util/Interaction.h"
#include "shell/Assistant.h"
#include "store/Store.h"
#include "ui/documents/TemplateField.h"
#include "util/DateUtils.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// Ids run 0..n-1 in item order. start must be one of them, since the button it names is checked
// directly.
QButtonGroup *Choice(QGroupBox *box, const QStringList &items, int start)
{
    auto *group = new QButtonGroup(box);
    auto *layout = new QVBoxLayout(box);
    for (int i = 0; i < items.size(); ++i) {
        auto *b = new QRadioButton(items.at(i), box);
        group->addButton(b, i);
        layout->addWidget(b);
    }
    group->button(start)->setChecked(true);
    return group;
}

// A section bound of at most four characters: three digits or spaces, then one digit, letter or
// space. "12A" and "999Z" pass, "A12" is refused. Letters are upper-cased as typed and the cursor
// stays where it was.
QLineEdit *SectionEdit(const QString &start, QWidget *parent)
{
    auto *e = new QLineEdit(start, parent);
    e->setMaxLength(4);
    e->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9 ]{0,3}[0-9A-Za-z ]?")), e));
    QObject::connect(e, &QLineEdit::textEdited, e, [e](const QString &t) {
        const int pos = e->cursorPosition();
        e->setText(t.toUpper());
        e->setCursorPosition(pos);
    });
    e->setFixedWidth(60);
    return e;
}

// A substitution date, disabled until the "only substitutions" box is checked. Dates before
// util::ZeroDate() cannot be chosen.
QDateEdit *DateEdit(const QDate &start, QWidget *parent)
{
    auto *d = new QDateEdit(start, parent);
    d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    d->setMinimumDate(util::ZeroDate());
    d->setCalendarPopup(true);
    d->setEnabled(false);
    return d;
}

} // namespace

PageDocuments::PageDocuments(Store &store, Interaction &ui, QWidget *parent)
    : AssistantPage(7, store, ui, parent), m_ownEngine(new DocxMergeEngine)
{
    m_engine = m_ownEngine;
    setHeading(shell::DocumentsHeading(0));
    auto *layout = new QVBoxLayout(body());

    auto *models = new QGroupBox(QStringLiteral(" MODELOS  "), body());
    models->setObjectName(QStringLiteral("rbTipoInforme"));
    // Item order fixes the model ids: 0 is the report, 1 and 2 are letter models, 3 is custom
    // templates. modelChanged, filter and PrintButtonClick all test these ids.
    m_model = Choice(models,
                     {QStringLiteral("<N.2> Comunicación de la Composición de las Mesas a los "
                                     "Jueces de Paz y Junta Electoral de Zona"),
                      QStringLiteral("<N.1a y N.1b> Nombramiento y Citación de Miembros de Mesa / "
                                     "Acuse de recibo"),
                      QStringLiteral("<N.1c y N.1d> Comunicación Datos Identificación al Juez de "
                                     "Paz o 1ª Instancia / Comunic.Datos Idtf. (copia)"),
                      QStringLiteral("Modelos personalizados")},
                     0);
    layout->addWidget(models);

    auto *middle = new QHBoxLayout;
    auto *outputBox = new QGroupBox(QStringLiteral(" Salida por "), body());
    outputBox->setObjectName(QStringLiteral("rbSalidaPor"));
    m_output = Choice(outputBox, {QStringLiteral("Vista previa"), QStringLiteral("Impresora")}, 0);
    middle->addWidget(outputBox);

    auto *ranges = new QGroupBox(body());
    auto *grid = new QGridLayout(ranges);
    m_dt1 = new QSpinBox(ranges);
    m_dt2 = new QSpinBox(ranges);
    // Districts range from 0 to 99 and start as the whole range, 0 to 99.
    for (QSpinBox *s : {m_dt1, m_dt2}) {
        s->setRange(0, 99);
        s->setFixedWidth(60);
    }
    m_dt1->setObjectName(QStringLiteral("cDt1"));
    m_dt2->setObjectName(QStringLiteral("cDt2"));
    m_dt1->setValue(0);
    m_dt2->setValue(99);
    m_sec1 = SectionEdit(QStringLiteral("    "), ranges);
    m_sec2 = SectionEdit(QStringLiteral("999Z"), ranges);
    m_sec1->setObjectName(QStringLiteral("cSec1"));
    m_sec2->setObjectName(QStringLiteral("cSec2"));
    grid->addWidget(new QLabel(QStringLiteral("Desde distrito"), ranges), 0, 0);
    grid->addWidget(m_dt1, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("hasta"), ranges), 0, 2);
    grid->addWidget(m_dt2, 0, 3);
    grid->addWidget(new QLabel(QStringLiteral("Desde sección"), ranges), 1, 0);
    grid->addWidget(m_sec1, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("hasta"), ranges), 1, 2);
    grid->addWidget(m_sec2, 1, 3);
    grid->setColumnStretch(4, 1);
    middle->addWidget(ranges, 1);

    m_pvBox = new QGroupBox(QStringLiteral("  Filtro por "), body());
    m_pvBox->setObjectName(QStringLiteral("rbPV"));
    m_pv = Choice(static_cast<QGroupBox *>(m_pvBox),
                  {QStringLiteral("Presidentes, vocales y suplentes"),
                   QStringLiteral("Presidentes y suplentes"), QStringLiteral("Vocales y suplentes")},
                  0);
    middle->addWidget(m_pvBox);
    layout->addLayout(middle);

    auto *other = new QHBoxLayout;
    m_templateLabel = new QLabel(QStringLiteral("Otros impresos"), body());
    // Templates are looked for in the templates folder inside the store's folder.
    m_template = new TemplateField(
        QDir(store.folder()).filePath(documents::TemplatesFolderName()), body());
    m_template->setObjectName(QStringLiteral("edWordMergeDocument"));
    other->addWidget(m_templateLabel);
    other->addWidget(m_template, 1);
    layout->addLayout(other);

    auto *subst = new QHBoxLayout;
    m_onlySubst = new QCheckBox(
        QStringLiteral("Imprimir solo las sustituciones realizadas entre el día"), body());
    m_onlySubst->setObjectName(QStringLiteral("ckSoloSustituciones"));
    m_subst1 = DateEdit(QDate::currentDate(), body());
    m_subst2 = DateEdit(QDate::currentDate(), body());
    m_subst1->setObjectName(QStringLiteral("cFechasustitucion1"));
    m_subst2->setObjectName(QStringLiteral("cFechasustitucion2"));
    subst->addWidget(m_onlySubst);
    subst->addWidget(m_subst1);
    subst->addWidget(new QLabel(QStringLiteral("y"), body()));
    subst->addWidget(m_subst2);
    subst->addStretch();
    layout->addLayout(subst);
    // The two dates are enabled only while the box is checked. filter() still reads them when
    // disabled, and passes the box state alongside them.
    connect(m_onlySubst, &QCheckBox::toggled, this, [this](bool on) {
        m_subst1->setEnabled(on);
        m_subst2->setEnabled(on);
    });

    auto *printRow = new QHBoxLayout;
    auto *print = new QPushButton(QStringLiteral("&Imprimir el modelo indicado"), body());
    print->setObjectName(QStringLiteral("PrintButton"));
    printRow->addStretch();
    printRow->addWidget(print);
    layout->addLayout(printRow);
    layout->addStretch();
    connect(print, &QPushButton::clicked, this, &PageDocuments::PrintButtonClick);
    // idToggled fires for the button turned off as well as the one turned on. Reacting only to
    // "on" runs modelChanged once per change.
    connect(m_model, &QButtonGroup::idToggled, this, [this](int, bool on) {
        if (on)
            modelChanged();
    });
    // Sets the initial visibility for model 0, because Choice checked the first button before this
    // handler was connected.
    modelChanged();
}

PageDocuments::~PageDocuments()
{
    delete m_ownEngine;
}

// Keeps the draw number for filter() and shows it in the heading.
void PageDocuments::setUp(int drawNumber)
{
    m_draw = drawNumber;
    setHeading(shell::DocumentsHeading(drawNumber));
}

int PageDocuments::model() const
{
    return m_model->checkedId();
}

int PageDocuments::output() const
{
    return m_output->checkedId();
}

void PageDocuments::modelChanged()
{
    // Only model 3 shows the template field and the role filter. Hiding them keeps their values.
    const bool custom = model() == 3;
    m_templateLabel->setVisible(custom);
    m_template->setVisible(custom);
    m_pvBox->setVisible(custom);
}

MemberFilter PageDocuments::filter() const
{
    MemberFilter f;
    f.numsorteo = m_draw;
    f.dt1 = m_dt1->value();
    f.dt2 = m_dt2->value();
    f.sec1 = m_sec1->text();
    f.sec2 = m_sec2->text();
    f.pv = m_pv->checkedId();
    // applyRole is false for model 0, so the report's filter carries the pv choice without asking
    // for it to apply.
    f.applyRole = model() > 0;
    f.onlySubstitutions = m_onlySubst->isChecked();
    f.substFrom = m_subst1->date();
    f.substTo = m_subst2->date();
    return f;
}

void PageDocuments::PrintButtonClick()
{
    if (model() == 0) {
        // An empty selection is told here: the report never opens on no rows.
        try {
            // Counting can throw from the store. The error is then shown and nothing is requested.
            if (documents::CountMembers(m_store.db(), filter()) == 0) {
                m_ui.warn(documents::text::EmptySelectionTitle(),
                          documents::text::EmptySelection());
                return;
            }
        } catch (const std::exception &e) {
            store::ShowError(m_ui, e);
            return;
        }
        // Whoever listens builds the report. This page only hands over the filter and the output
        // id (0 preview, 1 printer).
        Q_EMIT reportRequested(filter(), output());
        return;
    }
    ModelRequest request;
    request.model = model();
    request.filter = filter();
    request.templateField = m_template->text();
    // Output id 0 is preview, and any other id is the printer.
    request.output = output() == 0 ? MergeOutput::Preview : MergeOutput::Print;
    // Printing asks for the printer first. Cancelling the dialog ends here with nothing merged,
    // and only the chosen printer's name goes into the request.
    if (request.output == MergeOutput::Print) {
        QPrinter printer;
        QPrintDialog dialog(&printer, this);
        if (dialog.exec() != QDialog::Accepted)
            return;
        request.printer = printer.printerName();
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    MergeResult merged;
    // The path of the written document, empty when nothing was written. m_last takes it after
    // printed runs too, so lastDocument reflects the last merge.
    m_last = documents::PrintModel(m_store, m_ui, *m_engine, request, &merged);
    QApplication::restoreOverrideCursor();
    // Only a preview that wrote a document is reported and opened. Printing ends here without a
    // message.
    if (m_last.isEmpty() || request.output != MergeOutput::Preview)
        return;
    m_ui.info(documents::text::DocumentWrittenTitle(),
              documents::text::DocumentWritten(QDir::toNativeSeparators(m_last), merged.letters,
                                               merged.pages));
    // Opens through m_openUrl, which setUrlOpener can replace.
    ui::OpenWrittenDocument(m_last, m_ui, m_openUrl);
}
