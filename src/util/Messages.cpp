/*
 * Turns a validation code into its message text from a fixed table and shows it in an error box
 * through the interaction object; unmatched text passes through unchanged.
 */
#include "util/Messages.h"

#include "util/Interaction.h"
#include "util/TextUtils.h"
#include "util/UtilTexts.h"

QString util::ValidationText(const QString &codeOrText)
{
    for (const util::text::Validation &e : util::text::kValidations) {
        if (codeOrText == QLatin1String(e.code))
            return QString::fromUtf8(e.text);
    }
    return codeOrText;
}

void util::ValidationMessage(Interaction &ui, const QString &title, const QString &codeOrText)
{
    if (IsBlank(codeOrText))
        return;
    ui.error(title.isEmpty() ? util::text::ErrorTitle() : title, ValidationText(codeOrText));
}
