#pragma once
// Page "Pg4": a new draw or the choice of an earlier one. The option group " Elija una opción "
// shows the new-draw panel with its start button "INICIAR SORTEO" (option 0) or the panel for
// choosing one of the draws already made (option 1, the list " Sorteos realizados "); the
// button "Borrar todos los sorteos realizados" deletes every draw. The page runs the draw
// itself with the window locked (WorkLock) and tells the window how it ended.

#include "draw/DrawRunResult.h"
#include "ui/shell/AssistantPage.h"

#include <QList>
#include <functional>
#include <memory>

class QButtonGroup;
class QLabel;
class QGroupBox;
class QPushButton;
class QRadioButton;
class QVBoxLayout;
class RandomSource;
class Store;
class Interaction;

class PageDraw : public AssistantPage
{
    Q_OBJECT
public:
    PageDraw(Store &store, Interaction &ui, QWidget *parent = nullptr);
    ~PageDraw() override;
    // True when "Realizar nuevo sorteo" is chosen.
    bool newDrawChosen() const;
    // Chooses an option as the user would (the panels follow, optionChanged is emitted).
    void chooseNewDraw(bool newDraw);
    // ListaSorteos: the list of the draws already made; with draws, option 1 and the first
    // entry chosen (draw 1 current). Store errors throw.
    void refreshDrawList();
    // Chooses the entry of draw `number` when the list has it (rbSorteosRealizadosClick).
    void chooseDraw(int number);
    // The draw numbers listed, in order.
    QList<int> listedDraws() const { return m_draws; }
    QList<QRadioButton *> drawEntries() const { return m_entries; }

    // `lock(true)` locks the rest of the window for the run, `lock(false)` frees it.
    void setWindowLock(std::function<void(bool)> lock) { m_lock = std::move(lock); }
    // The random generator of the draws (the clock generator unless replaced).
    void setRandomSource(std::unique_ptr<RandomSource> random);

    QGroupBox *rbOpcionSorteo() const { return m_options; }
    QGroupBox *rbSorteosRealizados() const { return m_list; }
    QWidget *panelNuevoSorteo() const { return m_panelNew; }
    QWidget *panelElegirSorteo() const { return m_panelEarlier; }
    QPushButton *btIniciarSorteo() const { return m_start; }
    QPushButton *btBorrarSorteos() const { return m_delete; }
    QPushButton *btCompromisoPrevio() const { return m_commit; }
    // Whether the next run will be verifiable, with its seed and commitment (above the start
    // button); shown again with the new-draw panel and after a commitment.
    QLabel *lbVerificable() const { return m_verifiable; }
    void refreshVerifiableStatus();

public Q_SLOTS:
    // The draw run, from the start button.
    void btIniciarSorteoClick();
    // Deletes every draw after two questions.
    void btBorrarSorteosClick();
    // Registers the commitment before the seed and writes its page as PDF into the
    // documents folder of the program folder.
    void btCompromisoPrevioClick();

Q_SIGNALS:
    // The chosen option changed: 0 new draw, 1 earlier draw.
    void optionChanged(int option);
    // The current draw number changed: an entry was chosen, or the draws were deleted (0).
    void currentDrawChosen(int number);
    // A run ended (after the window was unlocked).
    void drawRunEnded(const DrawRunResult &result);

private:
    QRadioButton *m_newDraw;
    QRadioButton *m_earlierDraw;
    QWidget *buildNewDrawPanel();
    QWidget *buildEarlierDrawPanel();
    void rbOpcionSorteoClick();
    void rbSorteosRealizadosClick();
    void showNoDraws();
    void setRunning(bool running);

    QGroupBox *m_options = nullptr;
    QButtonGroup *m_optionGroup = nullptr;
    QWidget *m_panelNew = nullptr;
    QWidget *m_panelEarlier = nullptr;
    QPushButton *m_start = nullptr;
    QPushButton *m_delete = nullptr;
    QPushButton *m_commit = nullptr;
    QLabel *m_verifiable = nullptr;
    QGroupBox *m_list = nullptr;
    QVBoxLayout *m_listLayout = nullptr;
    QButtonGroup *m_entryGroup = nullptr;
    QList<QRadioButton *> m_entries;
    QList<int> m_draws;
    std::function<void(bool)> m_lock;
    std::unique_ptr<RandomSource> m_random;
    bool m_running = false;
};
