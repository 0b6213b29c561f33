#pragma once
// Page "Pg5": the members of the current draw. Its heading names the draw ("Resultados del
// sorteo nº 1 - principal"), `lbElegidos` counts its members, `lbCargo` gives the position of
// the member the grid `wwDBGrid2` stands on; the record navigator, "Imprimir modelo
// individualizado", the record of the draw as PDF ("Acta del sorteo ..."), and, for the main
// draw only, the substitution and recovery buttons.

#include "ui/shell/AssistantPage.h"

#include <functional>
#include <memory>

class BigGrid;
class BigTableModel;
class QLabel;
class QPushButton;
class Store;
class Interaction;

class PageResults : public AssistantPage
{
    Q_OBJECT
public:
    PageResults(Store &store, Interaction &ui, QWidget *parent = nullptr);
    ~PageResults() override;
    // `btSustituirElector` and `btRecuperarElector` shown exactly when `visible`.
    void showSubstitutionButtons(bool visible);
    // Results page set-up for a draw: the member view, heading, member count and print
    // button (store errors throw).
    void setUp(int drawNumber);
    // `lbElegidos`: "Miembros: n".
    void setMembersLabel(const QString &text);
    int drawNumber() const { return m_draw; }

    QLabel *lbElegidos() const { return m_members; }
    QLabel *lbCargo() const { return m_cargo; }
    BigGrid *grid() const { return m_grid; }
    BigTableModel &members() { return *m_model; }
    QPushButton *btImprimirResultados() const { return m_print; }
    QPushButton *btSustituirElector() const { return m_substitute; }
    QPushButton *btRecuperarElector() const { return m_recover; }
    QPushButton *btActa() const { return m_record; }
    // Where "Acta del sorteo ..." asks for the PDF file (a save dialog unless replaced).
    void setRecordFileChooser(std::function<QString(const QString &suggested)> chooser)
    {
        m_chooseRecordFile = std::move(chooser);
    }

public Q_SLOTS:
    void btSustituirElectorClick();
    void btRecuperarElectorClick();
    void btActaClick(); // the record of the draw as PDF

Q_SIGNALS:
    // "Imprimir modelo individualizado" on the member of `rowId` of `result`.
    void printMember(qint64 rowId);

private:
    // lbCargo from the current row.
    void DSQResultDataChange();
    qint64 currentRowId() const;
    // Reads the members again after a substitution, keeping the grid on the same row.
    void reloadMembers();

    std::unique_ptr<BigTableModel> m_model;
    int m_draw = 0;
    QLabel *m_members = nullptr;
    QLabel *m_cargo = nullptr;
    BigGrid *m_grid = nullptr;
    QPushButton *m_print = nullptr;
    QPushButton *m_substitute = nullptr;
    QPushButton *m_recover = nullptr;
    QPushButton *m_record = nullptr;
    std::function<QString(const QString &)> m_chooseRecordFile;
};
