/*
 * Builds the eye-blink and lip-sync page: a splitter with the element list and three test strips
 * on the left and the chosen element's part list on the right, plus a popup menu attached to that
 * part list. Clicking an element refills the part list with that element's parts for the costume
 * in FConfig. Menu entries pass themselves to the part list's handlers, whose changes come back
 * through PartsChange and go out as OnChange. The test strips look up the part assigned to their
 * state in the costume and show it in FViewing, reporting through OnListClick. Until ShowConfig
 * has run, FConfig is null and the strips and menu show nothing from a costume.
 */
#include "character/FrameCharaPSDLipTalk.h"

#include "character/PSDPartViewing.h"
#include "controls/FillLayout.h"
#include "controls/GuideText.h"
#include "controls/OwedSaves.h"

#include <QHBoxLayout>
#include <QSplitter>
#include <QVBoxLayout>

namespace {

// A panel of the given height holding Child over its whole area.
QWidget* HoldingPanel(QWidget* Parent, const char* Name, int Height, QWidget* Child)
{
    auto* panel = new QWidget(Parent);
    panel->setObjectName(QString::fromLatin1(Name));
    panel->setFixedHeight(Height);
    auto* layout = NoMargins(new QVBoxLayout(panel));
    // The test strips are created without a parent. Reparenting them here puts each inside its
    // panel, so Qt deletes it along with the panel.
    Child->setParent(panel);
    layout->addWidget(Child);
    return panel;
}

// Raises the referenced flag for as long as the object lives and lowers it in the destructor. The
// flag therefore comes down even if the guarded block is left by an exception.
class TRaiseFlag
{
public:
    explicit TRaiseFlag(bool& Flag) : FFlag(Flag) { FFlag = true; }
    ~TRaiseFlag() { FFlag = false; }
    TRaiseFlag(const TRaiseFlag&) = delete;
    TRaiseFlag& operator=(const TRaiseFlag&) = delete;

private:
    // Only a reference is held, so the bool must outlive this object; MenuAllResetClick uses a
    // member of the frame for this.
    bool& FFlag;
};

} // namespace

