#pragma once
// What the lyric, style and row pages of the lyric telop share: a preview
// window that shows one sample line, made on first use and hidden (its
// place saved) when the page is left.
#include "music/FormMusicPreview.h"

#include <QPointer>
#include <QString>

class TAviUtl2Render;
class TMusicLyricTelopConfigRowList;
class TMusicLyricTelopConfigStyleList;
class TMusicLyricTelopItem;
class TMusicLyricTelopTestRender;

// The titles of the lyric telop's previews: the telop picture (the lyric,
// style and row pages and the sync page) and the sync page's note and lyric
// strips.
inline const QString LyricTelopPreviewTitle = QStringLiteral("プレビュー - 歌詞");
inline const QString LyricTelopSyncPreviewTitle = QStringLiteral("プレビュー - 同期");
// The window files of the telop picture's places: one for the lyric, style
// and row pages (shown one at a time), one for the sync page, which shows
// it beside its note and lyric strips.
inline const QString LyricTelopPreviewBoundFile = QStringLiteral("LyricPreviewWindow.ini");
inline const QString LyricTelopSyncPreviewBoundFile = QStringLiteral("LyricSyncPreviewWindow.ini");

// Makes the window when there is none (a window of Owner, freed with it),
// hands it Render and shows it.
TFormMusicPreview* ShowLyricTelopSamplePreview(QPointer<TFormMusicPreview>& Preview, QWidget* Owner,
                                               TAviUtl2Render* Render);
// Saves the place of an existing window and hides it.
void HideLyricTelopSamplePreview(TFormMusicPreview* Preview);
// Draws Line's characters with Styles, then places the line centred on the
// bottom row of Render's picture and draws it there.
void DrawLyricTelopSample(TMusicLyricTelopTestRender& Render, TMusicLyricTelopItem& Line,
                          TMusicLyricTelopConfigStyleList* Styles, TMusicLyricTelopConfigRowList* Rows);
// Forgets the window and frees it (the renderer it shows is about to go).
void FreeLyricTelopSamplePreview(QPointer<TFormMusicPreview>& Preview);
