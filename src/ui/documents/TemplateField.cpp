/*
 * A line edit for a template name with a "..." button beside it. The button opens a file dialog
 * that starts in the templates folder given to the constructor. A chosen file is stored by its
 * bare file name, not its full path. Cancelling the dialog leaves the current text unchanged.
 */
#include "ui/documents/TemplateField.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>

TemplateField::TemplateField(const QString &templatesFolder, QWidget *parent)
    : QWidget(parent), m_folder(templatesFolder), m_edit(new QLineEdit(this))
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    auto *button = new QToolButton(this);
    button->setText(QStringLiteral("..."));
    button->setToolTip(QStringLiteral("Elegir plantilla"));
    row->addWidget(m_edit, 1);
    row->addWidget(button);
    connect(button, &QToolButton::clicked, this, &TemplateField::choose);
}

QString TemplateField::text() const
{
    return m_edit->text();
}

void TemplateField::setText(const QString &text)
{
    m_edit->setText(text);
}

void TemplateField::choose()
{
    // The first filter takes .docx, .dotx and .dot templates; the second offers .docx and .doc
    // documents.
    const QString file = QFileDialog::getOpenFileName(
        this, QStringLiteral("Elegir plantilla"), m_folder,
        QStringLiteral("Plantilla de MS-Word (*.docx *.dotx *.dot);;"
                       "Documentos de MS-Word (*.docx *.doc)"));
    if (!file.isEmpty())
        m_edit->setText(QFileInfo(file).fileName());
}
