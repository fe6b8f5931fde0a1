#pragma once
// The send sub-page of the lyric-telop page and the object it hands to the
// host: a virtual base input of the telop's picture size and length plus
// the lyric-telop filter, which draws the telop from the music file and the
// document file. The object is created in the host at its cursor on the
// chosen layer, or saved as the alias file that a drag from the layer list
// offers.
#include "music/FrameMusicLayerSend.h"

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

class TFrameMusicLyricTelopSend : public TFrameMusicLayerSend
{
    Q_OBJECT
public:
    explicit TFrameMusicLyricTelopSend(QWidget* AOwner = nullptr);

    // Remembers the music file and the document (not owned) and lists
    // "レイヤー 1" to "レイヤー 100".
    void ShowSend(const QString& SongFileName, TMusicLyricTelop* LyricTelop);

    TMusicLyricTelop* LyricTelop() const { return FLyricTelop; }
    const QString& SongFileName() const { return FSongFileName; }

protected:
    QString BuildAlias(int Layer, bool Send) override;

private:
    TMusicLyricTelop* FLyricTelop = nullptr;
    QString FSongFileName;
};
