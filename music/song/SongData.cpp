#include "music/song/SongData.h"

#include "music/song/SongAIUEO.h"
#include "music/song/SongTextOut.h"
#include "persistence/SectionFileManager.h"
#include "persistence/TextAutoDetect.h"
#include "persistence/TextFile.h"

#include <QFileInfo>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <type_traits>

using namespace Qt::StringLiterals;

namespace {

// The beat grid stops here (over an hour at 300 beats per minute, nearly
// three at 120), so that a huge song length or a tiny tempo cannot exhaust
// memory, nor make a song text file of a few lines take seconds to read and
// write: every beat is an item of the grid and five lines of the file.
constexpr int MaxBeats = 20000;

const QString InnerLeft = u"{"_s;
const QString InnerRight = u"}"_s;

// A header line, CR LF after it.
template <class Out>
void AppendHeader(Out& Text, QStringView Left, QStringView Name, QStringView Right)
{
    songtext::Append(Text, Left);
    songtext::Append(Text, Name);
    songtext::Append(Text, Right);
    songtext::AppendAscii(Text, "\r\n"_L1);
}

template <class Out>
void AppendLines(Out& Text, const QStringList& Lines)
{
    for (const QString& line : Lines) {
        songtext::Append(Text, line);
        songtext::AppendAscii(Text, "\r\n"_L1);
    }
}

// The outer section Name holding one inner section per item, named by its
// index: the text the section managers write, written straight into Text.
template <class Out, class List>
void AppendItems(Out& Text, QStringView Name, List& Items)
{
    AppendHeader(Text, u"[", Name, u"]");
    QStringList lines;
    for (int i = 0; i < Items.Count(); ++i) {
        songtext::Append(Text, InnerLeft);
        songtext::AppendInteger(Text, i);
        songtext::Append(Text, InnerRight);
        songtext::AppendAscii(Text, "\r\n"_L1);
        auto* item = Items.Items(i);
        using T = std::remove_cvref_t<decltype(*item)>;
        if constexpr (std::is_same_v<T, TSongNoteItem> || std::is_same_v<T, TSongTempoItem>) {
            item->AppendSettingsText(Text);
        } else {
            lines.clear();
            item->SerializeToStrings(item, lines);
            AppendLines(Text, lines);
        }
    }
}

// The lines of the first inner section Name within Outer, read into Items
// (appended).
template <class List>
void ReadItems(const QStringView* Lines, const std::vector<TSectionFileManager::TSectionLines>& Outer,
               QStringView Name, List& Items)
{
    if (const auto* section = TSectionFileManager::FirstSection(Outer, Name))
        Items.LoadFromLines(Lines + section->First, section->End - section->First, InnerLeft, InnerRight);
}

} // namespace

TSongData::TSongData(QObject* parent)
    : TPersistent(parent), FInfo(std::make_unique<TSongInfo>()), FTempos(std::make_unique<TSongTempoList>()),
      FBeats(std::make_unique<TSongTempoList>()), FNotes(std::make_unique<TSongNoteList>()),
      FTracks(std::make_unique<TSongTrackList>())
{
}

TSongData::~TSongData()
{
    // The tracks point into the notes: they go first.
    FTracks.reset();
}

void TSongData::Assign(TPersistent* Source)
{
    auto* song = qobject_cast<TSongData*>(Source);
    if (!song) {
        TPersistent::Assign(Source);
        return;
    }
    if (song == this)
        return;
    ClearSongLists();
    FInfo->SetDivision(song->FInfo->Division());
    FNotes->Assign(song->FNotes.get());
    FTracks->Assign(song->FTracks.get());
    FTempos->Assign(song->FTempos.get());
}

void TSongData::ClearSongLists()
{
    FTracks->Clear();
    FNotes->Clear();
    FTempos->Clear();
}

void TSongData::RebuildTracks()
{
    // The readers list the tracks with the names the file gives them; the
    // regrouping below rebuilds the list from the notes and must keep them.
    QHash<int, QString> names;
    for (const TSongTrackItem* track : *FTracks)
        if (!track->TrackName().isEmpty() && !names.contains(track->TrackIndex()))
            names.insert(track->TrackIndex(), track->TrackName());
    FTracks->Clear();
    double length = 0;
    // The notes of a track mostly follow one another: the track of the note
    // before is tried first.
    int lastIndex = 0;
    TSongNoteListEx* notes = nullptr;
    for (TSongNoteItem* note : *FNotes) {
        if (note->EndSec() > length)
            length = note->EndSec();
        if (!notes || note->TrackIndex() != lastIndex) {
            int t = FTracks->IndexOfTrack(note->TrackIndex());
            if (t < 0) {
                FTracks->AddTrackName(note->TrackIndex(), names.value(note->TrackIndex()));
                t = FTracks->Count() - 1;
            }
            lastIndex = note->TrackIndex();
            notes = FTracks->GetTracks(t)->Notes();
        }
        TSongNoteItem* prev = notes->IsEmpty() ? nullptr : notes->Last();
        notes->Add(note);
        note->LinkToPrevious(prev);
    }
    FInfo->SetLengthSec(length);

    TSongAIUEO dics;
    for (TSongTrackItem* track : *FTracks) {
        track->NoteToLyric(&dics);
        track->LyricToAIUEO(&dics);
    }
}

