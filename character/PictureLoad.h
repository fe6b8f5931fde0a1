#pragma once
// A character's PSD file read into a picture, and why it could not be read in
// the user's words: what opening a character, drawing its row and dropping
// its file all tell alike.
#include <QString>

class TPSDImageAviUtl2;

// Reads Path into Picture. Empty when its layers were read; otherwise why
// not, naming the file: missing, or the words of UnreadableFileText (no PSD
// file, empty, cut short, damaged, a depth or colour mode this tool does not
// read, no regular file, ...), and Picture is emptied, so that whoever shows
// it shows nothing rather than the file before. The reader's own message
// goes to the debugger output. Read, when given and holding Path as read
// without fault (a drop's check of it), gives its bytes instead of a second
// read of the file, and is left empty.
QString LoadPictureFile(TPSDImageAviUtl2& Picture, const QString& Path, TPSDImageAviUtl2* Read = nullptr);
