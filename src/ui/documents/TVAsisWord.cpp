/*
 * Runs a small wizard that opens an existing document in one folder or creates a new one there. A
 * stacked widget holds three pages: 0 chooses open or create, 1 takes the new document's name, 2
 * lists the folder's files. showPage switches pages and sets which buttons are enabled. Siguiente
 * picks page 1 or 2 from the radio choice and Previo goes back to 0. Terminar, or a double click
 * on the list, ends through openFile, which records the path, opens it when m_open is set and
 * accepts the dialog.
 */
#include "ui/documents/TVAsisWord.h"

#include "documents/DocumentsTexts.h"
#include "documents/TemplateAssistant.h"
#include "ui/shell/DesktopOpen.h"
#include "ui/widgets/FocusNext.h"
#include "util/Interaction.h"

#include <QDir>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// Puts the content under a bold title, with the content taking all spare height.
QWidget *Titled(const QString &title, QWidget *content, QWidget *parent)
{
    auto *page = new QWidget(parent);
    auto *l = new QVBoxLayout(page);
    auto *t = new QLabel(title, page);
    QFont f = t->font();
    f.setBold(true);
    t->setFont(f);
    l->addWidget(t);
    l->addWidget(content, 1);
    return page;
}

} // namespace

TVAsisWord::TVAsisWord(const QString &templatesFolder, Interaction &ui, QWidget *parent)
    : QDialog(parent, Qt::Tool), m_folder(templatesFolder), m_ui(ui)
{
    setObjectName(QStringLiteral("TVAsisWord"));
    setWindowTitle(QStringLiteral("Asistente MS-Word"));
    auto *layout = new QVBoxLayout(this);
    auto *heading = new QLabel(QStringLiteral("Asistente diseño certificados y\n"
                                              "circulares en MS-Word"),
                               this);
    QFont hf = heading->font();
    hf.setBold(true);
    hf.setPointSizeF(hf.pointSizeF() * 1.3);
    heading->setFont(hf);
    m_counter = new QLabel(this);
    auto *top = new QHBoxLayout;
    top->addWidget(heading, 1);
    top->addWidget(m_counter, 0, Qt::AlignTop);
    layout->addLayout(top);

    m_pages = new QStackedWidget(this);
    // Page 0: open or create.
    auto *p0 = new QWidget(m_pages);
    auto *l0 = new QVBoxLayout(p0);
    l0->addWidget(new QLabel(QStringLiteral("Este asistente le guiará en la apretura de un "
                                            "documento existente o en\nla creación de uno nuevo."),
                             p0));
    auto *options = new QGroupBox(QStringLiteral("  Opciones  "), p0);
    options->setObjectName(QStringLiteral("rbOpcion"));
    auto *lo = new QVBoxLayout(options);
    m_open0 = new QRadioButton(QStringLiteral("Abrir un documento existente"), options);
    m_create = new QRadioButton(QStringLiteral("Crear un nuevo documento"), options);
    m_open0->setChecked(true);
    lo->addWidget(m_open0);
    lo->addWidget(m_create);
    l0->addWidget(options);
    l0->addStretch();
    m_pages->addWidget(Titled(QStringLiteral("Documentos Word"), p0, m_pages));
    // Page 1: the new document's name.
    auto *p1 = new QWidget(m_pages);
    auto *l1 = new QVBoxLayout(p1);
    l1->addWidget(new QLabel(QStringLiteral("Cuando pulse el botón <Terminar>, se abrirá MS-Word "
                                            "con un nuevo\ndocumento en  blanco del tipo plantilla "
                                            "(*.dot)."),
                             p1));
    l1->addWidget(new QLabel(QStringLiteral("Indique un nombre descriptivo del documento que va a "
                                            "ser creado, con\nun máximo de 255 caracteres."),
                             p1));
    l1->addWidget(new QLabel(QStringLiteral("Nombre del nuevo documento MS-Word '97"), p1));
    m_name = new QLineEdit(p1);
    m_name->setObjectName(QStringLiteral("cDocumento"));
    m_name->setMaxLength(255);
    l1->addWidget(m_name);
    l1->addStretch();
    m_pages->addWidget(Titled(QStringLiteral("Creación del documento"), p1, m_pages));
    // Page 2: the files of WTextos.
    m_list = new QListWidget(m_pages);
    m_pages->addWidget(Titled(QStringLiteral("Elija un documento"), m_list, m_pages));
    layout->addWidget(m_pages, 1);

    auto *buttons = new QHBoxLayout;
    m_previo = new QPushButton(QStringLiteral("<< &Previo"), this);
    m_siguiente = new QPushButton(QStringLiteral("&Siguiente >>"), this);
    m_terminar = new QPushButton(QStringLiteral("&Terminar"), this);
    m_cancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    buttons->addStretch();
    for (QPushButton *b : {m_previo, m_siguiente, m_terminar, m_cancelar}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    layout->addLayout(buttons);
    connect(m_previo, &QPushButton::clicked, this, &TVAsisWord::btPrevioClick);
    connect(m_siguiente, &QPushButton::clicked, this, &TVAsisWord::btSiguienteClick);
    connect(m_terminar, &QPushButton::clicked, this, &TVAsisWord::btTerminarClick);
    connect(m_cancelar, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_list, &QListWidget::itemDoubleClicked, this, &TVAsisWord::btTerminarClick);
    resize(560, 340);
    // Starts on page 0 so that showPage sets the buttons and the counter.
    showPage(0);
}

int TVAsisWord::page() const
{
    return m_pages->currentIndex();
}

void TVAsisWord::showPage(int page)
{
    m_pages->setCurrentIndex(page);
    // Previo and Terminar are enabled only off page 0 and Siguiente only on it, so Terminar cannot
    // be clicked on the first page.
    m_previo->setEnabled(page != 0);
    m_terminar->setEnabled(page != 0);
    m_siguiente->setEnabled(page == 0);
    // Both later pages count as step 2 of 2, since either path has two steps.
    m_counter->setText(page == 0 ? QStringLiteral("Página 1/2") : QStringLiteral("Página 2/2"));
    // The list is refilled every time page 2 is shown, so files added meanwhile appear.
    if (page == 2)
        fillList();
}

void TVAsisWord::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Return and Enter go to ui::EnterPressed with the focused widget instead of QDialog's
        // default-button handling.
        ui::EnterPressed(focusWidget());
        return;
    }
    QDialog::keyPressEvent(event);
}

