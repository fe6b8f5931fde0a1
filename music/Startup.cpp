#include "music/Startup.h"

#include "host/ToolMemory.h"
#include "music/song/SongReaderSMF.h"
#include "music/song/SongReaderVSQX.h"
#include "platform/ValueList.h"

void MusicStartup()
{
    // The pages of freed notes and the SMF and VSQX readers' working memory
    // kept for the next song.
    AddToolMemoryGiveBack(&TValueListPages::FreeKept);
    AddToolMemoryGiveBack(&TSongReaderSMF::FreeKept);
    AddToolMemoryGiveBack(&TSongReaderVSQX::FreeKept);
}

void MusicShutdown()
{
    RemoveToolMemoryGiveBack(&TSongReaderVSQX::FreeKept);
    RemoveToolMemoryGiveBack(&TSongReaderSMF::FreeKept);
    RemoveToolMemoryGiveBack(&TValueListPages::FreeKept);
    TSongReaderVSQX::FreeKept();
    TSongReaderSMF::FreeKept();
    TValueListPages::FreeKept();
}
