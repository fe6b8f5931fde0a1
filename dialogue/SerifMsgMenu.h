#pragma once
// The popup menu of a list of dialogue lines, the same on the scene lines
// page and on the correction page. Each page binds the entries it acts on.
// The shortcuts are shown in the menu but take no key away from the list:
// an entry's key works only where its page has it in its key table.
#include "controls/PopupMenuBuilder.h"

struct TSerifMsgMenu
{
    TPopupMenuBuilder* MenuPop = nullptr;
    TMenuItem* MenuCopy = nullptr;      // "コピー" Ctrl+C
    TMenuItem* MenuDel = nullptr;       // "削除" Delete
    TMenuItem* MenuSelectAll = nullptr; // "全て選択" Ctrl+A
    TMenuItem* MenuSeenMove = nullptr;  // "別のシーンへ移動"
    TMenuItem* N3 = nullptr;
    TMenuItem* MenuVoiceUp = nullptr;   // "セリフを上に移動" Ctrl+Up
    TMenuItem* MenuVoiceDown = nullptr; // "セリフを下に移動" Ctrl+Down
    TMenuItem* N2 = nullptr;
    TMenuItem* MenuSendAll = nullptr;   // "AviUtlへ全て送る"
    TMenuItem* N1 = nullptr;
    TMenuItem* MenuCharaAdd = nullptr;  // "新規配役を作成" Ctrl+D
    // The scenes offered by "別のシーンへ移動", filled by the page as the
    // menu opens.
    TPopupMenuBuilder* MenuSeenMoveTo = nullptr;
};

// Builds the menu, owned by Owner, with no entry bound to an action.
TSerifMsgMenu BuildSerifMsgMenu(QWidget* Owner);
