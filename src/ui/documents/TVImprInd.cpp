/*
 * Lets the user pick a template for one person and merge them into a document. The opener sets the
 * source kind, the person and the template before `exec`. "Imprimir" passes these to
 * `documents::PrintIndividual` with the merge engine. On success the dialog closes, reports the
 * file with its letter and page counts, and hands it to the desktop. The dialog owns the engine it
 * builds itself, while `setEngine` only changes which engine is used.
 */
#include "ui/documents/TVImprInd.h"

#include "docx/DocxMergeEngine.h"
#include "documents/DocumentPrint.h"
#include "documents/DocumentsTexts.h"
#include "store/Store.h"
#include "ui/documents/TemplateField.h"
#include "ui/shell/DesktopOpen.h"
#include "util/Interaction.h"

#include <QApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

TVImprInd::TVImprInd(Store &store, Interaction &ui, QWidget *parent)
    : QDialog(parent, Qt::Tool), m_store(store), m_ui(ui), m_ownEngine(new DocxMergeEngine)
{
    // The engine starts as the dialog's own one, which the destructor deletes. An engine given
    // later through `setEngine` is only borrowed and never deleted here.
    m_engine = m_ownEngine;
    setObjectName(QStringLiteral("TVImprInd"));
    setWindowTitle(QStringLiteral("Impresión individual de notificaciones y cartas "
                                  "personalizadas"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Modelo de notificación o carta personalizada"),
                                 this));
    m_template = new TemplateField(
        QDir(store.folder()).filePath(documents::TemplatesFolderName()), this);
    m_template->setObjectName(QStringLiteral("edWordMergeDocument"));
    m_template->setMinimumWidth(420);
    layout->addWidget(m_template);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    auto *print = new QPushButton(QStringLiteral("Imprimir"), this);
    print->setObjectName(QStringLiteral("btImprimir"));
    auto *close = new QPushButton(QStringLiteral("Cerrar"), this);
    close->setObjectName(QStringLiteral("btCerrar"));
    buttons->addWidget(print);
    buttons->addWidget(close);
    layout->addLayout(buttons);
    connect(print, &QPushButton::clicked, this, &TVImprInd::btImprimirClick);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    // The window itself starts with an empty template field; the opener presets it.
    m_template->setText(QString());
}

TVImprInd::~TVImprInd()
{
    delete m_ownEngine;
}

void TVImprInd::setPerson(qint64 ordencarga, int numsorteo)
{
    m_ordencarga = ordencarga;
    m_numsorteo = numsorteo;
}

void TVImprInd::setTemplate(const QString &name)
{
    m_template->setText(name);
}

void TVImprInd::btImprimirClick()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    MergeResult merged;
    // The two arguments after the template text are passed empty, and `merged` receives the counts
    // the message below shows.
    m_last = documents::PrintIndividual(m_store, m_ui, *m_engine, m_kind, m_ordencarga,
                                        m_numsorteo, m_template->text(), QString(), {},
                                        &merged);
    QApplication::restoreOverrideCursor();
    // An empty path means nothing was written, so the dialog stays open and the user can change
    // the template and try again.
    if (m_last.isEmpty())
        return;
    // The dialog is closed before the message box and the desktop hand-off, so neither appears
    // over it.
    accept();
    m_ui.info(documents::text::DocumentWrittenTitle(),
              documents::text::DocumentWritten(QDir::toNativeSeparators(m_last), merged.letters,
                                               merged.pages));
    ui::OpenWrittenDocument(m_last, m_ui, m_openUrl);
}

void TVImprInd::Open(Store &store, Interaction &ui, QWidget *parent, const QString &kind,
                     qint64 ordencarga, int numsorteo, const QString &preset)
{
    // The window lives on the stack and is destroyed when `exec` returns. The preset is applied
    // after the constructor, which clears the field.
    TVImprInd window(store, ui, parent);
    window.setTemplate(preset);
    window.setSourceKind(kind);
    window.setPerson(ordencarga, numsorteo);
    window.exec();
}
