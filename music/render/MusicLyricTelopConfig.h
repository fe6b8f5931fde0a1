#pragma once
// The text styles and row settings of a lyric telop.
#include "persistence/RTTIPersistentIniList.h"
#include "platform/SystemColors.h"

#include <QFont>
#include <QImage>
#include <QString>

#include <memory>

// Which of a style's two colours a character is drawn in: before or after
// the wipe reached it.
enum class TMusicLyricTelopConfigStyleBA { baBefore, baAfter };

// How a line is placed across the picture.
enum class TMusicLyricTelopAlign { mlaLeft, mlaCenter, mlaRight };

class TMusicLyricTelopConfigStyle : public TListBoxRTTIItem
{
    Q_OBJECT
    Q_PROPERTY(QString FontName READ FontName WRITE SetFontName)
    Q_PROPERTY(int ColorBefore READ ColorBefore WRITE SetColorBefore)
    Q_PROPERTY(int ColorAfter READ ColorAfter WRITE SetColorAfter)
    Q_PROPERTY(int SizeLyric READ SizeLyric WRITE SetSizeLyric)
    Q_PROPERTY(int SizeRubi READ SizeRubi WRITE SetSizeRubi)
public:
    // Caption "標準", white before and aqua after, lyric 96 and ruby 48
    // pixels high, the font "MS Gothic".
    explicit TMusicLyricTelopConfigStyle(QObject* parent = nullptr);
    ~TMusicLyricTelopConfigStyle() override;

    // Empty keeps the face the style's font already has.
    const QString& FontName() const { return FFontName; }
    void SetFontName(const QString& Value) { FFontName = Value; }
    platform::TColor ColorBefore() const { return FColorBefore; }
    void SetColorBefore(platform::TColor Value) { FColorBefore = Value; }
    platform::TColor ColorAfter() const { return FColorAfter; }
    void SetColorAfter(platform::TColor Value) { FColorAfter = Value; }
    // Character heights in pixels.
    int SizeLyric() const { return FSizeLyric; }
    void SetSizeLyric(int Value) { FSizeLyric = Value; }
    int SizeRubi() const { return FSizeRubi; }
    void SetSizeRubi(int Value) { FSizeRubi = Value; }

    // ColorBefore or ColorAfter.
    platform::TColor Color(TMusicLyricTelopConfigStyleBA Which) const
    {
        return Which == TMusicLyricTelopConfigStyleBA::baBefore ? FColorBefore : FColorAfter;
    }

    // The style's own font, set up before each drawing.
    QFont& Font() { return *FFont; }

    // Draws Text into Bitmap in the colour Which, replacing the bitmap by one
    // sized exactly to the text on a background of $010101. Lyric text takes
    // the face FontName (the font's own when empty) at SizeLyric pixels;
    // ruby text takes only the size SizeRubi, keeping the font's face.
    // Nothing without a bitmap or with an empty text.
    void DrawLyricToBitmap(const QString& Text, TMusicLyricTelopConfigStyleBA Which, QImage* Bitmap);
    void DrawRubiToBitmap(const QString& Text, TMusicLyricTelopConfigStyleBA Which, QImage* Bitmap);

private:
    void DrawTextToBitmap(const QString& Text, TMusicLyricTelopConfigStyleBA Which, QImage* Bitmap);

    QString FFontName;
    platform::TColor FColorBefore = platform::clWhite;
    platform::TColor FColorAfter = 0xFFFF00;
    int FSizeLyric = 96;
    int FSizeRubi = 48;
    std::unique_ptr<QFont> FFont;
};

class TMusicLyricTelopConfigStyleList : public TListBoxRTTIList<TMusicLyricTelopConfigStyle>
{
public:
    TMusicLyricTelopConfigStyle* GetStyles(int Index) const { return Items(Index); }
};

class TMusicLyricTelopConfigRow : public TListBoxRTTIItem
{
    Q_OBJECT
    Q_PROPERTY(double StartOffset READ StartOffset WRITE SetStartOffset)
    Q_PROPERTY(double EndOffset READ EndOffset WRITE SetEndOffset)
    Q_PROPERTY(int RowHeight READ RowHeight WRITE SetRowHeight)
public:
    explicit TMusicLyricTelopConfigRow(QObject* parent = nullptr) : TListBoxRTTIItem(parent) {}

    // Seconds before a line's start from which it is shown.
    double StartOffset() const { return FStartOffset; }
    void SetStartOffset(double Value) { FStartOffset = Value; }
    // Seconds after a line's end until which it is shown.
    double EndOffset() const { return FEndOffset; }
    void SetEndOffset(double Value) { FEndOffset = Value; }
    // Pixels between two row slots.
    int RowHeight() const { return FRowHeight; }
    void SetRowHeight(int Value) { FRowHeight = Value; }

private:
    double FStartOffset = 1.0;
    double FEndOffset = 0.2;
    int FRowHeight = 100;
};

class TMusicLyricTelopConfigRowList : public TListBoxRTTIList<TMusicLyricTelopConfigRow>
{
public:
    TMusicLyricTelopConfigRow* GetRows(int Index) const { return Items(Index); }
};
