#pragma once
// How long a sound file plays, in seconds. WAV files are measured from their
// own chunks; any other sound asks the platform's media reader. None of the
// routines throws; whatever cannot be measured counts 0.
#include <QString>

// 0 when the file does not exist; ".wav" (in any case) goes to
// GetWaveDuration, every other extension to GetMediaDuration.
double GetSoundDuration(const QString& FileName);

// The play time of a PCM WAV file: the sample-frame count of its "data"
// chunk over its sample rate. 0 for a missing or unreadable file, a file
// that is not RIFF/WAVE, and any format other than integer PCM.
double GetWaveDuration(const QString& FileName);

// How far a WAV file's own sizes tell that it is whole: Incomplete when a
// size reaches past the file's end, its "data" chunk has not begun, or it
// cannot be read (missing, not a regular file, shorter than its 12-byte RIFF
// header); Placeholder when its RIFF or "data" size is a placeholder (0, or
// 2 GB and more: what a writer puts there while it does not know the size
// yet), which tells nothing; Whole otherwise, and for a file that is not
// RIFF/WAVE. Only regular files are opened, without waiting.
enum class TWaveWholeness { Incomplete, Placeholder, Whole };
TWaveWholeness GetWaveWholeness(const QString& FileName);

// Whether a WAV file is whole, as far as its own sizes tell: its RIFF size
// and its "data" chunk's size reach no further than the file's end, and its
// "data" chunk has begun. A size that is a placeholder (0, or 2 GB and more:
// what a writer puts there while it does not know the size yet) tells
// nothing and counts as agreeing, and so does a file that is not RIFF/WAVE.
// False for a missing or unreadable file and for one shorter than its
// 12-byte RIFF header. The caller judges whether the file still changes.
bool IsWaveComplete(const QString& FileName);

// The play time the media reader reports, with its fraction of a second;
// 0 when the file does not exist or carries no duration.
double GetMediaDuration(const QString& FileName);
