#pragma once
// "Impresión individual de notificaciones y cartas personalizadas": merges the one person on
// which the opener's grid stands (source kind QCINTA from the census page, QRESULT from the
// results page, QCINTA1 from the list page) with a template of WTextos, always as a preview:
// the user is told where the document is, and it opens with the desktop's program for .docx
// (when there is none, the user is told and offered its folder).

#include "ui/shell/DesktopOpen.h"

#include <QDialog>

class Interaction;
class MergeEngine;
class Store;
class TemplateField;

class TVImprInd : public QDialog
{
    Q_OBJECT
public:
    TVImprInd(Store &store, Interaction &ui, QWidget *parent = nullptr);
    ~TVImprInd() override;

    // Set by the opener before showing the window.
    void setSourceKind(const QString &kind) { m_kind = kind; }
    void setPerson(qint64 ordencarga, int numsorteo = 0);
    void setTemplate(const QString &name);
    TemplateField *templateField() const { return m_template; }
    // The document of the last print (empty when none).
    QString lastDocument() const { return m_last; }
    // Replaces the merge engine (tests).
    void setEngine(MergeEngine *engine) { m_engine = engine; }
    // How a printed preview is handed to the desktop (tests replace it).
    void setUrlOpener(ui::UrlOpener opener) { m_openUrl = std::move(opener); }

    // Creates, presets, shows modally and releases the window.
    static void Open(Store &store, Interaction &ui, QWidget *parent, const QString &kind,
                     qint64 ordencarga, int numsorteo, const QString &preset);

public Q_SLOTS:
    void btImprimirClick();

private:
    Store &m_store;
    Interaction &m_ui;
    MergeEngine *m_engine;
    MergeEngine *m_ownEngine;
    TemplateField *m_template;
    QString m_kind;
    qint64 m_ordencarga = 0;
    int m_numsorteo = 0;
    QString m_last;
    ui::UrlOpener m_openUrl;
};