void TSongData::RebuildBeats()
{
    const double length = LengthSec();
    FBeats->Clear();
    int counter = 0;
    for (int i = 0; i < FTempos->Count(); ++i) {
        const TSongTempoItem* point = FTempos->GetTempos(i);
        double t = point->Sec();
        double end = i + 1 < FTempos->Count() ? FTempos->GetTempos(i + 1)->Sec() : length;
        if (t >= length)
            return;
        if (end > length)
            end = length;
        // A tempo that is no positive number gives no beats for its stretch
        // (a tempo of 0 would never get past the first beat).
        if (!std::isfinite(point->Tempo()) || point->Tempo() <= 0)
            continue;
        const double step = point->Tempo() / 1000000.0;
        while (end > t) {
            if (counter >= MaxBeats)
                return;
            auto beat = std::make_unique<TSongTempoItem>();
            beat->SetSec(t);
            beat->SetDelta(-1);
            beat->SetTempo(point->Tempo());
            beat->SetIndex(counter);
            FBeats->Add(beat.get());
            beat.release();
            ++counter;
            t += step;
        }
    }
}

void TSongData::LoadFromFile(const QString& FileName)
{
    ClearSongLists();
    if (!QFileInfo(FileName).isFile())
        return;
    // The lines are read as views into the file's text: a song of tens of
    // thousands of notes has hundreds of thousands of lines. The song text
    // file is this tool's own, written from a song file that was within the
    // bound, and several times its size: it has no bound of its own.
    const QString text = LoadTextFileAutoDetect(FileName, NoFileSizeBound);
    const QList<QStringView> lines = SplitTextLineViews(text);
    LoadFromLines(lines.constData(), lines.size());
}

void TSongData::LoadFromStrings(const QStringList* SL)
{
    ClearSongLists();
    if (!SL)
        return;
    const QList<QStringView> lines = LineViews(*SL);
    LoadFromLines(lines.constData(), lines.size());
}

void TSongData::LoadFromLines(const QStringView* Lines, qsizetype Count)
{
    const auto outer = TSectionFileManager::SectionLines(Lines, Count, u"[", u"]");
    if (const auto* info = TSectionFileManager::FirstSection(outer, u"Info")) {
        const auto inner =
            TSectionFileManager::SectionLines(Lines + info->First, info->End - info->First, InnerLeft, InnerRight);
        if (const auto* root = TSectionFileManager::FirstSection(inner, u"Root"))
            FInfo->DeserializeFromLines(FInfo.get(), Lines + info->First + root->First, root->End - root->First);
    }
    ReadItems(Lines, outer, u"Note", *FNotes);
    ReadItems(Lines, outer, u"Track", *FTracks);
    ReadItems(Lines, outer, u"Tempo", *FTempos);
    // The beats of the text are not read: RebuildBeats replaces them.
    RebuildTracks();
    RebuildBeats();
}

template <class Out>
void TSongData::AppendText(Out& Text)
{
    AppendHeader(Text, u"[", u"Info", u"]");
    AppendHeader(Text, InnerLeft, u"Root", InnerRight);
    QStringList infoLines;
    FInfo->SerializeToStrings(FInfo.get(), infoLines);
    AppendLines(Text, infoLines);
    AppendItems(Text, u"Note", *FNotes);
    AppendItems(Text, u"Track", *FTracks);
    AppendItems(Text, u"Tempo", *FTempos);
    AppendItems(Text, u"Beat", *FBeats);
}

QString TSongData::SaveToText()
{
    QString text;
    // About 150 characters a note, so that the text grows in few steps.
    text.reserve(qsizetype(FNotes->Count()) * 160 + qsizetype(FBeats->Count() + FTempos->Count()) * 64 + 1024);
    AppendText(text);
    return text;
}

void TSongData::SaveToFile(const QString& FileName, TReplaceCheck* Check)
{
    // The text is written straight as the file's bytes: a text of it first
    // would be twice its size, and converted once more.
    QByteArray bytes;
    bytes.reserve(qsizetype(FNotes->Count()) * 160 + qsizetype(FBeats->Count() + FTempos->Count()) * 64 + 1024);
    bytes += "\xEF\xBB\xBF";
    AppendText(bytes);
    SaveBytesToFile(bytes, FileName, Check);
}

void TSongData::SaveToStrings(QStringList& SL)
{
    SL.append(SplitTextLines(SaveToText()));
}
