#pragma once
// Japanese text on Linux: the windows of the tools name the Windows fonts
// they were designed with, which a Linux machine does not have; without a
// Japanese font behind those names, Japanese captions are drawn as empty
// boxes. The names are mapped once to Debian's IPA Gothic.
#include <QLatin1StringView>
#include <QString>
#include <QStringList>

namespace platform {

// Both are constants, fixed when the library is linked: the plug-in maps the
// font names while it is being loaded, before the constructors of its
// libraries' globals have run, where a QString global would still be empty
// (and an empty name first in the list draws every caption in whatever font
// fontconfig picks for no name).
// The family every Windows design font of the tools is drawn with.
inline constexpr QLatin1StringView JapaneseFontFamily{"IPAGothic"};
// Where Debian's fonts-ipafont-gothic puts that family's file.
inline constexpr QLatin1StringView JapaneseFontFile{"/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf"};

// The Windows font names the tools use.
QStringList WindowsFontNames();
// Maps every Windows font name to JapaneseFontFamily as a font substitution.
// A later call adds nothing that is there already.
void SubstituteWindowsFonts();

} // namespace platform
