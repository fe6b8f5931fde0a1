/*
 * Builds the scenario page: a vertical splitter with the lines view on top and the cast view
 * below, each inside its own panel. Each view gets a popup menu made by AddEntry, whose entries
 * call a member of this frame that forwards to that view's item command. The views' OnChange
 * events come back out as OnMsgChange and OnCharaChange. ShowScenario gives both views their lists
 * and must be called before they show anything.
 */
#include "dialogue/FrameSerifScenario.h"

#include "controls/FillLayout.h"
#include "controls/GuideText.h"

#include <QVBoxLayout>

TFrameSerifScenario::TFrameSerifScenario(QWidget* AOwner) : QFrame(AOwner)
{
    QFont f(QStringLiteral("Segoe UI"));
    f.setPixelSize(16);
    setFont(f);

    auto* outer = NoMargins(new QVBoxLayout(this));
    Splitter1 = new QSplitter(Qt::Vertical, this);
    Splitter1->setHandleWidth(6);
    Splitter1->setChildrenCollapsible(false);
    PanelMsg = new QFrame(Splitter1);
    PanelChara = new QFrame(Splitter1);
    Splitter1->addWidget(PanelMsg);
    Splitter1->addWidget(PanelChara);
    // With stretch 1 and 0, a change in the page's height goes to the lines and the cast keeps its
    // height. 300 and 99 are the starting pane heights, and neither pane can be dragged shut.
    Splitter1->setStretchFactor(0, 1);
    Splitter1->setStretchFactor(1, 0);
    Splitter1->setSizes({300, 99});
    outer->addWidget(Splitter1);

    auto* msgLayout = NoMargins(new QVBoxLayout(PanelMsg));
    FListViewMsg = new TSerifScenarioMsgListView(PanelMsg);
    msgLayout->addWidget(FListViewMsg);
    // The guide is tied to the lines view and to the test in the lambda, so it shows exactly while
    // the lines view holds no items.
    GuideMsg = new TGuideText(FListViewMsg,
                              QStringLiteral("台本をクリップボードにコピーし、ここでCtrl+V（右クリックの「セリフ貼り付け」）を押してください"),
                              [this] { return FListViewMsg->Items()->Count() == 0; });
    auto* charaLayout = NoMargins(new QVBoxLayout(PanelChara));
    FListViewChara = new TSerifScenarioCharaListView(PanelChara);
    charaLayout->addWidget(FListViewChara);

    MenuPopChara = new QMenu(this);
    // Each shortcut is set on the menu entry, so the menu displays it next to the caption.
    AddEntry(MenuPopChara, QStringLiteral("削除"), QKeySequence(Qt::Key_Delete),
             &TFrameSerifScenario::MenuCharaDeleteClick);
    AddEntry(MenuPopChara, QStringLiteral("編集"), QKeySequence(Qt::CTRL | Qt::Key_V),
             &TFrameSerifScenario::MenuCharaPasteClick);
    // The move entries are given no Click, so AddEntry leaves them disabled. They show their keys
    // but run nothing.
    AddEntry(MenuPopChara, QStringLiteral("上へ移動"), QKeySequence(Qt::CTRL | Qt::Key_Up), nullptr);
    AddEntry(MenuPopChara, QStringLiteral("下へ移動"), QKeySequence(Qt::CTRL | Qt::Key_Down), nullptr);
    MenuPopMsg = new QMenu(this);
    AddEntry(MenuPopMsg, QStringLiteral("削除"), QKeySequence(Qt::Key_Delete), &TFrameSerifScenario::MenuMsgDeleteClick);
    AddEntry(MenuPopMsg, QStringLiteral("セリフ貼り付け"), QKeySequence(Qt::CTRL | Qt::Key_V),
             &TFrameSerifScenario::MenuMsgPasteClick);
    AddEntry(MenuPopMsg, QStringLiteral("セリフ全てコピー"), QKeySequence(Qt::CTRL | Qt::Key_C),
             &TFrameSerifScenario::MenuMsgCopyClick);
    AddEntry(MenuPopMsg, QStringLiteral("上へ移動"), QKeySequence(Qt::CTRL | Qt::Key_Up), nullptr);
    AddEntry(MenuPopMsg, QStringLiteral("下へ移動"), QKeySequence(Qt::CTRL | Qt::Key_Down), nullptr);
    FListViewChara->SetPopupMenu(MenuPopChara);
    FListViewMsg->SetPopupMenu(MenuPopMsg);
    // The views' change events are passed on with this frame as the sender. When no handler is
    // set, the event is dropped.
    FListViewChara->OnChange = [this](QObject*) {
        if (OnCharaChange)
            OnCharaChange(this);
    };
    FListViewMsg->OnChange = [this](QObject*) {
        if (OnMsgChange)
            OnMsgChange(this);
    };
}

TFrameSerifScenario::~TFrameSerifScenario()
{
    // The views go before the menus their keys consult.
    FListViewMsg->OnChange = nullptr;
    FListViewChara->OnChange = nullptr;
    // Deleting the views explicitly puts them ahead of the menus, which Qt deletes later as
    // children of this frame.
    delete FListViewMsg;
    delete FListViewChara;
}

void TFrameSerifScenario::AddEntry(QMenu* Menu, const QString& Caption, const QKeySequence& Shortcut,
                                   void (TFrameSerifScenario::*Click)())
{
    auto* item = new TMenuItem(Menu);
    item->setText(Caption);
    item->setShortcut(Shortcut);
    // The view runs the shortcuts itself, only while it has the focus.
    item->setShortcutContext(Qt::WidgetShortcut);
    // The lambda keeps the member pointer and calls it on this frame, so one helper serves every
    // entry.
    if (Click)
        item->OnClick = [this, Click](QObject*) { (this->*Click)(); };
    // An entry with nothing to do is shown greyed, not offered.
    item->setEnabled(Click != nullptr);
    Menu->addAction(item);
}

void TFrameSerifScenario::ShowScenario(TSerifScenarioCharaList* Charas, TSerifScenarioMsgList* Msgs)
{
    // The cast goes in first. The lines view also receives the cast alongside the lines, and after
    // both are filled each view aligns its column 1.
    FListViewChara->ShowCharas(Charas);
    FListViewMsg->ShowMsg(Charas, Msgs);
    FListViewChara->ColumnAlign(1);
    FListViewMsg->ColumnAlign(1);
}

void TFrameSerifScenario::MenuCharaDeleteClick()
{
    FListViewChara->ItemDelete();
}

void TFrameSerifScenario::MenuCharaPasteClick()
{
    FListViewChara->ItemPaste();
}

void TFrameSerifScenario::MenuMsgDeleteClick()
{
    FListViewMsg->ItemDelete();
}

void TFrameSerifScenario::MenuMsgPasteClick()
{
    FListViewMsg->ItemPaste();
}

void TFrameSerifScenario::MenuMsgCopyClick()
{
    FListViewMsg->ItemCopy();
}
