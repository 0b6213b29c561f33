#pragma once
// What the substitution and recovery windows share: a tool window centred on the main window
// with a record navigator, the read-only member grid, the action button and "&Cerrar"; Esc
// closes it and a double click on the grid performs the action. The window works on the
// main-draw row `mainRowId` whose position text is `cargo`.

#include "draw/MemberView.h"

#include <QDialog>
#include <memory>

class BigGrid;
class Database;
class Store;
class Interaction;
class QLabel;
class QPushButton;
class QVBoxLayout;

class MemberChoiceDialog : public QDialog
{
    Q_OBJECT
public:
    ~MemberChoiceDialog() override;

    BigGrid *grid() const { return m_grid; }
    BigTableModel &model() { return *m_model; }
    QPushButton *actionButton() const { return m_action; }
    // The row the grid stands on (-1 when empty).
    int currentRow() const;
    // True when the action changed the tables (the window then closed).
    bool changed() const { return m_changed; }

protected:
    MemberChoiceDialog(Store &store, Interaction &ui, qint64 mainRowId, const QString &cargo,
                       MemberGrid kind, QWidget *parent);
    // Shows the rows of `statement` (store errors are shown) and stands on the first.
    void open(const ViewStatement &statement);
    void standOn(int row);
    // The action on the grid's row; true when the window should close.
    virtual bool act(qint64 rowId) = 0;
    QVBoxLayout *notes() const { return m_notes; }

    Store &m_store;
    Database &m_db;
    Interaction &m_ui;
    qint64 m_mainRowId;
    QString m_cargo;
    MemberPosition m_main;

private:
    void actionClick();

    std::unique_ptr<BigTableModel> m_model;
    BigGrid *m_grid = nullptr;
    QPushButton *m_action = nullptr;
    QVBoxLayout *m_notes = nullptr;
    bool m_changed = false;
};
