#pragma once
// The window titles of the tool windows: the same in the plug-in and the
// desktop program, whichever road (editor-window button, navigation window,
// command line) opens the window.
#include <QString>

inline const QString ToolBarWindowTitle = QStringLiteral("Quillmar ツールナビゲーション");
inline const QString CharaWindowTitle = QStringLiteral("Quillmar 立ち絵編集");
inline const QString CharaFaceWindowTitle = QStringLiteral("Quillmar 表情編集");
inline const QString SerifWindowTitle = QStringLiteral("Quillmar セリフ編集");
inline const QString ExplorerWindowTitle = QStringLiteral("Quillmar Explorer");
inline const QString MusicWindowTitle = QStringLiteral("Quillmar 音楽ツール");
// The debug tool has no title of its own: its registered name stands.
inline const QString DebugWindowTitle = QStringLiteral("Quillmar Debug");
