/*
 * Builds and drives page 4 of the assistant. The option group switches between the new-draw panel
 * and the list of earlier draws, which share one grid cell. refreshDrawList rebuilds the radio
 * entries from the stored draws and moves to option 1 with the first entry checked. With no draws,
 * showNoDraws forces option 0 and disables the choice. The start button runs the draw under a
 * WorkLock that calls setRunning, then updates the list and emits currentDrawChosen and
 * drawRunEnded. The commitment button registers a commitment, writes its PDF and refreshes the
 * verifiable-status label.
 */
#include "ui/draw/PageDraw.h"

#include "draw/DrawCommitment.h"
#include "draw/DrawSets.h"
#include "draw/DrawTexts.h"
#include "draw/MemberDraw.h"
#include "draw/RandomSource.h"
#include "report/CommitmentReport.h"
#include "store/AuditLog.h"
#include "util/Interaction.h"
#include "store/ErrorText.h"
#include "store/Store.h"
#include "ui/shell/TVGC.h"
#include "ui/shell/WorkLock.h"

#include <QButtonGroup>
#include <QDir>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// The red, bold, centred warning text used at the top of both panels.
QLabel *redNotice(const QString &text, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setStyleSheet(QStringLiteral("color: #ff0000; font-size: 13px; font-weight: bold;"));
    l->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    return l;
}

// A sunken styled frame whose object name lets the panel be found by name.
QFrame *panel(const char *name, QWidget *parent)
{
    auto *f = new QFrame(parent);
    f->setObjectName(QString::fromLatin1(name));
    f->setFrameShape(QFrame::StyledPanel);
    f->setFrameShadow(QFrame::Sunken);
    return f;
}

} // namespace

PageDraw::PageDraw(Store &store, Interaction &ui, QWidget *parent)
    : AssistantPage(4, store, ui, parent),
      m_random(std::make_unique<SystemRandomSource>())
{
    // Button ids 0 and 1 are the option values that rbOpcionSorteoClick reads back through
    // checkedId.
    m_options = new QGroupBox(QStringLiteral(" Elija una opción "), body());
    m_options->setObjectName(QStringLiteral("rbOpcionSorteo"));
    m_newDraw = new QRadioButton(QStringLiteral("Realizar nuevo sorteo"), m_options);
    m_earlierDraw = new QRadioButton(QStringLiteral("Elegir un sorteo ya realizado"), m_options);
    m_optionGroup = new QButtonGroup(this);
    m_optionGroup->addButton(m_newDraw, 0);
    m_optionGroup->addButton(m_earlierDraw, 1);
    // This is checked before idToggled is connected at the end of the constructor, so it runs no
    // handler and both panels stay hidden.
    m_newDraw->setChecked(true);
    auto *row = new QHBoxLayout(m_options);
    row->setContentsMargins(12, 4, 12, 6);
    row->addWidget(m_newDraw);
    row->addSpacing(30);
    row->addWidget(m_earlierDraw);
    row->addStretch(1);

    m_delete = new QPushButton(QStringLiteral("Borrar todos los sorteos realizados"), body());
    m_delete->setObjectName(QStringLiteral("btBorrarSorteos"));
    m_delete->setAutoDefault(false);
    m_delete->setVisible(false);
    connect(m_delete, &QPushButton::clicked, this, &PageDraw::btBorrarSorteosClick);
    auto *top = new QHBoxLayout;
    top->addWidget(m_options, 1);
    top->addWidget(m_delete, 0, Qt::AlignBottom);

    // The two panels share one place; the option shows one of them. Both stay hidden until
    // the list of draws is first read.
    m_panelNew = buildNewDrawPanel();
    m_panelEarlier = buildEarlierDrawPanel();
    m_panelNew->setVisible(false);
    m_panelEarlier->setVisible(false);
    auto *panels = new QGridLayout;
    panels->setContentsMargins(0, 0, 0, 0);
    panels->addWidget(m_panelNew, 0, 0);
    panels->addWidget(m_panelEarlier, 0, 0);

    auto *layout = new QVBoxLayout(body());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    layout->addLayout(top);
    layout->addLayout(panels, 1);
    // Only the button that becomes checked runs the handler. The toggle of the button losing its
    // check is ignored, so each switch runs rbOpcionSorteoClick once.
    connect(m_optionGroup, &QButtonGroup::idToggled, this, [this](int, bool checked) {
        if (checked)
            rbOpcionSorteoClick();
    });
}

