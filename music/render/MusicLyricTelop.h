#pragma once
// The lyric-telop document of a music project: the whole lyric text, one
// telop line per text line with its word groups and sync slots, the text
// styles and the row settings. The file "LyricTelopData.Ini" holds it as a
// section text nested four levels deep:
//
//     [Base]                 the lyric text and the picture size
//     [0], [1], ...          one block per line, holding:
//       {Base}                 the line's settings
//       {Group}                per group n: (Base_n) its settings,
//                              (Lyric_n), (Rubi_n), (Sync_n) its characters,
//                              each character a block <0>, <1>, ...
//       {Sync}                 the line's sync slots, <0>, <1>, ...
//     [Style_0], ...         the text styles
//     [Row_0], ...           the row settings
#include "host/AliasModels.h"
#include "music/render/MusicLyricTelopConfig.h"
#include "music/render/MusicLyricTelopGroup.h"
#include "music/render/MusicLyricTelopSource.h"
#include "music/render/MusicLyricTelopWord.h"
#include "persistence/RTTIPersistentIniList.h"

#include <QString>
#include <QStringList>

#include <memory>

class TMusicLyricTelopBase : public TRTTIPersistentIni
{
    Q_OBJECT
    Q_PROPERTY(QString Lyric READ Lyric WRITE SetLyric)
    Q_PROPERTY(int Width READ Width WRITE SetWidth)
    Q_PROPERTY(int Height READ Height WRITE SetHeight)
public:
    explicit TMusicLyricTelopBase(QObject* parent = nullptr) : TRTTIPersistentIni(parent) {}

    // The whole lyric as typed, line breaks included.
    const QString& Lyric() const { return FLyric; }
    void SetLyric(const QString& Value) { FLyric = Value; }
    // The picture size in pixels.
    int Width() const { return FWidth; }
    void SetWidth(int Value) { FWidth = Value; }
    int Height() const { return FHeight; }
    void SetHeight(int Value) { FHeight = Value; }

private:
    QString FLyric;
    int FWidth = 1920;
    int FHeight = 1080;
};

// One telop line.
class TMusicLyricTelopItem : public TRTTIPersistentIni
{
    Q_OBJECT
    Q_PROPERTY(double StartSec READ StartSec)
    Q_PROPERTY(double EndSec READ EndSec)
    Q_PROPERTY(QString Lyric READ Lyric WRITE SetLyric)
    Q_PROPERTY(int TrackIndex READ TrackIndex WRITE SetTrackIndex)
    Q_PROPERTY(int Row READ Row WRITE SetRow)
    Q_PROPERTY(int RowIndex READ RowIndex WRITE SetRowIndex)
    Q_PROPERTY(int AnimeStyle READ AnimeStyle WRITE SetAnimeStyle)
public:
    explicit TMusicLyricTelopItem(QObject* parent = nullptr);
    ~TMusicLyricTelopItem() override;

    // The first group's start and the last group's end; 0 without groups.
    double StartSec() const;
    double EndSec() const;
    // The line's text with its mark-up.
    const QString& Lyric() const { return FLyric; }
    void SetLyric(const QString& Value) { FLyric = Value; }
    // -1: drawn without motion; 0 or more: drawn with the colour wipe (the
    // number records the track chosen for the line).
    int TrackIndex() const { return FTrackIndex; }
    void SetTrackIndex(int Value) { FTrackIndex = Value; }
    // Vertical slot: slot n is drawn n row heights above slot 0.
    int Row() const { return FRow; }
    void SetRow(int Value) { FRow = Value; }
    // The row setting the line uses.
    int RowIndex() const { return FRowIndex; }
    void SetRowIndex(int Value) { FRowIndex = Value; }
    int AnimeStyle() const { return FAnimeStyle; }
    void SetAnimeStyle(int Value) { FAnimeStyle = Value; }

