#include "character/Startup.h"

#include "character/ListViewFaceParts.h"
#include "character/psd/PsdMemory.h"
#include "host/AliasObjectKinds.h"
#include "host/ToolMemory.h"

void CharacterStartup()
{
    SetAliasFacePartsFactory(&NewAliasFaceParts);
    // The pixel blocks pictures keep for the next picture.
    AddToolMemoryGiveBack(&psdmem::Trim);
}

void CharacterShutdown()
{
    RemoveToolMemoryGiveBack(&psdmem::Trim);
    psdmem::Trim();
    SetAliasFacePartsFactory(nullptr);
}