PageDraw::~PageDraw() = default;

QWidget *PageDraw::buildNewDrawPanel()
{
    QFrame *p = panel("PanelNuevoSorteo", body());
    auto *notice = redNotice(
        QStringLiteral("Una vez inicie el sorteo, el proceso no puede ser interrumpido hasta que\n"
                       "aparezca en pantalla el aviso de <Proceso finalizado>.\n\n"
                       "La duración dependerá del número de mesas."),
        p);
    // Plain text makes "<Proceso finalizado>" show literally instead of being read as a rich-text
    // tag.
    notice->setTextFormat(Qt::PlainText);
    m_start = new QPushButton(QStringLiteral("INICIAR SORTEO"), p);
    m_start->setObjectName(QStringLiteral("btIniciarSorteo"));
    m_start->setAutoDefault(false);
    m_start->setCursor(Qt::PointingHandCursor);
    m_start->setMinimumSize(300, 70);
    m_start->setStyleSheet(QStringLiteral(
        "QPushButton { background: #e00000; color: white; font-size: 24px; font-weight: bold;"
        " border: 2px outset #ff6060; border-radius: 6px; padding: 6px 24px; }"
        "QPushButton:pressed { background: #b00000; border-style: inset; }"
        "QPushButton:disabled { background: #c8a0a0; color: #f0f0f0; }"));
    connect(m_start, &QPushButton::clicked, this, &PageDraw::btIniciarSorteoClick);
    m_verifiable = new QLabel(p);
    m_verifiable->setObjectName(QStringLiteral("lbVerificable"));
    m_verifiable->setWordWrap(true);
    m_verifiable->setAlignment(Qt::AlignHCenter);
    // The status text can be selected with the mouse, so the seed and the fingerprint can be
    // copied.
    m_verifiable->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_verifiable->setStyleSheet(QStringLiteral("font-size: 12px; font-weight: bold;"));
    m_commit = new QPushButton(QStringLiteral("Compromiso previo"), p);
    m_commit->setObjectName(QStringLiteral("btCompromisoPrevio"));
    m_commit->setAutoDefault(false);
    m_commit->setToolTip(QStringLiteral("Fija el censo y los datos del sorteo verificable antes "
                                        "de sacar la semilla pública"));
    connect(m_commit, &QPushButton::clicked, this, &PageDraw::btCompromisoPrevioClick);
    auto *layout = new QVBoxLayout(p);
    layout->setContentsMargins(12, 14, 12, 14);
    layout->addWidget(notice);
    layout->addStretch(1);
    layout->addWidget(m_verifiable);
    layout->addWidget(m_commit, 0, Qt::AlignHCenter);
    layout->addSpacing(8);
    layout->addWidget(m_start, 0, Qt::AlignHCenter);
    layout->addStretch(1);
    return p;
}

QWidget *PageDraw::buildEarlierDrawPanel()
{
    QFrame *p = panel("PanelElegirSorteo", body());
    auto *notice = redNotice(
        QStringLiteral(
            "Elija uno de los sorteos ya realizados, siendo a partir de ahora el sorteo\n"
            "activo de trabajo."),
        p);
    notice->setTextFormat(Qt::PlainText);
    m_list = new QGroupBox(QStringLiteral(" Sorteos realizados "), p);
    m_list->setObjectName(QStringLiteral("rbSorteosRealizados"));
    m_list->setStyleSheet(QStringLiteral("QRadioButton { font-size: 13px; font-weight: bold; }"));
    m_listLayout = new QVBoxLayout(m_list);
    m_listLayout->setContentsMargins(16, 8, 16, 8);
    // The stretch is added first. Entries are later inserted at indexes 0..n-1 in front of it,
    // which keeps them at the top in list order.
    m_listLayout->addStretch(1);
    // The ids of this group are indexes into m_draws, not draw numbers.
    m_entryGroup = new QButtonGroup(this);
    connect(m_entryGroup, &QButtonGroup::idToggled, this, [this](int, bool checked) {
        if (checked)
            rbSorteosRealizadosClick();
    });
    auto *layout = new QVBoxLayout(p);
    layout->setContentsMargins(12, 14, 12, 14);
    layout->addWidget(notice);
    layout->addWidget(m_list, 1);
    return p;
}

bool PageDraw::newDrawChosen() const
{
    return m_newDraw->isChecked();
}

void PageDraw::chooseNewDraw(bool newDraw)
{
    (newDraw ? m_newDraw : m_earlierDraw)->setChecked(true);
}

