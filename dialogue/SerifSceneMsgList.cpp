/*
 * Splits a line's text into speaker and words, rewraps the words, and deletes a line's files. The
 * list-level SetLinePosition applies the same rewrap to every line of a scene.
 */
#include "dialogue/SerifSceneMsgList.h"

#include "persistence/ProjectManager.h"

#include <QFile>

namespace {

const QString kCrLf = QStringLiteral("\r\n");

} // namespace

QString DropFinalLineBreak(const QString& S)
{
    // For example, "ab\r\n" gives "ab", while "ab\n" is returned unchanged.
    if (S.size() >= 2 && S.endsWith(kCrLf))
        return S.left(S.size() - 2);
    return S;
}

void TSerifSceneMsgItem::SetText(const QString& Value)
{
    FText = Value;
    // Only the first mark splits the text: "A＞B＞C" gives Chara "A" and Voice "B＞C".
    const qsizetype p = Value.indexOf(QChar(kSerifSpeakerMark));
    if (p >= 0) {
        FChara = Value.left(p);
        FVoice = DropFinalLineBreak(Value.mid(p + 1));
    } else {
        FVoice = DropFinalLineBreak(Value);
    }
}

void TSerifSceneMsgItem::SetLinePosition(int LineIndex)
{
    if (FVoice.isEmpty())
        return;
    // One pass from the front: a CR directly followed by LF goes with it; a
    // lone CR or LF stays.
    QString text;
    text.reserve(FVoice.size());
    const qsizetype n = FVoice.size();
    for (qsizetype i = 0; i < n; ++i) {
        // For example, "ab\r\ncd" becomes "abcd", and LineIndex 2 then gives "ab\r\ncd".
        if (FVoice[i] == u'\r' && i + 1 < n && FVoice[i + 1] == u'\n')
            ++i;
        else
            text += FVoice[i];
    }
    if (LineIndex > 0) {
        const qsizetype at = qMin<qsizetype>(LineIndex, text.size());
        text.insert(at, kCrLf);
        // When LineIndex reaches the end, the break lands last and is chopped again, so the text
        // gets no break.
        if (text.endsWith(kCrLf))
            text.chop(2);
    }
    FVoice = text;
}

void TSerifSceneMsgItem::DeleteItemFile(const QString& ProjectFolder, const QSet<QString>& Keep) const
{
    if (ProjectFolder.isEmpty())
        return;
    for (const QString& name : {FFileNameWave, FFileNameText}) {
        // Skips any name that is not a plain file name or that another line still uses.
        if (!IsPlainFolderName(name) || Keep.contains(name))
            continue;
        const QString path = ProjectFolder + name;
        if (QFile::exists(path))
            QFile::remove(path);
    }
}

void TSerifSceneMsgList::SetLinePosition(int LineIndex)
{
    for (TSerifSceneMsgItem* line : *this)
        line->SetLinePosition(LineIndex);
}
