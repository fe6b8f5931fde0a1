// Windows design fonts are drawn with the Japanese font Debian installs.
#include "platform/Fonts.h"

#include <QFont>
#include <gtest/gtest.h>

TEST(FontsTest, EveryWindowsDesignFontIsDrawnWithIpaGothicOnce)
{
    platform::SubstituteWindowsFonts();
    platform::SubstituteWindowsFonts();
    for (const char* name : {"MS Gothic", "ＭＳ ゴシック", "MS UI Gothic", "Segoe UI", "Meiryo", "Yu Gothic"}) {
        const QString family = QString::fromUtf8(name);
        // Qt keeps family names in small letters.
        EXPECT_EQ(QFont::substitute(family), "ipagothic") << name;
        // A second start-up adds no second entry.
        EXPECT_EQ(QFont::substitutes(family), QStringList{"ipagothic"}) << name;
    }
    EXPECT_EQ(QFont::substitute("Tahoma"), "Tahoma");
}
