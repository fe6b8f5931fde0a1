#pragma once
// Japanese text on Linux: the windows of the tools name the Windows fonts
// they were designed with, which a Linux machine does not have; without a
// Japanese font behind those names, Japanese captions are drawn as empty
// boxes. The names are mapped once to Debian's IPA Gothic.
#include <QString>
#include <QStringList>

namespace platform {

// The family every Windows design font of the tools is drawn with.
inline const QString JapaneseFontFamily = QStringLiteral("IPAGothic");
// Where Debian's fonts-ipafont-gothic puts that family's file.
inline const QString JapaneseFontFile = QStringLiteral("/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf");

// The Windows font names the tools use.
QStringList WindowsFontNames();
// Maps every Windows font name to JapaneseFontFamily as a font substitution.
// A later call adds nothing that is there already.
void SubstituteWindowsFonts();

} // namespace platform