TFrameCharaPSDLipTalk::TFrameCharaPSDLipTalk(QWidget* AOwner) : QFrame(AOwner)
{
    resize(511, 547);
    ImageListTalk = new TImageList(this);
    ImageListEye = new TImageList(this);
    ImageListType = new TImageList(this);

    auto* layout = NoMargins(new QHBoxLayout(this));
    Splitter1 = new QSplitter(Qt::Horizontal, this);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    Splitter1->setHandleWidth(6);
    Splitter1->setChildrenCollapsible(false);
    layout->addWidget(Splitter1);

    PanelElement = new QWidget(Splitter1);
    PanelElement->setObjectName(QStringLiteral("PanelElement"));
    auto* elementLayout = FillLayout(PanelElement);
    FFrameElement = new TFramePSDElementList(PanelElement);
    elementLayout->addWidget(FFrameElement, 1);

    FFrameTestEye = new TFrameCharaPSDTest(nullptr);
    FFrameTestEye->setObjectName(QStringLiteral("FrameTestEye"));
    FFrameTestTalk = new TFrameCharaPSDTest(nullptr);
    FFrameTestTalk->setObjectName(QStringLiteral("FrameTestTalk"));
    FFrameTestSong = new TFrameCharaPSDTest(nullptr);
    FFrameTestSong->setObjectName(QStringLiteral("FrameTestSong"));
    PanelTestEyeBlink = HoldingPanel(PanelElement, "PanelTestEyeBlink", 24, FFrameTestEye);
    PanelTestTalk = HoldingPanel(PanelElement, "PanelTestTalk", 24, FFrameTestTalk);
    PanelTestSong = HoldingPanel(PanelElement, "PanelTestSong", 24, FFrameTestSong);
    elementLayout->addWidget(PanelTestEyeBlink);
    elementLayout->addWidget(PanelTestTalk);
    elementLayout->addWidget(PanelTestSong);

    PanelParts = new QWidget(Splitter1);
    PanelParts->setObjectName(QStringLiteral("PanelParts"));
    auto* partsLayout = NoMargins(new QVBoxLayout(PanelParts));
    FFrameParts = new TFramePSDElementPartsList(PanelParts);
    partsLayout->addWidget(FFrameParts);

    Splitter1->addWidget(PanelElement);
    Splitter1->addWidget(PanelParts);
    // Only the parts side takes the extra width when the frame is resized; the element side keeps
    // its width.
    Splitter1->setStretchFactor(0, 0);
    Splitter1->setStretchFactor(1, 1);
    // The element side starts 138 wide and the parts side takes the rest: at the initial width of
    // 511, that is 511 - 138 - 6 = 367, after the 6-pixel handle.
    Splitter1->setSizes({138, width() - 138 - 6});

    // BuildMenu must run before the next line, because it is what creates MenuPop.
    BuildMenu();
    FFrameParts->FListBox->SetPopupMenu(MenuPop);
    // A picture without "*" groups has nothing to assign: say how to make
    // some.
    GuideParts = new TGuideText(FFrameParts->FListBox,
                                QStringLiteral("切り替えるレイヤーがありません。PSDで選択肢のレイヤー名に「*」を付けてください"),
                                [this] { return !FElements || FElements->Count() == 0; });

    FFrameElement->OnListClick = [this](QObject*, TPSDElementItem* Element) { ElementListClick(Element); };
    // A caption edit belongs to the character's element list, not to the costume. It is passed to
    // SaveOrOwe with that list's file name instead of raising OnChange. With no elements shown,
    // the edit is dropped.
    FFrameParts->OnCaptionChange = [this](QObject*) {
        if (FElements)
            SaveOrOwe(this, FElements->FileName(), *FElements);
    };
    FFrameParts->OnListClick = [this](QObject*) { DoListClick(); };
    // Part-list changes go through PartsChange, which stays silent while the full reset is
    // running.
    FFrameParts->OnChange = [this](QObject*) { PartsChange(); };
    FFrameTestEye->OnIndexChanged = [this](QObject*, int Index) { FrameTestEyeIndexChanged(Index); };
    FFrameTestTalk->OnIndexChanged = [this](QObject*, int Index) { FrameTestTalkIndexChanged(Index); };
    FFrameTestSong->OnIndexChanged = [this](QObject*, int Index) { FrameTestSongIndexChanged(Index); };
}

// Clears every callback that captures this. Qt deletes child widgets only after this destructor
// body has run, so a late event from a child cannot reach a half-destroyed frame.
TFrameCharaPSDLipTalk::~TFrameCharaPSDLipTalk()
{
    FFrameElement->OnListClick = nullptr;
    FFrameParts->OnCaptionChange = nullptr;
    FFrameParts->OnListClick = nullptr;
    FFrameParts->OnChange = nullptr;
    FFrameTestEye->OnIndexChanged = nullptr;
    FFrameTestTalk->OnIndexChanged = nullptr;
    FFrameTestSong->OnIndexChanged = nullptr;
}

// The menu owns the item it creates. The Tag carries the state that the shared handler reads from
// Sender. Entries that are not checkable (解除 and 全解除) never show a check mark.
TMenuItem* TFrameCharaPSDLipTalk::AddEntry(QMenu* Menu, const char* Name, const QString& Caption, int Tag,
                                           TNotifyEvent Click, bool Checkable)
{
    auto* item = new TMenuItem(Menu);
    item->setObjectName(QString::fromLatin1(Name));
    item->setText(Caption);
    item->SetTag(Tag);
    item->setCheckable(Checkable);
    item->OnClick = std::move(Click);
    Menu->addAction(item);
    return item;
}

