#include "music/Startup.h"

#include "host/ToolMemory.h"
#include "music/song/SongNoteList.h"

void MusicStartup()
{
    AddToolMemoryGiveBack(&TSongNoteItem::FreeSpares);
}

void MusicShutdown()
{
    RemoveToolMemoryGiveBack(&TSongNoteItem::FreeSpares);
    TSongNoteItem::FreeSpares();
}
