#pragma once
// The page view of the report preview: one page of a laid-out report on grey, at a zoom
// percentage or fitted to the width or the whole of the visible area. Scrolls when the page is
// larger than the area; Ctrl with the mouse wheel zooms in steps of 10 % (zoomedByWheel tells).

#include <QScrollArea>

class ReportLayout;

class ReportPageView : public QScrollArea
{
    Q_OBJECT
public:
    enum class ZoomMode
    {
        Percent,
        PageWidth,
        WholePage
    };

    explicit ReportPageView(QWidget *parent = nullptr);
    void setReport(const ReportLayout *layout); // not owned; null shows nothing
    void setPage(int page);                     // clamped to the pages laid out
    int page() const { return m_page; }
    void setZoomMode(ZoomMode mode);
    void setZoomPercent(int percent); // 10 to 200; sets ZoomMode::Percent
    ZoomMode zoomMode() const { return m_mode; }
    int zoomPercent() const; // the percentage in effect, also when fitted
    // Repaints after more pages were laid out.
    void refresh();

Q_SIGNALS:
    void zoomedByWheel();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    double pxPerMm() const;
    void paintPaper();
    void relayout();

    const ReportLayout *m_layout = nullptr;
    QWidget *m_paper;
    int m_page = 0;
    ZoomMode m_mode = ZoomMode::Percent;
    int m_percent = 100;
    int m_wheel = 0; // wheel turn not yet used for a step
};
