#pragma once
// Page "Pg8": electoral list exhibition (list mode). The upper strip chooses the list file and
// loads it; below it the navigator, the search, the claim button and the count label, and the
// tabs "  Vista general  " (the grid, sorted by a click on a title; the marked title is the
// order shown) and "  Detalle  ", with "Ver todos" at their right (enabled while a search holds
// the view). Every load shows the whole list again.
//
// The page keeps the statement of the list view (it outlives searches and sorts and is shown
// again when list mode is entered) and the sort column. The view is open only in list mode.

#include "ui/shell/AssistantPage.h"
#include "ui/widgets/DetailFields.h"
#include "views/ViewStatement.h"

#include <functional>
#include <memory>

class BigGrid;
class BigTableModel;
class Interaction;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QToolButton;
class RecordNavigator;
class Store;
class TVBusperso1;

class PageList : public AssistantPage
{
    Q_OBJECT
public:
    PageList(Store &store, Interaction &ui, QWidget *parent = nullptr);
    ~PageList() override;

    // The main window's part in a load: lock (true) or unlock its buttons, menus and tool bar.
    void setWindowLock(std::function<void(bool)> lock);
    // What the claim button does with the load order of the current row; without it the
    // button says that the claim printing is not available.
    void setClaimHandler(std::function<void(qint64)> claim);

    // Entering list mode: the view opened with its statement, the search button enabled
    // exactly when the list has rows, the count refreshed, the general tab shown.
    void openView();
    // Leaving list mode: the view closed (it shows no rows and reads nothing).
    void closeView();
    // "Regs: shown / total".
    void refreshCount();

    QString sortColumn() const { return m_sortColumn; }
    const ViewStatement &statement() const { return m_statement; }
    BigTableModel &list() { return *m_model; }
    BigGrid *grid() const { return m_grid; }
    QTabWidget *tabs() const { return m_tabs; }
    QLineEdit *cFiListas() const { return m_file; }
    QPushButton *btCargaListaE() const { return m_load; }
    QPushButton *btBuscarListaE() const { return m_search; }
    QPushButton *btVerTodos() const { return m_all; }
    QPushButton *claimButton() const { return m_claim; }
    QLabel *lbRegsListaE() const { return m_count; }
    // The field shown on the detail tab (for tests).
    QString detailText(const QString &field) const;
    // Opens the search window; `run` lets tests act on it instead of showing it modally.
    void openSearch(const std::function<void(TVBusperso1 &)> &run = {});

public Q_SLOTS:
    void btCargaListaEClick();
    void btBuscarListaEClick() { openSearch(); }
    void dgListaETitleButtonClick(int column);
    // "Ver todos": the whole list again in its first order (also after every load).
    void btVerTodosClick();
    void SpeedButton2Click();

private:
    QWidget *buildLoadStrip();
    QWidget *buildToolStrip();
    QWidget *buildDetailTab();
    QLineEdit *detail(const QString &field, int chars);
    void chooseFile();
    void fileChosen(const QString &name);
    void setLoading(bool loading);
    void currentRowChanged();
    void showStatement();
    void markSortTitle();
    void startStatement();

    std::unique_ptr<BigTableModel> m_model;
    ViewStatement m_statement;
    QString m_sortColumn;
    bool m_open = false;
    std::function<void(bool)> m_lock;
    std::function<void(qint64)> m_claimHandler;
    QLineEdit *m_file = nullptr;
    QToolButton *m_browse = nullptr;
    QPushButton *m_load = nullptr;
    RecordNavigator *m_nav = nullptr;
    QPushButton *m_search = nullptr;
    QPushButton *m_all = nullptr;
    QPushButton *m_claim = nullptr;
    QLabel *m_count = nullptr;
    QTabWidget *m_tabs = nullptr;
    BigGrid *m_grid = nullptr;
    DetailFields m_details{true};
};
