/*
 * Lays out the character's element list and the chosen element's part list side by side in a
 * splitter. A click on an element refills the part list with that element's parts, and a caption
 * change in the part list saves the element list's file or owes the save. The part list's popup
 * menu is rebuilt on each opening with one entry per animation. Choosing an entry appends the
 * selected part's number to that animation's pattern.
 */
#include "character/FrameCharaPSDAnimeParts.h"

#include "controls/FillLayout.h"
#include "controls/OwedSaves.h"

#include <QHBoxLayout>
#include <QSplitter>
#include <QVBoxLayout>

TFrameCharaPSDAnimeParts::TFrameCharaPSDAnimeParts(QWidget* AOwner) : QFrame(AOwner)
{
    resize(511, 547);
    auto* layout = NoMargins(new QHBoxLayout(this));
    Splitter4 = new QSplitter(Qt::Horizontal, this);
    Splitter4->setObjectName(QStringLiteral("Splitter4"));
    Splitter4->setHandleWidth(6);
    Splitter4->setChildrenCollapsible(false);
    layout->addWidget(Splitter4);

    FPopupMenu = new TPopupMenuBuilder(this);
    FPopupMenu->OnPopup = [this](QObject* Sender) { PopupMenuPopup(Sender); };

    PanelElement = new QWidget(Splitter4);
    PanelElement->setObjectName(QStringLiteral("PanelElement"));
    auto* elementLayout = NoMargins(new QVBoxLayout(PanelElement));
    FFrameElement = new TFramePSDElementList(PanelElement);
    elementLayout->addWidget(FFrameElement);

    PanelParts = new QWidget(Splitter4);
    PanelParts->setObjectName(QStringLiteral("PanelParts"));
    auto* partsLayout = NoMargins(new QVBoxLayout(PanelParts));
    FFrameParts = new TFramePSDElementPartsList(PanelParts);
    FFrameParts->FListBox->SetPopupMenu(FPopupMenu);
    partsLayout->addWidget(FFrameParts);

    Splitter4->addWidget(PanelElement);
    Splitter4->addWidget(PanelParts);
    Splitter4->setStretchFactor(0, 0);
    Splitter4->setStretchFactor(1, 1);
    // The element side starts 138 wide, and the parts side gets the rest less the 6-pixel handle;
    // only the parts side stretches. For the width of 511 set above, that is 511 - 138 - 6 = 367.
    Splitter4->setSizes({138, width() - 138 - 6});

    FFrameElement->OnListClick = [this](QObject*, TPSDElementItem* Element) { ElementListClick(Element); };
    FFrameParts->OnCaptionChange = [this](QObject*) {
        // There is nothing to save while no element list is shown.
        if (FElements)
            SaveOrOwe(this, FElements->FileName(), *FElements);
    };
    FFrameParts->OnListClick = [this](QObject*) { DoPartsListClick(); };
}

TFrameCharaPSDAnimeParts::~TFrameCharaPSDAnimeParts()
{
    FPopupMenu->OnPopup = nullptr;
    FFrameElement->OnListClick = nullptr;
    FFrameParts->OnCaptionChange = nullptr;
    FFrameParts->OnListClick = nullptr;
}

void TFrameCharaPSDAnimeParts::ShowConfig(TCharaPSDItem* Config, TPSDElementList* Elements)
{
    FConfig = Config;
    FElements = Elements;
    FFrameElement->ShowList(Elements);
}

void TFrameCharaPSDAnimeParts::SetViewing(TPSDPartViewing* Value)
{
    FViewing = Value;
    FFrameParts->SetViewing(Value);
}

void TFrameCharaPSDAnimeParts::ElementListClick(TPSDElementItem* Element)
{
    // A null element clears the part list, with no costume, name or parts.
    if (Element)
        FFrameParts->ShowList(FConfig, Element->Name(), Element->Parts());
    else
        FFrameParts->ShowList(nullptr, QString(), nullptr);
}

void TFrameCharaPSDAnimeParts::PopupMenuPopup(QObject*)
{
    // Building the menu needs both a selected element and a costume.
    if (FFrameElement->ItemIndex() < 0 || !FConfig)
        return;
    const QString name = FFrameElement->GetSelectElementName();
    TCharaPSDAnimeList* animes = FConfig->Animes();
    // The animation of the element is made as the menu opens, unreported:
    // without a pattern it makes no filter, and the next change saves it.
    if (animes->Count() == 0 || animes->IndexOfCaption(name) < 0)
        animes->AddNew()->SetCaption(name.isEmpty() ? QStringLiteral("新規アニメーション") : name);

    // Each entry's tag is the animation's index in the list, which MenuItemClick reads back to
    // find its animation.
    FPopupMenu->Clear();
    for (int i = 0; i < animes->Count(); ++i)
        FPopupMenu->AddMenuItem(animes->Animes(i)->Caption() + QStringLiteral("に追加"), i,
                                [this](QObject* Sender) { MenuItemClick(Sender); }, true);
}

void TFrameCharaPSDAnimeParts::MenuItemClick(QObject* Sender)
{
    auto* item = qobject_cast<TMenuItem*>(Sender);
    if (!item || !FConfig)
        return;
    const qint64 i = item->Tag();
    TCharaPSDAnimeList* animes = FConfig->Animes();
    // The range check keeps a tag from an older menu from indexing past the current list.
    if (i < 0 || i >= animes->Count())
        return;
    const qint32 n = FFrameParts->GetSelectItemElementPartsIndex();
    // -1: no part selected. A part numbered 0 cannot be kept in a pattern
    // (the costume file drops such steps when it is read back).
    if (n <= 0)
        return;
    // The part number goes to the end of the pattern and is reported once through OnChange.
    animes->Animes(int(i))->Patterns().append(n);
    DoChange();
}

void TFrameCharaPSDAnimeParts::DoChange()
{
    if (OnChange)
        OnChange(this);
}

void TFrameCharaPSDAnimeParts::DoPartsListClick()
{
    if (OnPartsListClick)
        OnPartsListClick(this);
}
