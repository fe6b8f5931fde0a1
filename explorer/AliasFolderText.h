#pragma once
// The writer of copied objects into the data folder's "Alias" folder, apart
// from the explorer window so that a copy command needs no window.
#include <QString>

// Writes Text as a new ".object" file in the data folder's "Alias" folder,
// named from the local time ("yyyyMMddhhmmsszzz"): UTF-8 without byte-order
// mark, each line followed by CR LF (an empty text gives an empty file).
// Raises EFCreateError naming the path when the file cannot be written.
void SaveObjectTextToAliasFolder(const QString& Text);
