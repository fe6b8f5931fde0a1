/*
 * Builds the layer page: a hidden caption tool bar of three grouped check buttons, and the
 * picture's layer tree, which fills the rest of the page. A click in the tree stores the picture's
 * layer text in the costume and raises OnChange. A right-button press in the tree raises
 * OnEditCancel through an event filter on the tree's viewport.
 */
#include "character/FrameCharaPSDDress.h"

#include "character/PSDImageAviUtl2.h"
#include "controls/FillLayout.h"
#include "platform/DebugOutput.h"

#include <QMouseEvent>
#include <QVBoxLayout>

TFrameCharaPSDDress::TFrameCharaPSDDress(QWidget* AOwner) : QFrame(AOwner)
{
    auto* layout = FillLayout(this);

    ToolBar1 = new TToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->SetShowCaptions(true);
    const auto addButton = [this](const char* Name, const QString& Caption) {
        auto* button = new TToolButton(ToolBar1);
        button->setObjectName(QString::fromLatin1(Name));
        button->SetCaption(Caption);
        button->SetStyle(TToolButtonStyle::tbsCheck);
        button->SetGrouped(true);
        // A left position past every button appends.
        button->SetToolBar(ToolBar1, 1 << 24);
        return button;
    };
    ToolButtonChara = addButton("ToolButtonChara", QStringLiteral("立ち絵"));
    ToolButtonDress = addButton("ToolButtonDress", QStringLiteral("服装"));
    ToolButtonImage = addButton("ToolButtonImage", QStringLiteral("画像"));
    ToolBar1->setVisible(false);
    layout->addWidget(ToolBar1);

    FTreeView = new TPsdFileTreeView(this);
    // The page is built for every costume shown, mostly while it is hidden.
    FTreeView->SetDeferWhileHidden(true);
    FTreeView->OnTreeClick = [this](QObject*) { TreeClick(); };
    // Mouse presses land on the scroll view's viewport rather than on the tree widget itself, so
    // the filter watches the viewport.
    FTreeView->viewport()->installEventFilter(this);
    layout->addWidget(FTreeView, 1);
}

TFrameCharaPSDDress::~TFrameCharaPSDDress()
{
    // The tree is a child widget and outlives this destructor body; unhooking it keeps its clicks
    // and mouse events from reaching a frame that is being taken down.
    FTreeView->OnTreeClick = nullptr;
    FTreeView->viewport()->removeEventFilter(this);
}

void TFrameCharaPSDDress::ShowDress(TCharaPSDItem* Psd)
{
    FConfig = Psd;
    // The tree is built from the picture set by SetPsdImage; Psd is kept only for TreeClick.
    FTreeView->ShowTree();
    FTreeView->ShowTreeCheck();
}

void TFrameCharaPSDDress::View()
{
    FTreeView->ShowTreeCheck();
}

void TFrameCharaPSDDress::SetPsdImage(TPSDImageAviUtl2* Value)
{
    FPsdImage = Value;
    FTreeView->SetPsdImage(Value);
}

void TFrameCharaPSDDress::TreeClick()
{
    // Without a costume or a picture there is no setting to store.
    if (!FConfig || !FPsdImage)
        return;
    // The new text replaces the earlier setting outright, rather than being merged with it.
    FConfig->Dress()->FLayerStr = FPsdImage->CostumeLayerString();
    DoChange();
}

bool TFrameCharaPSDDress::eventFilter(QObject* Watched, QEvent* Event)
{
    // Only a right-button press on the viewport counts. The event is still passed on, so the tree
    // receives it too.
    if (Watched == FTreeView->viewport() && Event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent*>(Event)->button() == Qt::RightButton)
        platform::Guarded("costume layer page mouse down", [&] { DoEditCancel(); });
    return QFrame::eventFilter(Watched, Event);
}

void TFrameCharaPSDDress::DoChange()
{
    if (OnChange)
        OnChange(this);
}

void TFrameCharaPSDDress::DoEditCancel()
{
    if (OnEditCancel)
        OnEditCancel(this);
}