void TVAsisWord::fillList()
{
    m_list->clear();
    const QDir dir(m_folder);
    // Plain files only, sorted by name. Names are listed without their folder and joined back to
    // it in btTerminarClick.
    for (const QString &f : dir.entryList(QDir::Files, QDir::Name))
        m_list->addItem(f);
}

void TVAsisWord::btSiguienteClick()
{
    showPage(m_create->isChecked() ? 1 : 2);
}

void TVAsisWord::btPrevioClick()
{
    showPage(0);
}

void TVAsisWord::openFile(const QString &path)
{
    // Kept even when m_open is clear, so the path is known after the dialog closes.
    m_opened = path;
    if (m_open)
        ui::OpenFile(path, m_ui);
    accept();
}

void TVAsisWord::btTerminarClick()
{
    using namespace documents;
    // On page 0 neither branch runs, so Terminar does nothing there.
    if (page() == 1) {
        const QString created = CreateTemplate(m_folder, m_name->text(), m_ui);
        // An empty result keeps the wizard open on page 1.
        if (!created.isEmpty())
            openFile(created);
        return;
    }
    if (page() == 2) {
        // With no current item the user is warned and the wizard stays on page 2.
        if (!m_list->currentItem()) {
            m_ui.warn(text::AssistantTitle(), text::AssistantChooseDocument());
            return;
        }
        openFile(QDir(m_folder).filePath(m_list->currentItem()->text()));
    }
}
