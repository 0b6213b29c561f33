#pragma once
// The preview window of a printed report ("Vista Previa"): the page view, the tool bar
// "Documento" (interrupt, print, zoom 100 % / page width / whole page, the zoom field, page
// navigation, close) and a status line. It lays the report out a slice at a time on the
// window's own thread, so pages appear as they are generated and "Interrumpir" can stop it.
// Opened maximised and not modal; it releases itself when closed.

#include "report/ReportDefinition.h"

#include <QMainWindow>
#include <functional>
#include <memory>

class QLabel;
class QLineEdit;
class QSpinBox;
class QTimer;
class QToolButton;
class ReportLayout;
class ReportPageView;
class ReportSource;
class Store;
class GuiInteraction;

struct MemberFilter;

class TVRBPrev : public QMainWindow
{
    Q_OBJECT
public:
    TVRBPrev(ReportDefinition definition, std::unique_ptr<ReportSource> source,
             QWidget *parent = nullptr);
    ~TVRBPrev() override;
    // A new preview window owned by `parent`, shown maximised and not modal, generating.
    static TVRBPrev *Open(ReportDefinition definition, std::unique_ptr<ReportSource> source,
                          QWidget *parent);

    const ReportLayout &layout() const { return *m_layout; }
    ReportPageView *view() const { return m_view; }
    bool isGenerating() const;
    QString statusText() const;

    // Called after the report has been printed, with where it went (see ui::PrintReport).
    void setPrintedHandler(std::function<void(const QString &destination)> handler)
    {
        m_printed = std::move(handler);
    }

    // The handlers of the tool bar.
    void spbPreviewCancelClick();
    void spbPreviewPrintClick();
    void zoomButtonClick(QToolButton *button);
    void sizerChange(int percent);
    void goToPage(int page); // 0-based, clamped
    void mskPreviewPageEnter();

private:
    void step();
    void setBusy(bool busy);
    void pageChanged();
    void showStatus();
    bool finishLayout();

    std::unique_ptr<ReportSource> m_source;
    std::unique_ptr<ReportLayout> m_layout;
    std::unique_ptr<GuiInteraction> m_ui;
    ReportPageView *m_view;
    QTimer *m_timer;
    QToolButton *m_cancel;
    QToolButton *m_print;
    QToolButton *m_zoom100;
    QToolButton *m_zoomWidth;
    QToolButton *m_zoomWhole;
    QSpinBox *m_sizer;
    QToolButton *m_sizerUp;
    QToolButton *m_sizerDown;
    QLineEdit *m_pageBox;
    QLabel *m_status;
    bool m_busy = false;
    std::function<void(const QString &)> m_printed;
};

namespace ui {

// The report of the composition of the stations over the members `filter` selects, in a new
// preview window owned by `parent`, shown maximised and not modal. The selection is expected
// not to be empty (the caller warns first).
TVRBPrev *ShowCompositionReport(QWidget *parent, Store &store, const MemberFilter &filter);
// The same report sent to the printer: laid out to its end, then the print dialog, then the
// pages chosen there. False when the dialog was cancelled or the printer refused.
bool PrintCompositionReport(QWidget *parent, Store &store, const MemberFilter &filter);
// Prints a laid-out report through the print dialog (A4 in the report's orientation, the
// report's name as the job name). `destination`, when given, receives where it went, as the
// operation log writes it ("documento: FILE" or "impresora: NAME"); printed to a file, the
// file offered is PrintFileDefault.
bool PrintReport(QWidget *parent, const ReportLayout &layout, QString *destination = nullptr);
// The file a report printed to a file is offered as: its full title (with its draw) as a PDF
// in the user's documents folder ("~/Documentos/Composición de las mesas.pdf"), in the home
// folder when there is no documents folder.
QString PrintFileDefault(const ReportDefinition &definition);

} // namespace ui
