#pragma once
// What both character tool windows do when a character opens: its PSD file
// into the window's shared picture and its costume, face and element files
// into the window's lists.
#include <QString>

class TCharaFaceList;
class TCharaItem;
class TCharaPSDList;
class TPSDElementList;
class TPSDImageAviUtl2;

struct TCharaWindowModels
{
    TPSDImageAviUtl2* Picture;
    TCharaPSDList* CharaPSDs;
    TCharaFaceList* Faces;
    TPSDElementList* Elements;
};

// Loads Chara into Models and answers an empty text. When its PSD file is
// missing or cannot be read, the picture and the three lists are emptied
// instead, the lists without a file name, so that nothing saved afterwards
// can reach the character's files; the answer then tells the user why.
// Per-character files that cannot be read or written are reported to the
// debugger output; the character still opens with what was read.
QString LoadCharaModels(const TCharaItem& Chara, const TCharaWindowModels& Models);
