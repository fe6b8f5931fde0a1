#include "music/render/MusicLyricTelopNote.h"

#include "music/render/MusicLyricTelop.h"
#include "music/song/SongData.h"

#include <QSet>

void TMusicLyricTelopNote::MakeLyricSync()
{
    if (!FLyricTelop)
        return;
    TMusicLyricTelopGroupListEx& groups = *FLyricTelop->Syncs();
    for (TMusicLyricTelopGroupItem* group : groups) {
        group->SetSynced(false);
        group->Syncs()->Clear();
    }

    const TSongNoteListEx* notes = nullptr;
    if (FSongData) {
        const int track = FSongData->Tracks()->IndexOfTrack(FTrackIndex);
        if (track >= 0)
            notes = FSongData->Tracks()->GetTracks(track)->Notes();
    }
    if (notes && !notes->IsEmpty()) {
        // Note counts are 64-bit: a scale near either end of the 32-bit range
        // neither wraps round nor reaches outside the notes.
        const qint64 noteCount = notes->Count();
        const qint64 groupCount = groups.Count();
        const auto note = [&](qint64 Index) { return notes->GetTracks(int(Index)); };

        // Groups of positive scale take their notes in turn; running out of
        // notes ends the pass.
        qint64 c = 0;
        for (TMusicLyricTelopGroupItem* group : groups) {
            const qint64 s = group->SyncScale();
            if (s <= 0)
                continue;
            if (c + s > noteCount)
                break;
            group->SetStartSec(note(c)->StartSec());
            group->SetEndSec(note(c + s - 1)->EndSec());
            group->AddSyncNote(group->StartSec(), group->EndSec());
            c += s;
        }

        // A group of scale -k shares one note with the k groups after it.
        // This pass counts notes on its own: the groups that share a note
        // take none of their own here, whatever their scale.
        c = 0;
        for (qint64 p = 0; p < groupCount;) {
            TMusicLyricTelopGroupItem* group = groups.GetGroups(int(p));
            const qint64 s = group->SyncScale();
            if (s == 0) {
                ++p;
            } else if (s > 0) {
                c += s;
                ++p;
            } else {
                if (c >= noteCount)
                    break;
                const qint64 k = -s;
                const double start = note(c)->StartSec();
                const double span = (note(c)->EndSec() - start) / double(k + 1);
                for (qint64 j = 0; j <= k && p + j < groupCount; ++j) {
                    TMusicLyricTelopGroupItem* shared = groups.GetGroups(int(p + j));
                    shared->SetStartSec(start + double(j) * span);
                    shared->SetEndSec(start + double(j + 1) * span);
                    TMusicLyricTelopWordItem* entry = shared->Syncs()->AddNew();
                    entry->SetStartSec(shared->StartSec());
                    entry->SetEndSec(shared->EndSec());
                }
                ++c;
                p += k + 1;
            }
        }

        // A line on no track is shown without motion at the span the user
        // gave it: its groups follow no note.
        QSet<const TMusicLyricTelopGroupItem*> still;
        for (const TMusicLyricTelopItem* line : *FLyricTelop->Lines())
            if (line->TrackIndex() == -1)
                for (const TMusicLyricTelopGroupItem* group : *line->Groups())
                    still.insert(group);

        // A group of scale 0 sits, without length, at the end of the group
        // before it; one at the very start keeps its span.
        for (qint64 p = 1; p < groupCount; ++p) {
            TMusicLyricTelopGroupItem* group = groups.GetGroups(int(p));
            if (group->SyncScale() != 0 || still.contains(group))
                continue;
            const double end = groups.GetGroups(int(p - 1))->EndSec();
            group->SetStartSec(end);
            group->SetEndSec(end);
        }
    }
    FLyricTelop->UpdateTime();
}
