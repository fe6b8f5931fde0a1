#include "character/Startup.h"

#include "character/ListViewFaceParts.h"
#include "host/AliasObjectKinds.h"

void CharacterStartup()
{
    SetAliasFacePartsFactory(&NewAliasFaceParts);
}

void CharacterShutdown()
{
    SetAliasFacePartsFactory(nullptr);
}
