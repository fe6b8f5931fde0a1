#include "music/Startup.h"

#include "host/ToolMemory.h"
#include "music/song/SongNoteList.h"
#include "music/song/SongReaderSMF.h"

void MusicStartup()
{
    // The freed notes and the SMF reader's working memory kept for the next
    // song.
    AddToolMemoryGiveBack(&TSongNoteItem::FreeSpares);
    AddToolMemoryGiveBack(&TSongReaderSMF::FreeKept);
}

void MusicShutdown()
{
    RemoveToolMemoryGiveBack(&TSongReaderSMF::FreeKept);
    RemoveToolMemoryGiveBack(&TSongNoteItem::FreeSpares);
    TSongReaderSMF::FreeKept();
    TSongNoteItem::FreeSpares();
}
