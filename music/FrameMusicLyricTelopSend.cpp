#include "music/FrameMusicLyricTelopSend.h"

#include "host/AliasFilters.h"
#include "host/AliasManager.h"
#include "host/HostEdit.h"
#include "music/render/MusicLyricTelop.h"
#include "platform/DebugOutput.h"

#include <QVBoxLayout>

// Alias output ------------------------------------------------------------------------------

TAliasManagerInputBase* AddLyricTelopBase(TMusicLyricTelop* LyricTelop)
{
    TAliasManagerInputBase* base = AliasManager->AddBase();
    base->SetWidth(LyricTelop->Width());
    base->SetHeight(LyricTelop->Height());
    base->SetMaxSec(LyricTelop->MaxSec());
    base->SetRate(30);
    base->SetScale(1);
    base->SetCaption(QStringLiteral("歌詞テロップ"));
    return base;
}

void AddLyricTelopFilter(TAliasManagerInputBase* Base, const QString& MusicFileName, TMusicLyricTelop* LyricTelop)
{
    TAliasManagerFilterLyricTelop* filter = Base->AddLyricTelop();
    filter->SetMusicFileName(MusicFileName);
    filter->SetLyricTelop(LyricTelop);
}

QString BuildLyricTelopAlias(const QString& MusicFileName, TMusicLyricTelop* LyricTelop, int Layer, bool Send)
{
    if (!LyricTelop || !AliasManager)
        return QString();
    // The object is the only one of the text.
    AliasManager->Clear();
    AddLyricTelopFilter(AddLyricTelopBase(LyricTelop), MusicFileName, LyricTelop);
    const int f = GetCursorFrame();
    if (Send) {
        CreateObjectFromAlias(f + 1, f + 1, Layer, AliasManager->SaveToText());
        return QString();
    }
    AliasManager->SaveToAlias();
    return AliasManager->FileName();
}

// TFrameMusicLyricTelopSend -----------------------------------------------------------------

TFrameMusicLyricTelopSend::TFrameMusicLyricTelopSend(QWidget* AOwner) : QFrame(AOwner)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    Panel1 = new QLabel(QStringLiteral("出力先レイヤー"), this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedHeight(17);
    layout->addWidget(Panel1);
    LBoxLayer = new TListBox(this);
    LBoxLayer->setObjectName(QStringLiteral("LBoxLayer"));
    LBoxLayer->SetItemHeight(15);
    LBoxLayer->setFixedHeight(97);
    layout->addWidget(LBoxLayer);
    Button1 = new QPushButton(QStringLiteral("指定レイヤーに送信"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setFixedHeight(25);
    layout->addWidget(Button1);
    layout->addStretch(1);

    connect(Button1, &QPushButton::clicked, this,
            [this] { platform::Guarded("lyric-telop send", [this] { Button1Click(); }); });
    FDrag = new TDragShellFile(this);
    FDrag->Attach(LBoxLayer);
    FDrag->OnDragRequest = [this](QObject*, QStringList& FileNames) { DragRequest(FileNames); };
}

TFrameMusicLyricTelopSend::~TFrameMusicLyricTelopSend()
{
    FDrag->OnDragRequest = nullptr;
}

void TFrameMusicLyricTelopSend::ShowSend(const QString& SongFileName, TMusicLyricTelop* LyricTelop)
{
    FSongFileName = SongFileName;
    FLyricTelop = LyricTelop;
    LBoxLayer->BeginUpdate();
    LBoxLayer->ClearItems();
    for (int i = 1; i <= LayerCount; ++i)
        LBoxLayer->AddItem(QStringLiteral("レイヤー ") + QString::number(i));
    LBoxLayer->EndUpdate();
}

void TFrameMusicLyricTelopSend::Button1Click()
{
    BuildLyricTelopAlias(FSongFileName, FLyricTelop, LBoxLayer->ItemIndex(), true);
}

void TFrameMusicLyricTelopSend::DragRequest(QStringList& FileNames)
{
    const QString file = BuildLyricTelopAlias(FSongFileName, FLyricTelop, -1, false);
    FileNames.clear();
    if (!file.isEmpty())
        FileNames.append(file);
}
