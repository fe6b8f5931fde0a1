#pragma once
// One character of a telop line: a lyric or ruby character of a word group,
// a sync slot of the line, or a note span a group took from the song. Each
// knows its time span and, once laid out, where its pictures stand.
#include "persistence/RTTIPersistentIniList.h"

#include <QImage>
#include <QString>
#include <QStringList>

#include <memory>

class TMusicLyricTelopConfigStyleList;

class TMusicLyricTelopWordItem : public TRTTIPersistentIni
{
    Q_OBJECT
    Q_PROPERTY(QString Text READ Text WRITE SetText)
    Q_PROPERTY(double StartSec READ StartSec WRITE SetStartSec)
    Q_PROPERTY(double EndSec READ EndSec WRITE SetEndSec)
    Q_PROPERTY(int LineIndex READ LineIndex WRITE SetLineIndex)
    Q_PROPERTY(int GroupIndex READ GroupIndex WRITE SetGroupIndex)
    Q_PROPERTY(int WordIndex READ WordIndex WRITE SetWordIndex)
    Q_PROPERTY(int IndexInGroup READ IndexInGroup WRITE SetIndexInGroup)
    Q_PROPERTY(bool IsRubi READ IsRubi WRITE SetIsRubi)
    Q_PROPERTY(int X READ X WRITE SetX)
    Q_PROPERTY(int Y READ Y WRITE SetY)
    Q_PROPERTY(int Width READ Width WRITE SetWidth)
    Q_PROPERTY(int Height READ Height WRITE SetHeight)
    Q_PROPERTY(int StyleIndex READ StyleIndex WRITE SetStyleIndex)
public:
    explicit TMusicLyricTelopWordItem(QObject* parent = nullptr);
    ~TMusicLyricTelopWordItem() override;

    // One character: a UTF-16 code unit, or both halves of a character
    // outside the basic plane (empty for sync slots and note spans).
    const QString& Text() const { return FText; }
    void SetText(const QString& Value) { FText = Value; }
    double StartSec() const { return FStartSec; }
    void SetStartSec(double Value) { FStartSec = Value; }
    double EndSec() const { return FEndSec; }
    void SetEndSec(double Value) { FEndSec = Value; }
    // Stored but left 0.
    int LineIndex() const { return FLineIndex; }
    void SetLineIndex(int Value) { FLineIndex = Value; }
    // The group's index in its line.
    int GroupIndex() const { return FGroupIndex; }
    void SetGroupIndex(int Value) { FGroupIndex = Value; }
    // Stored but left 0.
    int WordIndex() const { return FWordIndex; }
    void SetWordIndex(int Value) { FWordIndex = Value; }
    // Position within the group (for sync slots: within its lyric characters).
    int IndexInGroup() const { return FIndexInGroup; }
    void SetIndexInGroup(int Value) { FIndexInGroup = Value; }
    bool IsRubi() const { return FIsRubi; }
    void SetIsRubi(bool Value) { FIsRubi = Value; }
    // Placement of the character's picture in pixels.
    int X() const { return FX; }
    void SetX(int Value) { FX = Value; }
    int Y() const { return FY; }
    void SetY(int Value) { FY = Value; }
    int Width() const { return FWidth; }
    void SetWidth(int Value) { FWidth = Value; }
    int Height() const { return FHeight; }
    void SetHeight(int Value) { FHeight = Value; }
    // Index into the document's styles; one beyond the list means style 0.
    int StyleIndex() const { return FStyleIndex; }
    void SetStyleIndex(int Value) { FStyleIndex = Value; }

    // EndSec - StartSec; setting it moves EndSec.
    double Len() const { return FEndSec - FStartSec; }
    void SetLen(double Value) { FEndSec = FStartSec + Value; }

    // The character drawn in its colour before and after the wipe; made
    // (empty) on first use and owned by the character.
    QImage* BitmapBefore();
    QImage* BitmapAfter();
    // Whether both were made (they may still be empty).
    bool HasBitmaps() const { return FBitmapBefore && FBitmapAfter; }

    // Draws the character into both bitmaps with its style (the first style
    // when StyleIndex is outside the list; a default one when the list is
    // empty or unset) and takes the larger of their sizes. Nothing for an
    // empty text.
    void LayoutAndRender();

    // The style list of the last layout (not owned).
    TMusicLyricTelopConfigStyleList* Styles() const { return FStyles; }
    void SetStyles(TMusicLyricTelopConfigStyleList* Value) { FStyles = Value; }

private:
    QString FText;
    double FStartSec = 0;
    double FEndSec = 0;
    int FLineIndex = 0;
    int FGroupIndex = 0;
    int FWordIndex = 0;
    int FIndexInGroup = 0;
    bool FIsRubi = false;
    int FX = 0;
    int FY = 0;
    int FWidth = 0;
    int FHeight = 0;
    int FStyleIndex = 0;
    std::unique_ptr<QImage> FBitmapBefore;
    std::unique_ptr<QImage> FBitmapAfter;
    TMusicLyricTelopConfigStyleList* FStyles = nullptr;
};

// The characters of a group or the slots of a line. Its text form is a
// section text with the brackets "<" ">": one section per character, named
// by its index from 0.
class TMusicLyricTelopWordList : public TRTTISectionPersistentList<TMusicLyricTelopWordItem>
{
public:
    TMusicLyricTelopWordItem* GetWords(int Index) const { return Items(Index); }

    // Replaces the characters by those of the text: the sections "0", "1",
    // ... up to the first missing number.
    void LoadFromStrings(const QStringList& Src);
    // Appends the text of the characters to Dest.
    void SaveToStrings(QStringList& Dest);
};
