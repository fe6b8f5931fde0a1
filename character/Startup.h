#pragma once
// Start-up and shut-down of the character module: the face objects of the
// alias output get their face parts lists from this module. Called after
// HostStartup; CharacterShutdown runs before HostShutdown.
void CharacterStartup();
void CharacterShutdown();
