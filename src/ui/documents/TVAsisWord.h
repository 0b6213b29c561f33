#pragma once
// "Asistente MS-Word": opens an existing template of WTextos or creates a new one from
// Plantilla.docx, and hands the file to the desktop's program for .docx. Page 0 chooses, page 1
// names the new document, page 2 lists the files of WTextos.

#include <QDialog>

class Interaction;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QStackedWidget;

class TVAsisWord : public QDialog
{
    Q_OBJECT
public:
    TVAsisWord(const QString &templatesFolder, Interaction &ui, QWidget *parent = nullptr);
    int page() const;
    // The file handed to the desktop by the last "Terminar" (empty when none).
    QString opened() const { return m_opened; }
    // Whether files are opened with the desktop's program (off in tests).
    void setOpenDocuments(bool open) { m_open = open; }

public Q_SLOTS:
    void btSiguienteClick();
    void btPrevioClick();
    void btTerminarClick();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void showPage(int page);
    void openFile(const QString &path);
    void fillList();

    QString m_folder;
    Interaction &m_ui;
    QStackedWidget *m_pages;
    QLabel *m_counter;
    QRadioButton *m_open0;
    QRadioButton *m_create;
    QLineEdit *m_name;
    QListWidget *m_list;
    QPushButton *m_previo, *m_siguiente, *m_terminar, *m_cancelar;
    QString m_opened;
    bool m_open = true;
};
