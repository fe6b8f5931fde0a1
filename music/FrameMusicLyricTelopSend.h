#pragma once
// The send sub-page of the lyric-telop page and the object it hands to the
// host: a virtual base input of the telop's picture size and length plus
// the lyric-telop filter, which draws the telop from the music file and the
// document file. The object is created in the host at its cursor on the
// chosen layer, or saved as the alias file that a drag from the layer list
// offers.
#include "controls/ListBox.h"
#include "persistence/DragAgent.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QString>

class TAliasManagerInputBase;
class TMusicLyricTelop;

// Builds the telop object from the cleared alias builder. Send: creates it
// in the host on Layer (-1: the host's choice) from the frame after the
// cursor to that same frame, and answers empty. Otherwise saves the alias
// file and answers its full name. Nothing without a document.
QString BuildLyricTelopAlias(const QString& MusicFileName, TMusicLyricTelop* LyricTelop, int Layer, bool Send);
// The base input: the document's picture size and MaxSec, 30 frames a
// second, scale 1, caption "歌詞テロップ".
TAliasManagerInputBase* AddLyricTelopBase(TMusicLyricTelop* LyricTelop);
// The lyric-telop filter of Base, naming the music file and the document.
void AddLyricTelopFilter(TAliasManagerInputBase* Base, const QString& MusicFileName, TMusicLyricTelop* LyricTelop);

class TFrameMusicLyricTelopSend : public QFrame
{
    Q_OBJECT
public:
    static constexpr int LayerCount = 100;

    explicit TFrameMusicLyricTelopSend(QWidget* AOwner = nullptr);
    ~TFrameMusicLyricTelopSend() override;

    // Remembers the music file and the document (not owned) and lists
    // "レイヤー 1" to "レイヤー 100".
    void ShowSend(const QString& SongFileName, TMusicLyricTelop* LyricTelop);
    // Sends the object to the selected layer (entry n is layer n - 1; -1
    // without a selection).
    void Button1Click();

    TMusicLyricTelop* LyricTelop() const { return FLyricTelop; }
    const QString& SongFileName() const { return FSongFileName; }
    TDragShellFile* Drag() const { return FDrag; }

    QLabel* Panel1;
    TListBox* LBoxLayer;
    QPushButton* Button1;

protected:
    // The drag's file request: the object saved as the alias file.
    void DragRequest(QStringList& FileNames);

private:
    TDragShellFile* FDrag;
    TMusicLyricTelop* FLyricTelop = nullptr;
    QString FSongFileName;
};