void TFrameCharaPSDLipTalk::BuildMenu()
{
    MenuPop = new TPopupMenuBuilder(this);
    MenuPop->setObjectName(QStringLiteral("MenuPop"));
    MenuPop->OnPopup = [this](QObject* Sender) { MenuPopPopup(Sender); };

    // The five eye states share one handler and are told apart by their tags: 5 (開き) down to 1
    // (閉じ), with 0 for 解除. 全解除 also has tag 0 but uses its own handler.
    const TNotifyEvent eye = [this](QObject* Sender) { MenuEyeClick(Sender); };
    QMenu* eyeMenu = MenuPop->addMenu(QStringLiteral("目パチ"));
    MenuEye5 = AddEntry(eyeMenu, "MenuEye5", QStringLiteral("開き"), 5, eye, true);
    MenuEye4 = AddEntry(eyeMenu, "MenuEye4", QStringLiteral("ほぼ開き"), 4, eye, true);
    MenuEye3 = AddEntry(eyeMenu, "MenuEye3", QStringLiteral("半開き"), 3, eye, true);
    MenuEye2 = AddEntry(eyeMenu, "MenuEye2", QStringLiteral("ほぼ閉じ"), 2, eye, true);
    MenuEye1 = AddEntry(eyeMenu, "MenuEye1", QStringLiteral("閉じ"), 1, eye, true);
    MenuEye0 = AddEntry(eyeMenu, "MenuEye0", QStringLiteral("解除"), 0, eye, false);
    eyeMenu->addSeparator();
    MenuEyeReset = AddEntry(eyeMenu, "MenuEyeReset", QStringLiteral("全解除"), 0,
                            [this](QObject* Sender) { MenuEyeResetClick(Sender); }, false);

    const TNotifyEvent talk = [this](QObject* Sender) { MenuTalk1Click(Sender); };
    QMenu* talkMenu = MenuPop->addMenu(QStringLiteral("口パク（トーク）"));
    MenuTalk5 = AddEntry(talkMenu, "MenuTalk5", QStringLiteral("開き"), 5, talk, true);
    MenuTalk4 = AddEntry(talkMenu, "MenuTalk4", QStringLiteral("ほぼ開き"), 4, talk, true);
    MenuTalk3 = AddEntry(talkMenu, "MenuTalk3", QStringLiteral("半開き"), 3, talk, true);
    MenuTalk2 = AddEntry(talkMenu, "MenuTalk2", QStringLiteral("ほぼ閉じ"), 2, talk, true);
    MenuTalk1 = AddEntry(talkMenu, "MenuTalk1", QStringLiteral("閉じ"), 1, talk, true);
    MenuTalk0 = AddEntry(talkMenu, "MenuTalk0", QStringLiteral("解除"), 0, talk, false);
    talkMenu->addSeparator();
    MenuTalkReset = AddEntry(talkMenu, "MenuTalkReset", QStringLiteral("全解除"), 0,
                             [this](QObject* Sender) { MenuTalkResetClick(Sender); }, false);

    const TNotifyEvent song = [this](QObject* Sender) { MenuSongClick(Sender); };
    QMenu* songMenu = MenuPop->addMenu(QStringLiteral("口パク（ソング）"));
    // Song tags run from 1 (通常) to 7 (ん), with 0 for 解除. Unlike eye and talk, there are seven
    // states here.
    MenuSongNon = AddEntry(songMenu, "MenuSongNon", QStringLiteral("通常"), 1, song, true);
    MenuSongA = AddEntry(songMenu, "MenuSongA", QStringLiteral("あ"), 2, song, true);
    MenuSongI = AddEntry(songMenu, "MenuSongI", QStringLiteral("い"), 3, song, true);
    MenuSongU = AddEntry(songMenu, "MenuSongU", QStringLiteral("う"), 4, song, true);
    MenuSongE = AddEntry(songMenu, "MenuSongE", QStringLiteral("え"), 5, song, true);
    MenuSongO = AddEntry(songMenu, "MenuSongO", QStringLiteral("お"), 6, song, true);
    MenuSongN = AddEntry(songMenu, "MenuSongN", QStringLiteral("ん"), 7, song, true);
    MenuSong0 = AddEntry(songMenu, "MenuSong0", QStringLiteral("解除"), 0, song, false);
    songMenu->addSeparator();
    MenuSongReset = AddEntry(songMenu, "MenuSongReset", QStringLiteral("全解除"), 0,
                             [this](QObject* Sender) { MenuSongResetClick(Sender); }, false);

    MenuPop->addSeparator();
    MenuAllReset = AddEntry(MenuPop, "MenuAllReset", QStringLiteral("設定全解除"), 0,
                            [this](QObject* Sender) { MenuAllResetClick(Sender); }, false);
}

