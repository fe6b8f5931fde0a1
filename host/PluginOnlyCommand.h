#pragma once
// A command that acts on the host's objects (reading from or writing into
// the selected object, placing lines at the cursor) does something only
// inside the plug-in. The desktop program shows its button disabled, with a
// hint that says so, instead of a button that does nothing.
#include <QString>

class QAbstractButton;
class TToolButton;

// What the hint of such a button adds in the desktop program.
inline const QString PluginOnlyNote = QStringLiteral("（AviUtl2のプラグインでのみ使えます）");

// Gives Button the hint Hint and enables it while this process runs as the
// host's plug-in; otherwise disables it and adds PluginOnlyNote to its hint.
void OfferInPluginOnly(TToolButton* Button, const QString& Hint);
// The same for a push button: Hint (with PluginOnlyNote in the desktop
// program) becomes its tooltip.
void OfferInPluginOnly(QAbstractButton* Button, const QString& Hint);
