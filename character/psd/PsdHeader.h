#pragma once
// The file header and the colour-mode data section.
#include "character/psd/FileStreamBuf.h"

#include <QByteArray>

struct TPsdFileHeader
{
    quint16 Version = 0;
    quint16 Channels = 0;
    quint32 Height = 0;
    quint32 Width = 0;
    quint16 Depth = 0;
    quint16 ColorMode = 0;
};

// The largest width and height of a picture the reader accepts.
constexpr quint32 PsdMaxPictureSide = 30000;

// Reads the signature and, when it is "8BPS", the header fields (false
// otherwise: not a PSD file). An empty file, or the start of the signature
// alone, raises EPsdFileError (empty, cut short). Pictures other than
// version 1, 8 or 16 bits, RGB and 1 to PsdMaxPictureSide on each side raise
// it too: as a version, depth or colour mode of the format this reader does
// not read, or as damage where the format has no such value.
bool ReadPsdHeader(TFileStreamBuf& Stream, TPsdFileHeader& Header);

// Skips the colour-mode data (a length and that many bytes).
void SkipPsdColorModeData(TFileStreamBuf& Stream);
