#pragma once
// Qt's own texts in Spanish: the buttons of the message boxes, the file chooser and the print
// dialog, from the Qt translations the system installs (Debian: qt6-translations-l10n).

class QCoreApplication;

namespace ui {

// Makes Spanish (Spain) the default locale and installs Qt's Spanish translations into `app`.
// Returns false when the translation file is not installed (Qt's texts stay in English).
bool InstallQtTranslations(QCoreApplication &app);

} // namespace ui