void TFrameCharaPSDLipTalk::ShowConfig(TCharaPSDItem* Config, TPSDElementList* Elements)
{
    // FConfig is set before the strips receive their entries. On the first call, Add moves each
    // strip from index -1 to 0, and the handler that this reports must already find the costume.
    FConfig = Config;
    FElements = Elements;
    FFrameElement->ShowList(Elements);

    // Entries run from closed to open, so index 0 is 閉じ and index 4 is 開き. Index + 1 is then the
    // same slot number as the menu tag for that state.
    const QStringList states = {QStringLiteral("閉じ"), QStringLiteral("ほぼ閉"), QStringLiteral("半開"),
                                QStringLiteral("ほぼ開"), QStringLiteral("開き")};
    FFrameTestTalk->Add(states);
    FFrameTestSong->Add({QStringLiteral("通常"), QStringLiteral("あ"), QStringLiteral("い"), QStringLiteral("う"),
                         QStringLiteral("え"), QStringLiteral("お"), QStringLiteral("ん")});
    FFrameTestEye->Add(states);

    FFrameTestTalk->SetCaption(QStringLiteral("トーク"));
    FFrameTestEye->SetCaption(QStringLiteral("目パチ"));
    FFrameTestSong->SetCaption(QStringLiteral("ソング"));
}

void TFrameCharaPSDLipTalk::SetViewing(TPSDPartViewing* Value)
{
    FViewing = Value;
    FFrameParts->SetViewing(Value);
}

void TFrameCharaPSDLipTalk::ElementListClick(TPSDElementItem* Element)
{
    // With no element chosen, the part list is emptied and given no costume.
    if (Element)
        FFrameParts->ShowList(FConfig, Element->Name(), Element->Parts());
    else
        FFrameParts->ShowList(nullptr, QString(), nullptr);
}

void TFrameCharaPSDLipTalk::PartsChange()
{
    // During 設定全解除 each of the three resets changes parts; all of them are swallowed here and
    // reported once at the end.
    if (!FResettingAll)
        DoChange();
}

void TFrameCharaPSDLipTalk::ShowTestPart(qint32 N)
{
    // A slot value of 0 means nothing is assigned to that state, which is the same test
    // MenuPopPopup uses to clear a check mark. In that case nothing is shown.
    if (N == 0 || !FViewing)
        return;
    FViewing->ShowPartIndex(N);
    // After the viewing has changed, the owner is told through OnListClick.
    DoListClick();
}

void TFrameCharaPSDLipTalk::FrameTestEyeIndexChanged(int Index)
{
    // An index of -1 means the strip has no entries.
    if (Index == -1 || !FConfig)
        return;
    // Strip index 0 (閉じ) reads eye slot 1. For example, index 4 (開き) reads GetEyes(5), the slot
    // behind menu tag 5.
    ShowTestPart(FConfig->EyeSyncBlink()->GetEyes(Index + 1));
}

void TFrameCharaPSDLipTalk::FrameTestTalkIndexChanged(int Index)
{
    if (Index == -1 || !FConfig)
        return;
    ShowTestPart(FConfig->LipSyncTalk()->GetMouths(Index + 1));
}

