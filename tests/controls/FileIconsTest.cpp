// The desktop's file icons reach the picture loader through start-up only.
#include "controls/FileIcons.h"
#include "persistence/BitmapEx.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

namespace {

// TempHomeTest provides the temporary home folder and the WriteFile and HomePath helpers used
// below.
class FileIconsTest : public TempHomeTest
{
protected:
    void TearDown() override
    {
        // Shut down after every test, so a failed test cannot leave icons installed for the next
        // one.
        FileIconsShutdown();
        TempHomeTest::TearDown();
    }

    // How many pixels of a filled bitmap the loader draws for Name.
    static int DrawnPixels(const QString& Name)
    {
        TBitmapEx dest(48, 48);
        // Every pixel is filled with one colour first, so any pixel that differs afterwards was
        // drawn by the loader.
        dest.fill(qRgb(1, 2, 3));
        TImageLoader loader;
        // Loading must report success even when it draws nothing.
        EXPECT_TRUE(loader.LoadToBitmap(Name, dest));
        int changed = 0;
        for (int y = 0; y < dest.height(); ++y)
            for (int x = 0; x < dest.width(); ++x)
                changed += dest.pixel(x, y) != qRgb(1, 2, 3);
        return changed;
    }
};

} // namespace

TEST_F(FileIconsTest, StartupGivesTheLoaderTheDesktopsIcons)
{
    const QString text = WriteFile("notes.txt", "hello");
    // Before FileIconsStartup the loader draws nothing for a text file.
    EXPECT_EQ(DrawnPixels(text), 0) << "no icons before start-up";

    FileIconsStartup();
    EXPECT_GT(DrawnPixels(text), 0);
    // A path ending in .. gets the folder icon.
    EXPECT_GT(DrawnPixels(HomePath("nowhere/..")), 0) << "the folder icon for the parent entry";
    EXPECT_FALSE(GetFileIconImage(text, false, 32).isNull());
    // A requested size of 0 gives a null image.
    EXPECT_TRUE(GetFileIconImage(text, false, 0).isNull());

    // After shutdown the loader draws nothing again.
    FileIconsShutdown();
    EXPECT_EQ(DrawnPixels(text), 0);
}
