#pragma once
// The folders that stand for the Windows known folders on this platform.
// Each answers an empty text when the platform cannot tell.
#include <QString>

namespace platform {

// The user's documents folder (XDG documents folder, normally ~/Documents).
QString DocumentsFolder();
// The per-user local application-data folder (the XDG data folder).
QString LocalAppDataFolder();
// The folder shared by all users for application data; this platform has no
// such per-machine folder that a user can write, so it is empty.
QString CommonAppDataFolder();
// The user's pictures folder (XDG pictures folder, normally ~/Pictures),
// whether or not it exists.
QString PicturesFolder();
// The temporary folder (TMPDIR, else /tmp), in its canonical long form.
QString TempFolder();

} // namespace platform
