#pragma once
// What every test program sets before anything of Qt starts: headless unless
// the caller chose a platform, a screen at scale 1 and Qt's own style,
// whatever the user's desktop asks for, so sizes and pixels in the tests do
// not depend on the machine they run on.
#include <QByteArray>
#include <QtGlobal>

inline void PrepareTestEnvironment()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", QByteArray("offscreen"));
    for (const char* name : {"QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS", "QT_AUTO_SCREEN_SCALE_FACTOR",
                             "QT_ENABLE_HIGHDPI_SCALING", "QT_SCALE_FACTOR_ROUNDING_POLICY", "QT_STYLE_OVERRIDE"})
        qunsetenv(name);
    // A run that checks the windows at another screen scale asks for it.
    const QByteArray scale = qgetenv("QUILLMAR_TEST_SCALE");
    if (!scale.isEmpty())
        qputenv("QT_SCALE_FACTOR", scale);
}
