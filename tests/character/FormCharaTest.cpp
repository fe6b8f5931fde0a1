/*
 * Checks the two character tool windows: each is run through the shared lifecycle check with its
 * title, size, folder, window file and expected file text; every registered settings class
 * publishes its own properties; and the costume window still closes and is freed when a folder
 * stands where its window file goes.
 */
#include "character/FormChara.h"
#include "character/FormCharaFace.h"
#include "character/CharacterSettingsClasses.h"
#include "support/SettingsClassCheck.h"
#include "support/ToolWindowCheck.h"

#include <QDir>

class CharacterWindowTest : public TempHomeTest
{
};

TEST_F(CharacterWindowTest, CharacterWindowKeepsDressWindowIni)
{
    CheckToolWindowLifecycle<TFormChara>(*this, CharaOpen,
                                         {"Quillmar 立ち絵編集", QSize(448, 478), true, "Dress", "DressWindow.ini",
                                          "PSDZoomIndex=2\r\nFaceZoomIndex=2\r\n"});
}

TEST_F(CharacterWindowTest, FaceWindowKeepsFaceWindowIni)
{
    CheckToolWindowLifecycle<TFormCharaFace>(*this, CharaFaceOpen,
                                             {"Quillmar 表情編集", QSize(624, 441), false, "Face", "FaceWindow.ini",
                                              "FaceZoomIndex=2\r\n"});
}

TEST(CharacterSettingsClasses, EveryRegisteredClassPublishesItsOwnProperties)
{
    RegisterCharacterSettingsClasses();
    ExpectRegisteredSettingsClassesPublishTheirProperties();
}

TEST_F(CharacterWindowTest, ClosesEvenWhenItsWindowFileCannotBeWritten)
{
    TFakeMonitors monitors(ThreeMonitorsWithTaskBars());
    // QPointer turns null once the parentless window deletes itself, so freeing can be observed.
    QPointer<TFormChara> w = new TFormChara(nullptr);
    // A folder where the window file should be.
    ASSERT_TRUE(QDir().mkpath(HomePath("Documents/Quillmar/Dress/DressWindow.ini")));
    w->show();
    EXPECT_TRUE(w->close());
    // Deletion is deferred after close, so the pointer is only null after these events run.
    ProcessDeferredDeletes();
    EXPECT_TRUE(w.isNull());
    EXPECT_FALSE(CharaOpen);
}
