#pragma once
// Page "Pg7": the documents of the current draw. The model (N.2 communication report, N.1a/N.1b
// appointment letters, N.1c/N.1d communication to the judge, a chosen template), the output
// (preview or printer), the district and section ranges, the role filter and template (shown
// for the chosen template only; a hidden filter keeps its value and still applies to the
// letters), and the substitution dates. "&Imprimir el modelo indicado" prints it; after a
// preview of letters the user is told where the document is (path, letters, pages) and it
// opens with the desktop's program (when there is none, its folder is offered).

#include "documents/MemberSelection.h"
#include "ui/shell/AssistantPage.h"
#include "ui/shell/DesktopOpen.h"

class Interaction;
class MergeEngine;
class QButtonGroup;
class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QWidget;
class Store;
class TemplateField;

class PageDocuments : public AssistantPage
{
    Q_OBJECT
public:
    PageDocuments(Store &store, Interaction &ui, QWidget *parent = nullptr);
    ~PageDocuments() override;
    void setUp(int drawNumber);

    int drawNumber() const { return m_draw; }
    // The members the page selects now (the role filter applies to the letters only).
    MemberFilter filter() const;
    int model() const;
    int output() const;
    // The document of the last letters printed (empty when none).
    QString lastDocument() const { return m_last; }
    // Replaces the merge engine and how a preview is handed to the desktop (tests).
    void setEngine(MergeEngine *engine) { m_engine = engine; }
    void setUrlOpener(ui::UrlOpener opener) { m_openUrl = std::move(opener); }

public Q_SLOTS:
    void PrintButtonClick();

Q_SIGNALS:
    // Model 0: the report of the members with `filter`, to the preview (output 0) or the
    // printer (output 1). The report's owner answers it.
    void reportRequested(const MemberFilter &filter, int output);

private:
    void modelChanged();

    int m_draw = 0;
    MergeEngine *m_engine;
    MergeEngine *m_ownEngine;
    ui::UrlOpener m_openUrl;
    QString m_last;
    QButtonGroup *m_model;
    QButtonGroup *m_output;
    QButtonGroup *m_pv;
    QWidget *m_pvBox;
    QLabel *m_templateLabel;
    TemplateField *m_template;
    QSpinBox *m_dt1, *m_dt2;
    QLineEdit *m_sec1, *m_sec2;
    QCheckBox *m_onlySubst;
    QDateEdit *m_subst1, *m_subst2;
};
