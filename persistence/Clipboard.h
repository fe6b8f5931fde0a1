#pragma once
// Reading pictures and text from the system clipboard and putting text on it.
// Another program may hold the clipboard open for a moment, so the readers
// retry opening it (10 tries, 50 ms apart) and answer false when it stays
// busy, just as for a clipboard without the format asked for.
#include <QImage>
#include <QString>

#include <functional>
#include <stdexcept>

class QObject;

// Data in the "PNG" format that is not a valid PNG file.
class EInvalidPngData : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The clipboard could not be opened for writing.
class EClipboardException : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Tries to open the clipboard for Owner up to Tries times, sleeping PauseMs
// after each failed attempt (also after the last one).
bool OpenClipboardRetry(QObject* Owner, int Tries, int PauseMs);
// The pause between two tries (a sleep of PauseMs); tests set their own to
// count the pauses or to let the holder go at one. Returns the one before;
// an empty one puts the sleep back.
std::function<void(int PauseMs)> SetClipboardRetryPause(std::function<void(int PauseMs)> Pause);

// True when the clipboard held a bitmap; Bitmap then holds a copy of it of
// its own (the clipboard's picture is not shared with it).
bool GetClipboardBitmap(QImage& Bitmap);
// True when the clipboard held data in the "PNG" format and Png was decoded
// from it. Data that is not a PNG raises EInvalidPngData.
bool GetClipboardPng(QImage& Png);
// True when the clipboard held text; Text is empty otherwise. The text ends
// at its first zero character.
bool GetClipboardText(QString& Text);
// Puts Text on the clipboard as its only content; raises EClipboardException
// when the clipboard cannot be opened.
void SetClipboardText(const QString& Text);
