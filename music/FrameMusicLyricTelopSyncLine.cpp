/*
 * Lists the document's lines for the sync page, one entry per line, and resolves entries back to
 * lines by position through LineAt. The list's keys go to the page's shortcut table. The pop-up
 * menu is rebuilt from the song's tracks each time it opens, and its entries put the selected
 * lines on a track or take them off the notes. Clicks, settings changes and line changes reach the
 * page through OnListClick, OnConfigChange and OnDataChange.
 */
#include "music/FrameMusicLyricTelopSyncLine.h"

#include "controls/FillLayout.h"
#include "music/render/MusicLyricTelop.h"
#include "music/song/SongData.h"
#include "platform/DebugOutput.h"

#include <QVBoxLayout>

TFrameMusicLyricTelopSyncLine::TFrameMusicLyricTelopSyncLine(QWidget* AOwner) : QFrame(AOwner)
{
    auto* layout = FillLayout(this);

    PanelLyric = new QWidget(this);
    PanelLyric->setObjectName(QStringLiteral("PanelLyric"));
    auto* lyric = NoMargins(new QVBoxLayout(PanelLyric));
    LBoxLyric = new TListBox(PanelLyric);
    LBoxLyric->setObjectName(QStringLiteral("LBoxLyric"));
    // Several lines can be selected, so one menu choice can change them all.
    LBoxLyric->SetMultiSelect(true);
    lyric->addWidget(LBoxLyric);
    layout->addWidget(PanelLyric, 1);

    PanelConfig = new QWidget(this);
    PanelConfig->setObjectName(QStringLiteral("PanelConfig"));
    // The settings keep a fixed ConfigHeight, and the list takes the rest of the frame (stretch
    // 1).
    PanelConfig->setFixedHeight(ConfigHeight);
    auto* config = NoMargins(new QVBoxLayout(PanelConfig));
    FFrameConfig = new TFrameMusicLyricTelopConfig(PanelConfig);
    config->addWidget(FFrameConfig);
    layout->addWidget(PanelConfig);

    FPopupMenu = new TPopupMenuBuilder(this);
    FPopupMenu->OnPopup = [this](QObject*) { platform::Guarded("telop track menu", [this] { PopupMenuPopup(); }); };
    LBoxLyric->SetPopupMenu(FPopupMenu);

    LBoxLyric->OnClick = [this](QObject*) { LBoxLyricClick(); };
    LBoxLyric->OnKeyDown = [this](QObject*, quint16& Key, TShiftState Shift) { LBoxLyricKeyDown(Key, Shift); };
    LBoxLyric->OnKeyPress = [this](QObject*, QChar& Key) { LBoxLyricKeyPress(Key); };
    FFrameConfig->OnConfigChange = [this](QObject*) { DoConfigChange(); };
}

// Unhooks every callback, so a list or menu event during teardown reaches no handler here.
TFrameMusicLyricTelopSyncLine::~TFrameMusicLyricTelopSyncLine()
{
    LBoxLyric->OnClick = nullptr;
    LBoxLyric->OnKeyDown = nullptr;
    LBoxLyric->OnKeyPress = nullptr;
    FFrameConfig->OnConfigChange = nullptr;
    FPopupMenu->OnPopup = nullptr;
}

void TFrameMusicLyricTelopSyncLine::ShowLyric(TMusicLyricTelop* LyricTelop)
{
    FLyricTelop = LyricTelop;
    // The list is cleared and refilled between BeginUpdate and EndUpdate.
    LBoxLyric->BeginUpdate();
    LBoxLyric->ClearItems();
    if (LyricTelop) {
        for (TMusicLyricTelopItem* line : *LyricTelop->Lines())
            LBoxLyric->AddItem(line->Lyric(), line);
    }
    LBoxLyric->EndUpdate();
    FFrameConfig->ShowConfig(LyricTelop);
}

TMusicLyricTelopItem* TFrameMusicLyricTelopSyncLine::LineAt(int Index) const
{
    // Both counts are checked, since the list may still show entries from before the document
    // changed.
    if (!FLyricTelop || Index < 0 || Index >= LBoxLyric->Count() || Index >= FLyricTelop->Lines()->Count())
        return nullptr;
    return FLyricTelop->Lines()->GetLines(Index);
}

bool TFrameMusicLyricTelopSyncLine::IsListSelect(int Index) const
{
    if (Index < 0 || Index >= LBoxLyric->Count())
        return false;
    // The current entry counts even when unselected, so a right click on a single line still
    // changes that line.
    return LBoxLyric->Selected(Index) || LBoxLyric->ItemIndex() == Index;
}

void TFrameMusicLyricTelopSyncLine::LBoxLyricClick()
{
    DoListClick();
}

void TFrameMusicLyricTelopSyncLine::LBoxLyricKeyDown(quint16& Key, TShiftState Shift)
{
    if (FShortcuts)
        FShortcuts->KeyDown(Key, Shift);
}

void TFrameMusicLyricTelopSyncLine::LBoxLyricKeyPress(QChar& Key)
{
    if (FShortcuts)
        FShortcuts->ProcessKeyPress(Key);
}

void TFrameMusicLyricTelopSyncLine::PopupMenuPopup()
{
    // Each entry's tag is the track's position in the song's list, or -1 for no sync.
    // MenuTrackClick reads that tag back.
    FPopupMenu->Clear();
    if (!FSongData)
        return;
    const TNotifyEvent click = [this](QObject* Sender) {
        platform::Guarded("telop track choice", [&] { MenuTrackClick(Sender); });
    };
    FPopupMenu->AddMenuItem(QStringLiteral("同期しない"), -1, click, true);
    const TSongTrackList* tracks = FSongData->Tracks();
    for (int i = 0; i < tracks->Count(); ++i)
        FPopupMenu->AddMenuItem(tracks->Items(i)->Caption(), i, click, true);
}

void TFrameMusicLyricTelopSyncLine::MenuTrackClick(QObject* Sender)
{
    // Only a TMenuItem sender is used; its tag is the track.
    const auto* item = qobject_cast<const TMenuItem*>(Sender);
    if (!item)
        return;
    const int track = int(item->Tag());
    for (int i = 0; i < LBoxLyric->Count(); ++i) {
        if (!IsListSelect(i))
            continue;
        TMusicLyricTelopItem* line = LineAt(i);
        if (!line)
            continue;
        line->SetTrackIndex(track);
        // Each changed line gets animation style 0.
        line->SetAnimeStyle(0);
        TMusicLyricTelopGroupList* groups = line->Groups();
        // A line already without groups keeps its times. Otherwise the first group starts at 0.1
        // s, the last ends at 1.0 s, and each group's sync scale is 0.
        if (track == -1 && !groups->IsEmpty()) {
            // Without notes the line is shown for one fixed second.
            groups->First()->SetStartSec(0.1);
            groups->Last()->SetEndSec(1.0);
            for (TMusicLyricTelopGroupItem* g : *groups)
                g->SetSyncScale(0);
        }
    }
    // Raised once after all the lines, so the page schedules a single save.
    DoDataChange();
}

// The Do methods raise their event only when a handler is set.
void TFrameMusicLyricTelopSyncLine::DoListClick()
{
    if (OnListClick)
        OnListClick(this);
}

void TFrameMusicLyricTelopSyncLine::DoConfigChange()
{
    if (OnConfigChange)
        OnConfigChange(this);
}

void TFrameMusicLyricTelopSyncLine::DoDataChange()
{
    if (OnDataChange)
        OnDataChange(this);
}