    TMusicLyricTelopGroupList* Groups() const { return FGroups.get(); }
    // One slot per lyric character of the line.
    TMusicLyricTelopWordList* Syncs() const { return FSyncs.get(); }
    // The pieces of the last parse.
    TMusicLyricTelopSourceList* Sources() const { return FSources.get(); }
    // The row list of the last layout (not owned).
    TMusicLyricTelopConfigRowList* Rows() const { return FRows; }
    void SetRows(TMusicLyricTelopConfigRowList* Value) { FRows = Value; }

    // EndSec - StartSec (0 without groups). Setting it gives every group the
    // span from the first group's start lasting Value.
    double Len() const;
    void SetLen(double Value);

    // How many earlier lines carry the same text (compared without case).
    int Occur() const { return FOccur; }
    void SetOccur(int Value) { FOccur = Value; }
    // A new line that still has to be parsed.
    bool LyricUpdate() const { return FLyricUpdate; }
    void SetLyricUpdate(bool Value) { FLyricUpdate = Value; }
    // The characters are drawn and placed.
    bool MakedBitmap() const { return FMakedBitmap; }
    void SetMakedBitmap(bool Value) { FMakedBitmap = Value; }

    // The line level of the document file: the blocks "Base", "Group" and
    // "Sync" with the brackets "{" "}".
    void LoadFromStrings(const QStringList& Src);
    void SaveToStrings(QStringList& Dest);

    // Rebuilds the groups and sync slots from Lyric. Leaves LyricUpdate, Row,
    // RowIndex, TrackIndex and AnimeStyle as they are.
    void AnalyzeLyricLine();

    // Draws every character with Styles and places the line with Rows in a
    // picture of AWidth x AHeight; the line is then marked drawn.
    void LayoutAndRender(int AWidth, int AHeight, TMusicLyricTelopConfigStyleList* AStyles,
                         TMusicLyricTelopConfigRowList* ARows);
    // Places the characters only: centred across the picture, row 0 on the
    // bottom edge and each further row one row height higher. Nothing
    // without a row list.
    void MakeLayout(int AWidth, int AHeight, TMusicLyricTelopConfigRowList* ARows);
    // Puts the lyric characters side by side, aligned at the middle of the
    // area, their bottom edges on BaseY + AreaHeight / 2, and centres each
    // group's ruby on top of its lyric characters.
    void LayoutWords(int BaseX, int BaseY, int AreaWidth, int AreaHeight, TMusicLyricTelopAlign Align);
    // Whether the line is shown at Sec: from its row's StartOffset before its
    // start up to its row's EndOffset after its end. Never without a row list.
    bool IsView(double Sec, TMusicLyricTelopConfigRowList* ARows);
    // The row setting that places and shows the line: the one at RowIndex,
    // the first when the index lies outside the list; a default row is added
    // to an empty list. Null without a list.
    TMusicLyricTelopConfigRow* ViewRow(TMusicLyricTelopConfigRowList* ARows) const;

    // The row setting at RowIndex of Rows; null when Rows is unset or the
    // index lies outside it.
    TMusicLyricTelopConfigRow* GetRowStyle() const;

    // Moves the line by Sec seconds: every group keeps its length and the
    // gaps between groups; a move to before 0 s is cut so that the earliest
    // group starts at 0. Each group's characters are then timed again.
    void MoveSec(double Sec);

    // Times every group's characters from the line's sync slots: the lyric
    // characters, then the ruby characters, over the span from the group's
    // first slot's start to its last slot's end. The groups' own spans stay.
    void ApplySyncTimeToGroupsAndWords();

private:
    QString FLyric;
    int FTrackIndex = 0;
    int FRow = 0;
    int FRowIndex = 0;
    int FAnimeStyle = 1;
    std::unique_ptr<TMusicLyricTelopGroupList> FGroups;
    std::unique_ptr<TMusicLyricTelopWordList> FSyncs;
    std::unique_ptr<TMusicLyricTelopSourceList> FSources;
    TMusicLyricTelopConfigRowList* FRows = nullptr;
    int FOccur = 0;
    bool FLyricUpdate = false;
    bool FMakedBitmap = false;
};

