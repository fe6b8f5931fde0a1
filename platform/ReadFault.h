#pragma once
// What is wrong with a file a reader of outside bytes (a picture, a song)
// could not read. The readers raise it with their fixed English message,
// which goes to the debugger output; the user is told the fault in words of
// the one place that words it (UnreadableFileText,
// persistence/ReadFaultText.h), naming the file.
#include <QtGlobal>

#include <stdexcept>
#include <string>

enum class TReadFault {
    // Bytes that make no sense where they stand.
    Damaged,
    // The bytes end before what they announce (a file cut short).
    CutShort,
    // No bytes at all.
    Empty,
    // No standard MIDI file: its header is missing.
    NotSmf,
    // No PSD picture: its signature is missing.
    NotPsd,
    // No UST song: not one of its sections.
    NotUst,
    // No XML song at all (an older binary ".vsq", any other bytes).
    NotXmlSong,
    // A version of the format this tool does not read (Value: the version
    // the file gives, -1 when it gives none as a number).
    UnsupportedVersion,
    // A picture whose bits per channel this tool does not read (Value).
    UnsupportedDepth,
    // A picture of a colour mode this tool does not read (Value: its number).
    UnsupportedColourMode,
    // A picture wider or taller than this tool reads (Value x Value2).
    UnsupportedSize,
    // Refused before the bytes were read; the message is the user's own, in
    // Japanese, and names the file.
    Refused,
};

class EReadFault : public std::runtime_error
{
public:
    EReadFault(TReadFault AFault, const std::string& Message, qint64 AValue = 0, qint64 AValue2 = 0)
        : std::runtime_error(Message), FFault(AFault), FValue(AValue), FValue2(AValue2)
    {
    }
    TReadFault Fault() const { return FFault; }
    qint64 Value() const { return FValue; }
    qint64 Value2() const { return FValue2; }

private:
    TReadFault FFault;
    qint64 FValue;
    qint64 FValue2;
};