void PageDraw::rbOpcionSorteoClick()
{
    // When neither option is checked, checkedId is -1, which hides both panels.
    const int option = m_optionGroup->checkedId();
    m_panelNew->setVisible(option == 0);
    m_panelEarlier->setVisible(option == 1);
    // The status is read from the store again each time the new-draw panel is shown, so it
    // reflects the latest commitment.
    if (option == 0)
        refreshVerifiableStatus();
    Q_EMIT optionChanged(option);
}

void PageDraw::rbSorteosRealizadosClick()
{
    const int index = m_entryGroup->checkedId();
    // This drops an id of -1 and any id beyond the current list of draws.
    if (index >= 0 && index < m_draws.size())
        Q_EMIT currentDrawChosen(m_draws[index]);
}

void PageDraw::showNoDraws()
{
    chooseNewDraw(true);
    rbOpcionSorteoClick(); // the panels show even when the option was already 0
    m_options->setEnabled(false);
    m_delete->setVisible(false);
}

void PageDraw::refreshDrawList()
{
    // The draws are read before anything is removed, so a store error that throws here leaves the
    // old entries in place.
    const QList<int> draws = draw::DrawsMade(m_store.db());
    // The entries are rebuilt without running the choice of each one.
    for (QRadioButton *b : m_entries) {
        m_entryGroup->removeButton(b);
        delete b;
    }
    m_entries.clear();
    m_draws = draws;
    if (draws.isEmpty()) {
        showNoDraws();
        return;
    }
    // When the option was 0, checking option 1 already runs rbOpcionSorteoClick through idToggled.
    // The explicit call covers the case where it was already 1, so in the first case optionChanged
    // is emitted twice.
    chooseNewDraw(false);
    rbOpcionSorteoClick();
    // While a run is in progress, the option group stays disabled even after the list is rebuilt.
    m_options->setEnabled(!m_running);
    for (int i = 0; i < draws.size(); ++i) {
        auto *b = new QRadioButton(draw::DrawEntryText(draws[i]), m_list);
        b->setObjectName(QStringLiteral("rbSorteo%1").arg(draws[i]));
        m_entryGroup->addButton(b, i);
        // Inserting at index i keeps each entry above the trailing stretch and in the same order
        // as m_draws.
        m_listLayout->insertWidget(i, b);
        m_entries << b;
    }
    m_delete->setVisible(true);
    // All entries are new and unchecked, so this check always toggles. It therefore runs
    // rbSorteosRealizadosClick and emits currentDrawChosen for the first listed draw.
    m_entries.first()->setChecked(true);
}

void PageDraw::chooseDraw(int number)
{
    const int index = m_draws.indexOf(number);
    if (index < 0)
        return;
    // Checking an already checked button emits no toggle, so the signal is sent directly to keep
    // listeners informed.
    if (m_entries[index]->isChecked())
        Q_EMIT currentDrawChosen(number);
    else
        m_entries[index]->setChecked(true);
}

void PageDraw::btBorrarSorteosClick()
{
    // While a run is in progress, or when BorrarSorteos returns false, the page and its list stay
    // as they are.
    if (m_running || !draw::BorrarSorteos(m_store, m_ui))
        return;
    // Listeners are told that no draw is current (0) before the entries are removed.
    Q_EMIT currentDrawChosen(0);
    for (QRadioButton *b : m_entries) {
        m_entryGroup->removeButton(b);
        delete b;
    }
    m_entries.clear();
    m_draws.clear();
    showNoDraws();
}

void PageDraw::refreshVerifiableStatus()
{
    // Dark red is the default colour for warnings and store errors. Only the ordinary mode (grey)
    // and a matching commitment (green) replace it.
    QString text, colour = QStringLiteral("#a00000");
    try {
        const NextRunCheck next = draw::CheckNextRun(m_store.db());
        // The commitment button appears only when the next run is verifiable.
        m_commit->setVisible(next.mode.verifiable);
        if (!next.mode.verifiable) {
            text = draw::text::NextRunOrdinary();
            colour = QStringLiteral("#404040");
        } else if (next.mode.seed.isEmpty()) {
            text = draw::text::NextRunNoSeed();
        } else if (next.mismatch.missing) {
            text = draw::text::NextRunNoCommitment(next.mode.seed);
        } else {
            // This branch dereferences the commitment whenever mismatch.missing is false.
            const QString at =
                next.commitment->at.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
            if (!next.mismatch.ok()) {
                text = draw::text::NextRunChanged(next.mode.seed, at,
                                                  draw::MismatchText(next.mismatch));
            } else {
                text = draw::text::NextRunReady(
                    next.mode.seed, at,
                    QString::fromLatin1(next.commitment->censusFingerprint.toHex()));
                colour = QStringLiteral("#006000");
            }
        }
    } catch (const std::exception &e) {
        // On a store error the message replaces the status in dark red. The commitment button
        // keeps whatever visibility was set before the throw.
        text = store::ErrorText(e);
    }
    m_verifiable->setText(text);
    m_verifiable->setStyleSheet(
        QStringLiteral("font-size: 12px; font-weight: bold; color: %1;").arg(colour));
}

