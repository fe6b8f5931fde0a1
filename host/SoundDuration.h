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

// The play time the media reader reports, with its fraction of a second;
// 0 when the file does not exist or carries no duration.
double GetMediaDuration(const QString& FileName);
