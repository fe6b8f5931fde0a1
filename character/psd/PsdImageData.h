#pragma once
// The image data section that ends a PSD file: the merged picture, which the
// reader never decodes. Its layout tells a file cut short from one whose
// bytes are wrong where a length of a section before it passes the file's
// end: a file cut there has lost it.
#include "character/psd/FileStreamBuf.h"
#include "character/psd/PsdHeader.h"

// Whether the bytes of Stream end with the whole merged picture of Header in
// PackBits rows: the compression word 1, a byte count for every row of every
// channel, then rows of exactly those counts up to the last byte. A file
// that does is whole however far a length before it reaches. A merged
// picture stored raw tells nothing (any bytes can be raw rows).
bool PsdEndsWithImageData(const TFileStreamBuf& Stream, const TPsdFileHeader& Header);
