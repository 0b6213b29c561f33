#pragma once
// A template's file name with its chooser button: the chooser ("Elegir plantilla") starts in
// WTextos and offers Word templates and documents; only the chosen file's name is kept, since
// templates are always taken from WTextos.

#include <QWidget>

class QLineEdit;

class TemplateField : public QWidget
{
    Q_OBJECT
public:
    TemplateField(const QString &templatesFolder, QWidget *parent = nullptr);
    QString text() const;
    void setText(const QString &text);
    QLineEdit *edit() const { return m_edit; }

private:
    void choose();
    QString m_folder;
    QLineEdit *m_edit;
};
