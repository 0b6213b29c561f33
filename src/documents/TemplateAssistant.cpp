/*
 * Makes a new template by copying the blank template of the templates folder to the trimmed name
 * plus .docx. Each failure is warned through Interaction and returns an empty path: a blank name,
 * a missing blank template or a copy that fails.
 */
#include "documents/TemplateAssistant.h"

#include "documents/DocumentPrint.h"
#include "documents/DocumentsTexts.h"
#include "util/FileUtils.h"
#include "util/Interaction.h"
#include "util/TextUtils.h"

#include <QDir>
#include <QFileInfo>

QString documents::CreateTemplate(const QString &templatesFolder, const QString &name,
                                  Interaction &ui)
{
    const QString trimmed = util::TrimBoth(name);
    if (trimmed.isEmpty()) {
        ui.warn(text::AssistantTitle(), text::AssistantNameMissing());
        return QString();
    }
    const QDir dir(templatesFolder);
    const QString target = dir.filePath(trimmed + QStringLiteral(".docx"));
    // Asked only when the target already exists; answering no keeps the existing file and returns
    // empty.
    if (QFileInfo::exists(target) && !ui.ask(text::AssistantTitle(), text::AssistantOverwrite()))
        return QString();
    const QString blank = dir.filePath(BlankTemplate());
    if (!QFileInfo(blank).isFile()) {
        ui.warn(text::AssistantTitle(), text::AssistantNoBlankTemplate());
        return QString();
    }
    if (!util::CopyFileChecked(blank, target)) {
        ui.warn(text::AssistantTitle(), text::AssistantNotCreated());
        return QString();
    }
    return target;
}