void TFrameCharaPSDLipTalk::FrameTestSongIndexChanged(int Index)
{
    if (Index == -1 || !FConfig)
        return;
    // Unlike eye and talk, the song index is passed unchanged. Indexes 0 to 6 are the slots
    // MenuPopPopup reads for 通常 through ん.
    ShowTestPart(FConfig->LipSyncSong()->GetMouths(Index));
}

void TFrameCharaPSDLipTalk::MenuEyeClick(QObject* Sender)
{
    FFrameParts->EyeBlinkChange(Sender);
}

void TFrameCharaPSDLipTalk::MenuTalk1Click(QObject* Sender)
{
    FFrameParts->LipTalkChange(Sender);
}

void TFrameCharaPSDLipTalk::MenuSongClick(QObject* Sender)
{
    FFrameParts->LipSongChange(Sender);
}

void TFrameCharaPSDLipTalk::MenuEyeResetClick(QObject* Sender)
{
    FFrameParts->EyeBlinkReset(Sender);
}

void TFrameCharaPSDLipTalk::MenuTalkResetClick(QObject* Sender)
{
    FFrameParts->LipTalkReset(Sender);
}

void TFrameCharaPSDLipTalk::MenuSongResetClick(QObject* Sender)
{
    FFrameParts->LipSongReset(Sender);
}

void TFrameCharaPSDLipTalk::MenuAllResetClick(QObject* Sender)
{
    {
        // The braces end this flag's scope before DoChange, so the single report is made after
        // part changes stop being silenced.
        TRaiseFlag quiet(FResettingAll);
        FFrameParts->EyeBlinkReset(Sender);
        FFrameParts->LipTalkReset(Sender);
        FFrameParts->LipSongReset(Sender);
        // The style fields are written directly and raise no report of their own; the DoChange
        // below covers them. Without a costume, only the part-list resets run, and DoChange still
        // fires.
        if (FConfig) {
            FConfig->Base()->FEyeStyle = 0;
            FConfig->Base()->FLipStyle = 0;
            FConfig->Base()->FSongStyle = 0;
        }
    }
    DoChange();
}

void TFrameCharaPSDLipTalk::MenuPopPopup(QObject*)
{
    const TCharaPSDItem* config = FConfig;
    // An entry is checked exactly when its slot is nonzero. Without a costume every lookup returns
    // 0, so all entries are unchecked.
    const auto mark = [](TMenuItem* Item, qint32 Slot) { Item->setChecked(Slot != 0); };
    const auto eye = [config](int i) { return config ? config->EyeSyncBlink()->GetEyes(i) : 0; };
    const auto talk = [config](int i) { return config ? config->LipSyncTalk()->GetMouths(i) : 0; };
    const auto song = [config](int i) { return config ? config->LipSyncSong()->GetMouths(i) : 0; };

    TMenuItem* const eyes[] = {MenuEye1, MenuEye2, MenuEye3, MenuEye4, MenuEye5};
    TMenuItem* const talks[] = {MenuTalk1, MenuTalk2, MenuTalk3, MenuTalk4, MenuTalk5};
    // Array position i holds the entry for slot i + 1, so MenuEye1 shows slot 1. The 解除 and 全解除
    // entries are left alone.
    for (int i = 0; i < 5; ++i) {
        mark(eyes[i], eye(i + 1));
        mark(talks[i], talk(i + 1));
    }
    TMenuItem* const songs[] = {MenuSongNon, MenuSongA, MenuSongI, MenuSongU, MenuSongE, MenuSongO, MenuSongN};
    // Song slots are read from 0, so MenuSongNon shows slot 0 and MenuSongN shows slot 6.
    for (int i = 0; i < 7; ++i)
        mark(songs[i], song(i));
}

// Virtual, so a subclass can take over the report. With no handler set, nothing happens.
void TFrameCharaPSDLipTalk::DoChange()
{
    if (OnChange)
        OnChange(this);
}

void TFrameCharaPSDLipTalk::DoListClick()
{
    if (OnListClick)
        OnListClick(this);
}
