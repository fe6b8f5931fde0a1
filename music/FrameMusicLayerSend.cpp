/*
 * The shared base of the send sub-pages builds the layer list, the send button and the guide line.
 * The button calls the page's BuildAlias with the selected row and Send true. A drag from the list
 * calls it with -1 and Send false, and offers the file when a name comes back. HandOverMusicAlias
 * is the common ending for BuildAlias: it either creates the object in the host or saves the alias
 * file.
 */
#include "music/FrameMusicLayerSend.h"

#include "controls/FillLayout.h"
#include "controls/GuideText.h"
#include "host/AliasManager.h"
#include "host/AviUtl2Plugin.h"
#include "host/HostEdit.h"
#include "host/PluginOnlyCommand.h"
#include "platform/DebugOutput.h"

QString HandOverMusicAlias(int Layer, bool Send)
{
    const int f = GetCursorFrame();
    if (Send) {
        CreateObjectFromAlias(f + 1, f + 1, Layer, AliasManager->SaveToText());
        return QString();
    }
    AliasManager->SaveToAlias();
    return AliasManager->FileName();
}

TFrameMusicLayerSend::TFrameMusicLayerSend(QWidget* AOwner, const char* Name, const QString& GuideLead)
    : QFrame(AOwner)
{
    QVBoxLayout* layout = FillLayout(this);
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
    // Sending places the object in the host; the desktop program offers
    // only the drag from the layer list.
    OfferInPluginOnly(Button1, QStringLiteral("選択中のレイヤーにオブジェクトをAviUtl2へ送る"));
    layout->addWidget(Button1);
    // The room below the button says how the object is placed, by what the
    // page offers here.
    auto* blank = new QWidget(this);
    layout->addWidget(blank, 1);
    // The second half of the guide is chosen once, here, by whether the program runs as the
    // plug-in.
    Guide = new TGuideText(blank, GuideLead + (GAviUtl2Plugin
                                                   ? QStringLiteral("出力先レイヤーを選んで「指定レイヤーに送信」を押してください")
                                                   : QStringLiteral("出力先レイヤーを一覧からAviUtl2のタイムラインへドラッグしてください")));

    // Name is kept as a pointer, so the text it points at must outlive the frame. Guarded reports
    // a failure under that name instead of letting it leave the handler.
    connect(Button1, &QPushButton::clicked, this, [this, Name] { platform::Guarded(Name, [this] { Button1Click(); }); });
    FDrag = new TDragShellFile(this);
    FDrag->Attach(LBoxLayer);
    FDrag->OnDragRequest = [this](QObject*, QStringList& FileNames) { DragRequest(FileNames); };
}

TFrameMusicLayerSend::~TFrameMusicLayerSend()
{
    // FDrag is a child widget that Qt deletes only after this body. Clearing the callback keeps it
    // from calling DragRequest on a frame already being destroyed.
    FDrag->OnDragRequest = nullptr;
}

void TFrameMusicLayerSend::ShowLayers()
{
    // The 100 additions are batched between BeginUpdate and EndUpdate.
    LBoxLayer->BeginUpdate();
    LBoxLayer->ClearItems();
    for (int i = 1; i <= LayerCount; ++i)
        LBoxLayer->AddItem(QStringLiteral("レイヤー ") + QString::number(i));
    LBoxLayer->EndUpdate();
}

void TFrameMusicLayerSend::Button1Click()
{
    BuildAlias(LBoxLayer->ItemIndex(), true);
}

void TFrameMusicLayerSend::DragRequest(QStringList& FileNames)
{
    const QString file = BuildAlias(-1, false);
    // An empty answer leaves the list empty, so the drag offers no file.
    FileNames.clear();
    if (!file.isEmpty())
        FileNames.append(file);
}
