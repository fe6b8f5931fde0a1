#include "music/Startup.h"

#include "host/ToolMemory.h"
#include "music/song/SongReaderSMF.h"
#include "platform/ValueList.h"

void MusicStartup()
{
    // The pages of freed notes and the SMF reader's working memory kept for
    // the next song.
    AddToolMemoryGiveBack(&TValueListPages::FreeKept);
    AddToolMemoryGiveBack(&TSongReaderSMF::FreeKept);
}

void MusicShutdown()
{
    RemoveToolMemoryGiveBack(&TSongReaderSMF::FreeKept);
    RemoveToolMemoryGiveBack(&TValueListPages::FreeKept);
    TSongReaderSMF::FreeKept();
    TValueListPages::FreeKept();
}
