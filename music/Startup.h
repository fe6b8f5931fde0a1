#pragma once
// Start-up and shut-down of the music module: the notes freed songs keep for
// the next song are given back when the last tool window closes and at the
// shut-down. Called after HostStartup; MusicShutdown runs before
// HostShutdown.
void MusicStartup();
void MusicShutdown();
