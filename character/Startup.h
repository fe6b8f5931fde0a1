#pragma once
// Start-up and shut-down of the character module: the face objects of the
// alias output get their face parts lists from this module, and the pixel
// blocks pictures keep are given back when the last tool window closes and
// at the shut-down. Called after
// HostStartup; CharacterShutdown runs before HostShutdown.
void CharacterStartup();
void CharacterShutdown();