class TMusicLyricTelopList : public TRTTIPersistentIniList<TMusicLyricTelopItem>
{
public:
    TMusicLyricTelopItem* GetLines(int Index) const { return Items(Index); }

    // Sets every line's Occur: how many earlier lines have the same text,
    // compared without regard to case.
    void BuildLyricOccur();
    // The first line whose Lyric is exactly Text; -1 when none.
    int IndexOfLyric(const QString& Text) const;
    // The first line with exactly this text and occurrence number; -1 when none.
    int IndexOfLyricOccur(const QString& Text, int Occur) const;
    // Empties the list, then appends one new line per string.
    void SetLyrics(const QStringList& Lyrics);
};

class TMusicLyricTelop : public TRTTIPersistentIni, public IAliasLyricTelop
{
    Q_OBJECT
public:
    explicit TMusicLyricTelop(QObject* parent = nullptr);
    ~TMusicLyricTelop() override;

    QString LyricTelopFileName() const override { return Filename(); }

    TMusicLyricTelopBase* Base() const { return FBase.get(); }
    TMusicLyricTelopList* Lines() const { return FLines.get(); }
    // Every group of every line, in order (not owned); rebuilt by
    // UpdateFromLyrics.
    TMusicLyricTelopGroupListEx* Syncs() const { return FSyncs.get(); }
    TMusicLyricTelopConfigStyleList* Styles() const { return FStyles.get(); }
    TMusicLyricTelopConfigRowList* Rows() const { return FRows.get(); }

    // The latest group end of any line (0 without groups), plus the first
    // row's EndOffset when there is a row, plus one second.
    double MaxSec() const;
    int Width() const { return FBase->Width(); }
    int Height() const { return FBase->Height(); }

    // Empties the lines, the group sequence, the styles and the rows; Base
    // stays as it is.
    void Clear();
    // Clears the document and resets Base to an empty lyric of 1920 x 1080.
    // When Filename exists, reads it (byte-order mark honoured) and answers
    // true; otherwise answers false and the document stays empty, without
    // style or row. A file that cannot be read raises the file error.
    bool LoadFromFile() override;
    // Resets the document like LoadFromFile, then reads the text of the
    // document file. Missing blocks end the list they belong to; a document
    // without styles or rows gets one default of each. Null reads nothing.
    void LoadFromStrings(const QStringList* Src);
    // Writes SaveToStrings to Filename as UTF-8 with a byte-order mark,
    // replacing the file in one step; raises EFCreateError when it cannot.
    bool SaveToFile(TReplaceCheck* Check = nullptr) override;
    // Appends the text of the document file to Dest.
    void SaveToStrings(QStringList& Dest) const;
    // Takes Source's whole document, through its text, and its file (a
    // change still owed to the file is kept in such a copy when the page lets
    // go of the document).
    void AssignWithBase(const TMusicLyricTelop& Source);

    // Brings the lines in line with new text lines: a line whose text (and
    // occurrence number) is still there keeps its object, groups, times and
    // settings; every other text becomes a new, parsed line.
    void UpdateFromLyrics(const QStringList& Lyrics);
    // Spreads every group's span over its characters.
    void UpdateTime();
    // Draws and places every line in a picture of AWidth x AHeight.
    void LayoutAndRender(int AWidth, int AHeight);
    void MakeLyricBitmap(int AWidth, int AHeight);
    // Marks every line to be drawn anew.
    void ResetLyricBitmap();

private:
    void ResetBase();

    std::unique_ptr<TMusicLyricTelopBase> FBase;
    std::unique_ptr<TMusicLyricTelopList> FLines;
    std::unique_ptr<TMusicLyricTelopGroupListEx> FSyncs;
    std::unique_ptr<TMusicLyricTelopList> FLyricWorks;
    std::unique_ptr<TMusicLyricTelopConfigStyleList> FStyles;
    std::unique_ptr<TMusicLyricTelopConfigRowList> FRows;
};