void PageDraw::btCompromisoPrevioClick()
{
    try {
        const DrawCommitment c = draw::RegisterCommitment(m_store);
        // The audit log is flushed once the commitment is registered and before its PDF is
        // written.
        store::AuditFlush(m_store.db(), m_ui);
        const QString folder = m_store.folder() + QStringLiteral("/Documentos");
        // Creates Documentos, and any missing parent folders, inside the program folder.
        QDir().mkpath(folder);
        // The name comes from the commitment time as yyyyMMdd_HHmmss, so the files sort by time.
        // Two commitments made in the same second get the same name.
        const QString pdf = folder + QStringLiteral("/COMPROMISO_PREVIO_") +
                            c.at.toString(QStringLiteral("yyyyMMdd_HHmmss")) +
                            QStringLiteral(".pdf");
        // The confirmation, with the time, the census fingerprint in hex and the path, appears
        // only when WriteCommitmentPdf returns a positive count.
        if (report::WriteCommitmentPdf(m_store.db(), m_ui, c, pdf) > 0)
            m_ui.info(draw::text::CommitmentTitle(),
                        draw::text::CommitmentDone(
                            c.at.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")),
                            QString::fromLatin1(c.censusFingerprint.toHex()),
                            QDir::toNativeSeparators(pdf)));
    } catch (const std::exception &e) {
        store::ShowError(m_ui, e);
    }
    // The status is refreshed after success and after an error alike.
    refreshVerifiableStatus();
}

void PageDraw::setRandomSource(std::unique_ptr<RandomSource> random)
{
    // A null source is ignored, so the current generator stays in use.
    if (random)
        m_random = std::move(random);
}

void PageDraw::setRunning(bool running)
{
    m_running = running;
    m_start->setEnabled(!running);
    m_options->setEnabled(!running);
    m_delete->setEnabled(!running);
    // The window lock is optional. Without one, only this page's own controls are disabled.
    if (m_lock)
        m_lock(running);
}

void PageDraw::btIniciarSorteoClick()
{
    // Prevents a second run from starting while one is already in progress.
    if (m_running)
        return;
    TVGC progress(window());
    DrawRunResult r;
    {
        // Locked from the first phase of the run (after its checks and question) until the
        // run has ended, whatever way it ends.
        WorkLock lock(progress, m_ui, [this](bool locked) { setRunning(locked); });
        try {
            // The same lock object is passed for both of RunMemberDraw's lock-typed parameters.
            r = draw::RunMemberDraw(m_store, lock, lock, *m_random);
        } catch (const std::exception &e) {
            // The window is unlocked before the error is shown, so the message appears with the
            // window free. The lock is still destroyed at the closing brace.
            lock.unlock();
            store::ShowError(m_ui, e);
            // A failed run skips the list update below.
            r.outcome = DrawOutcome::Failed;
        }
    }
    try {
        // A kept run rebuilds the list from the store first. A stopped run only checks its current
        // draw, which chooseDraw ignores when that number is not listed.
        if (r.outcome == DrawOutcome::Kept || r.outcome == DrawOutcome::Stopped) {
            // The list shows the draws the run left; the current draw is the run's.
            if (r.outcome == DrawOutcome::Kept)
                refreshDrawList();
            chooseDraw(r.currentDraw);
        }
    } catch (const std::exception &e) {
        store::ShowError(m_ui, e);
    }
    // This is emitted for every outcome. After a Kept or Stopped run, listeners may already have
    // received the same number through chooseDraw.
    Q_EMIT currentDrawChosen(r.currentDraw);
    // The lock's scope has ended by now, so listeners see the window unlocked.
    Q_EMIT drawRunEnded(r);
}
