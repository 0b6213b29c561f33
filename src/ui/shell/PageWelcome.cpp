/*
 * Builds the first assistant page, number 0 for AssistantPage, as a column of bold centred labels
 * in body(): a greeting, the two job names in upper case, a hint to press Siguiente, and the
 * version at the bottom right.
 */
#include "ui/shell/PageWelcome.h"

#include "shell/ShellTexts.h"
#include "ui/shell/TVAcercade.h"

#include <QLabel>
#include <QVBoxLayout>

PageWelcome::PageWelcome(Store &store, Interaction &ui, QWidget *parent)
    : AssistantPage(0, store, ui, parent)
{
    auto *layout = new QVBoxLayout(body());
    layout->setContentsMargins(24, 20, 24, 12);
    // Each large label is centred, wraps long text, and takes its pixel size and colour from a
    // style sheet; like the rest of the page, it is parented to body().
    auto big = [this](const QString &text, int px, const char *colour) {
        auto *l = new QLabel(text, body());
        l->setAlignment(Qt::AlignCenter);
        l->setWordWrap(true);
        l->setStyleSheet(QStringLiteral("font-size: %1px; font-weight: bold; color: %2;")
                             .arg(px)
                             .arg(QLatin1String(colour)));
        return l;
    };
    // With stretch 1 above and 2 below, the labels sit about a third of the way down rather than
    // in the middle.
    layout->addStretch(1);
    auto *welcome = big(QStringLiteral("Bienvenido al asistente"), 16, "#404040");
    layout->addWidget(welcome);
    layout->addSpacing(18);
    auto *draw = big(shell::text::DrawJob().toUpper(), 24, "#800000");
    draw->setObjectName(QStringLiteral("lbSorteo"));
    layout->addWidget(draw);
    layout->addSpacing(10);
    auto *list = big(shell::text::ListJob().toUpper(), 20, "#a05000");
    list->setObjectName(QStringLiteral("lbListas"));
    layout->addWidget(list);
    layout->addSpacing(24);
    auto *hint = new QLabel(QStringLiteral("Pulse <b>Siguiente</b> para comenzar."), body());
    hint->setAlignment(Qt::AlignCenter);
    layout->addWidget(hint);
    layout->addStretch(2);
    auto *version = new QLabel(TVAcercade::VersionText(), body());
    version->setObjectName(QStringLiteral("lbVersion"));
    version->setAlignment(Qt::AlignRight);
    layout->addWidget(version);
}
