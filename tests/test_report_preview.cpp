// The report preview window: tool bar, zoom group and field, page box, the busy state while
// the report is generated, interruption, pages appearing as they are laid out.
#include "report/CompositionReport.h"
#include "report/ReportLayout.h"
#include "support/MemberListSource.h"
#include "ui/documents/ReportPageView.h"
#include "ui/documents/TVRBPrev.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPointer>
#include <QSpinBox>
#include <QStandardPaths>
#include <QWheelEvent>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

namespace {

std::unique_ptr<MemberListSource> stations(int count)
{
    auto src = std::make_unique<MemberListSource>();
    for (int i = 0; i < count; ++i)
        src->station("01", QStringLiteral("%1A").arg(i / 4, 3, 10, QLatin1Char('0')),
                     QString(QLatin1Char('A' + i % 4)));
    return src;
}

TVRBPrev *open(int count)
{
    return TVRBPrev::Open(report::CompositionReport({{"JUNTADE", "Écija"}}), stations(count),
                          nullptr);
}

QToolButton *button(TVRBPrev *w, const char *name)
{
    return w->findChild<QToolButton *>(QLatin1String(name));
}

} // namespace

class TestReportPreview : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void toolBar_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("hint");
        const char *rows[][2] = {{"spbPreviewCancel", "Interrumpir el listado en curso"},
                                 {"spbPreviewPrint", "Imprimir"},
                                 {"spbPreview100Percent", "Tamaño 100 %"},
                                 {"spbPreviewWidth", "Ajustar al ancho de página"},
                                 {"spbPreviewWhole", "Ajustar a la página"},
                                 {"Sizer", "Tamaño de visualización"},
                                 {"SizerSpinner", "Ampliar / reducir el tamaño de visualización"},
                                 {"spbPreviewFirst", "Primera página"},
                                 {"spbPreviewPrior", "Página anterior"},
                                 {"mskPreviewPage", "Ir a la página ..."},
                                 {"spbPreviewNext", "página siguiente"},
                                 {"spbPreviewLast", "Ultima página"},
                                 {"SpeedButton2", "Cerrar"}};
        for (const auto &r : rows)
            QTest::newRow(r[0]) << QString::fromLatin1(r[0]) << QString::fromUtf8(r[1]);
    }
    // Every control of the tool bar "Documento", left to right, with its hint.
    void toolBar()
    {
        QFETCH(QString, name);
        QFETCH(QString, hint);
        QPointer<TVRBPrev> w = open(3);
        auto *bar = w->findChild<QToolBar *>(QStringLiteral("Documento"));
        QVERIFY(bar);
        auto *control = bar->findChild<QWidget *>(name);
        QVERIFY(control);
        QCOMPARE(control->toolTip(), hint);
        QCOMPARE(w->windowTitle(), QStringLiteral("Vista Previa"));
        QVERIFY(w->isMaximized() || (w->windowState() & Qt::WindowMaximized));
        QVERIFY(!w->isModal());
        QCOMPARE(button(w, "spbPreviewCancel")->text(), QStringLiteral("Interrumpir"));
        w->close();
        QTRY_VERIFY(w.isNull()); // released when closed
    }

    // The zoom buttons: at most one pressed; each shows its percentage in the field; typing a
    // percentage releases all three. The field holds 10 to 200.
    void zoom()
    {
        QPointer<TVRBPrev> w = open(3);
        QTRY_VERIFY(!w->isGenerating());
        auto *sizer = w->findChild<QSpinBox *>(QStringLiteral("Sizer"));
        auto *b100 = button(w, "spbPreview100Percent");
        auto *width = button(w, "spbPreviewWidth");
        auto *whole = button(w, "spbPreviewWhole");
        QVERIFY(b100->isChecked());
        QCOMPARE(sizer->value(), 100);
        QCOMPARE(sizer->minimum(), 10);
        QCOMPARE(sizer->maximum(), 200);
        QCOMPARE(sizer->suffix(), QStringLiteral(" %"));

        w->resize(800, 600);
        width->click();
        QVERIFY(width->isChecked() && !b100->isChecked() && !whole->isChecked());
        QCOMPARE(sizer->value(), w->view()->zoomPercent());
        const int widthPercent = sizer->value();
        whole->click();
        QVERIFY(whole->isChecked() && !width->isChecked() && !b100->isChecked());
        QVERIFY(sizer->value() <= widthPercent);

        sizer->setValue(37);
        QVERIFY(!whole->isChecked() && !width->isChecked() && !b100->isChecked());
        QCOMPARE(w->view()->zoomPercent(), 37);
        b100->click();
        QCOMPARE(sizer->value(), 100);
        delete w;
    }

    // Ctrl with the wheel zooms in steps of ten and releases the zoom buttons; the wheel
    // alone scrolls.
    void wheelZoom()
    {
        QPointer<TVRBPrev> w = open(3);
        QTRY_VERIFY(!w->isGenerating());
        auto *sizer = w->findChild<QSpinBox *>(QStringLiteral("Sizer"));
        QWidget *viewport = w->view()->viewport();
        const auto wheel = [viewport](int delta, Qt::KeyboardModifiers mods) {
            const QPointF at(viewport->width() / 2.0, viewport->height() / 2.0);
            QWheelEvent e(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, delta),
                          Qt::NoButton, mods, Qt::NoScrollPhase, false);
            QApplication::sendEvent(viewport, &e);
        };
        wheel(120, Qt::NoModifier);
        QCOMPARE(sizer->value(), 100);
        wheel(120, Qt::ControlModifier);
        QCOMPARE(sizer->value(), 110);
        QCOMPARE(w->view()->zoomPercent(), 110);
        QVERIFY(!button(w, "spbPreview100Percent")->isChecked());
        wheel(-240, Qt::ControlModifier);
        QCOMPARE(sizer->value(), 90);
        wheel(60, Qt::ControlModifier); // half a notch: nothing yet
        QCOMPARE(sizer->value(), 90);
        wheel(60, Qt::ControlModifier);
        QCOMPARE(sizer->value(), 100);
        delete w;
    }

    // A reserve draw's report says which draw it is in the caption and the file offered
    // when printed to a file; the main draw's does not. That file is in the documents folder.
    void reserveDrawCaption()
    {
        for (int draw : {1, 2}) {
            QPointer<TVRBPrev> w = TVRBPrev::Open(report::CompositionReport({}, draw),
                                                  stations(1), nullptr);
            const QString file = ui::PrintFileDefault(w->layout().definition());
            if (draw == 1) {
                QCOMPARE(w->windowTitle(), QStringLiteral("Vista Previa"));
                QCOMPARE(QFileInfo(file).fileName(), QStringLiteral("Composición de las mesas.pdf"));
            } else {
                QCOMPARE(w->windowTitle(), QStringLiteral("Vista Previa - Sorteo de reservas nº 2"));
                QCOMPARE(QFileInfo(file).fileName(),
                         QStringLiteral("Composición de las mesas - Sorteo de reservas nº 2.pdf"));
            }
            const QString documents =
                QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
            QCOMPARE(QFileInfo(file).absolutePath(),
                     QFileInfo(documents).isDir() ? documents : QDir::homePath());
            delete w;
        }
    }

    // The page buttons and the page box (Enter jumps; a number out of range goes to the
    // nearest page; no number shows the current page again).
    void pages()
    {
        QPointer<TVRBPrev> w = open(5);
        QTRY_VERIFY(!w->isGenerating());
        QCOMPARE(w->layout().pageCount(), 10);
        auto *box = w->findChild<QLineEdit *>(QStringLiteral("mskPreviewPage"));
        QCOMPARE(box->text(), QStringLiteral("1"));
        button(w, "spbPreviewLast")->click();
        QCOMPARE(box->text(), QStringLiteral("10"));
        QCOMPARE(w->statusText(), QStringLiteral("Página 10 de 10"));
        button(w, "spbPreviewNext")->click();
        QCOMPARE(w->view()->page(), 9);
        button(w, "spbPreviewPrior")->click();
        QCOMPARE(box->text(), QStringLiteral("9"));
        button(w, "spbPreviewFirst")->click();
        QCOMPARE(w->view()->page(), 0);
        for (const auto &[typed, page] : {std::pair{"7", 6}, {"99999", 9}, {"0", 0}, {"", 0}}) {
            box->setText(QString::fromLatin1(typed));
            QTest::keyClick(box, Qt::Key_Return);
            QCOMPARE(w->view()->page(), page);
            QCOMPARE(box->text(), QString::number(page + 1));
        }
        delete w;
    }

    // While generating: the zoom field and page box are disabled and "Interrumpir" enabled;
    // the first page shows before the last row is read; "Interrumpir" stops the generation and
    // keeps the pages made.
    void generateAndInterrupt()
    {
        auto src = stations(3000);
        MemberListSource *rows = src.get();
        QPointer<TVRBPrev> w =
            TVRBPrev::Open(report::CompositionReport({}), std::move(src), nullptr);
        auto *sizer = w->findChild<QSpinBox *>(QStringLiteral("Sizer"));
        auto *box = w->findChild<QLineEdit *>(QStringLiteral("mskPreviewPage"));
        auto *cancel = button(w, "spbPreviewCancel");
        QVERIFY(w->isGenerating());
        QVERIFY(!sizer->isEnabled() && !box->isEnabled() && cancel->isEnabled());
        QTRY_VERIFY(w->layout().pageCount() > 1);
        QVERIFY(rows->read < rows->rows.size());
        QVERIFY(w->statusText().startsWith(QStringLiteral("Generando página")));
        cancel->click();
        QCOMPARE(w->layout().state(), ReportLayout::State::Interrupted);
        QVERIFY(sizer->isEnabled() && box->isEnabled() && !cancel->isEnabled());
        const int pages = w->layout().pageCount();
        QTest::qWait(50);
        QCOMPARE(w->layout().pageCount(), pages);
        QVERIFY(pages < 6000);
        delete w;
    }
};

QTEST_MAIN(TestReportPreview)
#include "test_report_preview.moc"
