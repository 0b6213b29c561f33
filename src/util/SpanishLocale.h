#pragma once
// The program speaks the Spanish of Spain whatever the machine's language: its locale, Qt's
// own texts (message box buttons, the file chooser, the print dialog, the command-line
// parser's "Uso:" and "Opciones:") from the Qt translations the system installs (Debian:
// qt6-translations-l10n), and what reads the machine's locale itself (the file chooser's
// dates, the printing system's option names).

class QCoreApplication;

namespace util {

// Before the application object is made: the process's locale variables (LC_ALL, LANG) say
// Spanish (Spain); the programs it starts inherit them.
void UseSpanishSpainEnvironment();
// Makes Spanish (Spain) the default locale and installs Qt's Spanish translations into `app`.
// False when a translation file is not installed (those texts stay in English).
bool InstallSpanish(QCoreApplication &app);

} // namespace util
