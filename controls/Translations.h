#pragma once
// The tools are Japanese throughout, so Qt's own texts (the file and folder
// dialogs' buttons and labels, the colour and font dialogs) are shown in
// Japanese too, whatever the system's locale: Qt's Japanese translations
// (qtbase_ja, from Qt's translations folder) are installed into the running
// application.
#include <QString>

// Installs the translations once per application object; nothing when there
// is no application object yet or the file cannot be loaded (Qt's English
// texts stay). Answers whether the translations are installed.
bool InstallJapaneseTranslations();
// The file the translations are read from.
QString JapaneseTranslationsFile();
