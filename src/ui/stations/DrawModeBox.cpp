/*
 * Keeps the verifiable-draw checkbox and seed in the store through draw::ReadDrawMode and
 * draw::WriteDrawMode. load fills the controls with m_loading set, so the toggled signal it
 * triggers does not save back. save writes only when the mode differs from what is kept. On a
 * store error save shows the error and calls load, so the controls match the store again.
 */
#include "ui/stations/DrawModeBox.h"

#include "draw/DrawMode.h"
#include "store/ErrorText.h"
#include "store/Store.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

DrawModeBox::DrawModeBox(Store &store, Interaction &ui, QWidget *parent)
    : QGroupBox(QStringLiteral(" Modo del sorteo "), parent), m_store(store), m_ui(ui)
{
    setObjectName(QStringLiteral("gbSorteoVerificable"));
    m_option = new QCheckBox(QStringLiteral("Sorteo verificable"), this);
    m_option->setObjectName(QStringLiteral("cbSorteoVerificable"));
    m_option->setToolTip(QStringLiteral(
        "Cada elección sale de la semilla pública y de los datos del sorteo: cualquiera puede "
        "repetir el sorteo y comprobarlo"));
    auto *label = new QLabel(QStringLiteral("Semilla pública"), this);
    m_seed = new QLineEdit(this);
    m_seed->setObjectName(QStringLiteral("eSemillaPublica"));
    m_seed->setToolTip(QStringLiteral(
        "Anunciada en la sesión pública antes del sorteo, por ejemplo los números sacados del "
        "bombo"));
    label->setBuddy(m_seed);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(6, 2, 6, 2);
    row->setSpacing(6);
    row->addWidget(m_option);
    row->addSpacing(12);
    row->addWidget(label);
    row->addWidget(m_seed, 1);
    // The seed stays disabled until load or the option enables it.
    m_seed->setEnabled(false);
    // setChecked in load also emits toggled; m_loading keeps that from writing back what was just
    // read.
    connect(m_option, &QCheckBox::toggled, this, [this](bool on) {
        m_seed->setEnabled(on);
        if (!m_loading)
            save();
    });
    // editingFinished comes on Return or when the field loses focus, so the seed is saved on
    // leaving, not on every key.
    connect(m_seed, &QLineEdit::editingFinished, this, [this] {
        if (!m_loading)
            save();
    });
}

void DrawModeBox::load()
{
    // If the read throws, the error is shown and the controls take a default-constructed DrawMode.
    DrawMode mode;
    try {
        mode = draw::ReadDrawMode(m_store.db());
    } catch (const std::exception &e) {
        store::ShowError(m_ui, e);
    }
    m_loading = true;
    m_option->setChecked(mode.verifiable);
    m_seed->setText(mode.seed);
    m_seed->setEnabled(mode.verifiable);
    m_loading = false;
}

void DrawModeBox::save()
{
    // The seed is compared after TrimSeed, so text that differs only in what TrimSeed removes
    // writes nothing.
    const DrawMode mode{m_option->isChecked(), draw::TrimSeed(m_seed->text())};
    try {
        if (draw::ReadDrawMode(m_store.db()) == mode)
            return;
        draw::WriteDrawMode(m_store.db(), mode);
    } catch (const std::exception &e) {
        store::ShowError(m_ui, e);
        // Reloading after a failed write puts back what the store holds.
        load();
    }
}
