/*
 * Places an animation list on the left of a splitter. On the right stand the selected animation's
 * pattern list, a fixed-height settings grid and a test strip. ShowList selects and shows the
 * first animation, and a click in the list shows the clicked one through ShowAnime, which refills
 * both the pattern list and the grid. Changes from the list, the pattern and the grid all pass
 * through DoChange, which also updates whether the right side shows.
 */
#include "character/FrameCharaPSDAnimePattern.h"

#include "controls/FillLayout.h"
#include "platform/SystemColors.h"

#include <QHBoxLayout>
#include <QSplitter>
#include <QVBoxLayout>

namespace {

// Cell editors of the settings grid: the text editor and the choice whose
// value is the chosen entry's position.
constexpr int EditText = 2;
constexpr int EditChoiceIndex = 5;

// Returns a named, empty panel without a layout; the caller gives it one.
QWidget* NewPanel(QWidget* Parent, const char* Name)
{
    auto* panel = new QWidget(Parent);
    panel->setObjectName(QString::fromLatin1(Name));
    return panel;
}

// Puts Child over the whole of Panel.
void Fill(QWidget* Panel, QWidget* Child)
{
    FillLayout(Panel)->addWidget(Child);
}

} // namespace

TFrameCharaPSDAnimePattern::TFrameCharaPSDAnimePattern(QWidget* AOwner) : QFrame(AOwner)
{
    resize(520, 480);
    auto* layout = NoMargins(new QHBoxLayout(this));
    Splitter2 = new QSplitter(Qt::Horizontal, this);
    Splitter2->setObjectName(QStringLiteral("Splitter2"));
    Splitter2->setHandleWidth(6);
    Splitter2->setChildrenCollapsible(false);
    layout->addWidget(Splitter2);

    PanelList = NewPanel(Splitter2, "PanelList");
    FFrameList = new TFrameCharaPSDAnimeList(PanelList);
    Fill(PanelList, FFrameList);

    PanelAnime = NewPanel(Splitter2, "PanelAnime");
    auto* animeLayout = FillLayout(PanelAnime);
    PanelPattern = NewPanel(PanelAnime, "PanelPattern");
    FFramePattern = new TFrameCharaPSDAnimePatternList(PanelPattern);
    Fill(PanelPattern, FFramePattern);
    animeLayout->addWidget(PanelPattern, 1);
    PanelConfig = NewPanel(PanelAnime, "PanelConfig");
    PanelConfig->setFixedHeight(191);
    auto* configLayout = NoMargins(new QVBoxLayout(PanelConfig));
    FPanelConfig = new TConfigPanel(PanelConfig);
    configLayout->addWidget(FPanelConfig);
    configLayout->addStretch(1);
    animeLayout->addWidget(PanelConfig);
    PanelTest = NewPanel(PanelAnime, "PanelTest");
    PanelTest->setFixedHeight(24);
    animeLayout->addWidget(PanelTest);

    Splitter2->addWidget(PanelList);
    Splitter2->addWidget(PanelAnime);
    Splitter2->setStretchFactor(0, 0);
    Splitter2->setStretchFactor(1, 1);
    // The list side starts 185 wide and keeps that width, while the right side takes the rest less
    // the 6-pixel handle and alone grows.
    Splitter2->setSizes({185, width() - 185 - 6});

    FFrameList->OnChange = [this](QObject*) { DoChange(); };
    FFrameList->OnListClick = [this](QObject*) { ListClick(); };
    FFramePattern->OnChange = [this](QObject*) { DoChange(); };
    FPanelConfig->OnChange = [this](QObject*) { DoChange(); };
}

TFrameCharaPSDAnimePattern::~TFrameCharaPSDAnimePattern()
{
    FFrameList->OnChange = nullptr;
    FFrameList->OnListClick = nullptr;
    FFramePattern->OnChange = nullptr;
    FPanelConfig->OnChange = nullptr;
}

void TFrameCharaPSDAnimePattern::ShowList(TCharaPSDAnimeList* Animes, TPSDElementList* Elements)
{
    FAnimes = Animes;
    FElements = Elements;
    FFrameList->ShowList(Animes);
    // With no animations, ShowAnime(nullptr) lets go of the previous animation's pattern and
    // settings, and the right side is hidden.
    if (!FAnimes || FAnimes->Count() == 0) {
        ShowAnime(nullptr);
        PanelAnime->hide();
        return;
    }
    PanelAnime->show();
    // Row 0 is selected so the list selection matches the animation shown.
    FFrameList->SetItemIndex(0);
    ShowAnime(FAnimes->Animes(0));
    UpdateVisible();
}

void TFrameCharaPSDAnimePattern::ShowAnime(TCharaPSDAnimeItem* Anime)
{
    FAnime = Anime;
    FFramePattern->ShowList(Anime ? &Anime->Patterns() : nullptr, FElements);

    // The grid is rebuilt for every animation shown, also for null, with the four rows StyleInt,
    // Interval, Speed and Offset.
    TListViewRTTI* grid = FPanelConfig->ListView();
    grid->Clear();
    grid->AddCaption(QStringLiteral("StyleInt"), QStringLiteral("種類"), QStringLiteral("アニメーションの種類を選択"),
                     platform::clBtnFace, EditChoiceIndex);
    TListViewRowItem* style = grid->GetRTTINames(QStringLiteral("StyleInt"));
    const QStringList styles = {QStringLiteral("なし"), QStringLiteral("ループ"), QStringLiteral("ピンポン"),
                                QStringLiteral("ランダム")};
    // The style names carry their positions 0 to 3 as objects, for the choice editor that stores
    // the chosen position.
    for (int i = 0; i < styles.size(); ++i)
        style->Strings().AddObject(styles.at(i), i);
    grid->AddCaption(QStringLiteral("Interval"), QStringLiteral("間隔"), QStringLiteral("アニメーションの間隔を選択"),
                     platform::clBtnFace, EditText);
    grid->AddCaption(QStringLiteral("Speed"), QStringLiteral("速度"), QStringLiteral("アニメーションの速度を選択"),
                     platform::clBtnFace, EditText);
    grid->AddCaption(QStringLiteral("Offset"), QStringLiteral("オフセット"),
                     QStringLiteral("アニメーションの開始位置を選択"), platform::clBtnFace, EditText);
    // The grid is bound to Anime only after all its rows exist.
    FPanelConfig->ShowConfig(Anime);
}

void TFrameCharaPSDAnimePattern::ListClick()
{
    // Visibility is updated first, so a list left with no selected row hides the right side.
    UpdateVisible();
    const int i = FFrameList->ItemIndex();
    // After a deletion no row may be selected: the animation shown then may
    // be gone and is let go.
    if (FAnimes && i >= 0 && i < FAnimes->Count())
        ShowAnime(FAnimes->Animes(i));
    else
        ShowAnime(nullptr);
}

void TFrameCharaPSDAnimePattern::UpdateVisible()
{
    // For example, three animations with ItemIndex -1 after a deletion give false, so the right
    // side is hidden.
    PanelAnime->setVisible(FAnimes && FAnimes->Count() > 0 && FFrameList->ItemIndex() >= 0);
}

void TFrameCharaPSDAnimePattern::DoChange()
{
    UpdateVisible();
    if (OnChange)
        OnChange(this);
}
