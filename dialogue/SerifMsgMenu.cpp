/*
 * Builds the popup menu of the dialogue line list and returns a struct holding pointers to its
 * entries, its separators and the scene submenu, so the caller can enable entries and connect
 * them. Every entry is made through AddEntry. The submenu is empty here and hangs under the move
 * entry.
 */
#include "dialogue/SerifMsgMenu.h"

#include <QKeySequence>

namespace {

TMenuItem* AddEntry(TPopupMenuBuilder* Menu, const QString& Caption, const QKeySequence& Key = QKeySequence(),
                    bool Enabled = true)
{
    TMenuItem* item = Menu->AddMenuItem(Caption, 0, nullptr, Enabled);
    if (!Key.isEmpty()) {
        // The key sequence makes the menu show the shortcut next to the caption.
        item->setShortcut(Key);
        // Shown in the menu only: the key stays with the focused list.
        item->setShortcutContext(Qt::WidgetShortcut);
    }
    return item;
}

} // namespace

TSerifMsgMenu BuildSerifMsgMenu(QWidget* Owner)
{
    TSerifMsgMenu m;
    m.MenuPop = new TPopupMenuBuilder(Owner);
    m.MenuCopy = AddEntry(m.MenuPop, QStringLiteral("コピー"), QKeySequence(Qt::CTRL | Qt::Key_C));
    m.MenuDel = AddEntry(m.MenuPop, QStringLiteral("削除"), QKeySequence(Qt::Key_Delete));
    m.MenuSelectAll = AddEntry(m.MenuPop, QStringLiteral("全て選択"), QKeySequence(Qt::CTRL | Qt::Key_A));
    m.MenuSeenMove = AddEntry(m.MenuPop, QStringLiteral("別のシーンへ移動"));
    // Parented to the popup, so it is destroyed together with it.
    m.MenuSeenMoveTo = new TPopupMenuBuilder(m.MenuPop);
    m.MenuSeenMove->setMenu(m.MenuSeenMoveTo);
    m.N3 = m.MenuPop->AddSeparatorItem();
    m.MenuVoiceUp = AddEntry(m.MenuPop, QStringLiteral("セリフを上に移動"), QKeySequence(Qt::CTRL | Qt::Key_Up));
    m.MenuVoiceDown = AddEntry(m.MenuPop, QStringLiteral("セリフを下に移動"), QKeySequence(Qt::CTRL | Qt::Key_Down));
    m.N2 = m.MenuPop->AddSeparatorItem();
    m.MenuSendAll = AddEntry(m.MenuPop, QStringLiteral("AviUtlへ全て送る"));
    m.N1 = m.MenuPop->AddSeparatorItem();
    m.MenuCharaAdd = AddEntry(m.MenuPop, QStringLiteral("新規配役を作成"), QKeySequence(Qt::CTRL | Qt::Key_D));
    return m;
}
