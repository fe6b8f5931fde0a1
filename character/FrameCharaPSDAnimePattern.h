#pragma once
// TFrameCharaPSDAnimePattern: the animations of a costume on the left and,
// for the selected one, its pattern and its style settings on the right. The
// right side shows only while an animation is selected. Every change, to the
// list, a pattern or the settings, is reported through OnChange.
#include "character/CharaPSDAnime.h"
#include "character/FrameCharaPSDAnimeList.h"
#include "character/FrameCharaPSDAnimePatternList.h"
#include "character/PSDElementList.h"
#include "controls/ConfigPanel.h"

#include <QFrame>

class QSplitter;
class TPSDImageAviUtl2;

class TFrameCharaPSDAnimePattern : public QFrame
{
    Q_OBJECT
public:
    explicit TFrameCharaPSDAnimePattern(QWidget* AOwner = nullptr);
    ~TFrameCharaPSDAnimePattern() override;

    // Shows Animes and names the parts of their patterns from Elements
    // (neither owned). The first animation is selected and shown.
    void ShowList(TCharaPSDAnimeList* Animes, TPSDElementList* Elements);

    // The animation shown on the right, nil when none.
    TCharaPSDAnimeItem* Anime() const { return FAnime; }
    TPSDImageAviUtl2* PSDImage() const { return FPSDImage; }
    // Kept for the owner; the page draws nothing with it.
    void SetPSDImage(TPSDImageAviUtl2* Value) { FPSDImage = Value; }

    TNotifyEvent OnChange;

    // Designed parts.
    QWidget* PanelList;
    QSplitter* Splitter2;
    QWidget* PanelAnime;
    QWidget* PanelPattern;
    QWidget* PanelConfig;
    QWidget* PanelTest;
    TFrameCharaPSDAnimeList* FFrameList;
    TFrameCharaPSDAnimePatternList* FFramePattern;
    TConfigPanel* FPanelConfig;

protected:
    // Updates whether the right side shows, then raises OnChange.
    virtual void DoChange();

private:
    // Shows Anime's pattern and settings; nil lets go of the one shown.
    void ShowAnime(TCharaPSDAnimeItem* Anime);
    // A click in the animation list.
    void ListClick();
    // The right side shows exactly while there are animations and one of
    // them is selected.
    void UpdateVisible();

    TCharaPSDAnimeList* FAnimes = nullptr;
    TCharaPSDAnimeItem* FAnime = nullptr;
    TPSDImageAviUtl2* FPSDImage = nullptr;
    TPSDElementList* FElements = nullptr;
};
