#pragma once
// The tool windows with something open in them, for the checks that look at
// the pages a user sees only then: a character with a costume and a face in
// their editors, a dialogue project with lines, a song. The same small files
// serve the program and the plug-in.
#include "character/CharaList.h"
#include "character/FormChara.h"
#include "character/FormCharaFace.h"
#include "character/FrameListViewCharaPSD.h"
#include "character/FrameListViewFace.h"
#include "dialogue/FormSerif.h"
#include "dialogue/FrameSerifProject.h"
#include "dialogue/FrameSerifScene.h"
#include "dialogue/SerifSceneMsgList.h"
#include "music/FormMusic.h"
#include "support/PsdBuilder.h"
#include "support/SmfBuilder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QString>
#include <QWidget>

#include <functional>
#include <vector>

namespace opened {

inline bool WriteBytes(const QString& Path, const QByteArray& Bytes)
{
    QDir().mkpath(QFileInfo(Path).path());
    QFile file(Path);
    return file.open(QIODevice::WriteOnly) && file.write(Bytes) == Bytes.size();
}

// A character small enough to open at once, with the two layer groups whose
// states the blink and lip pages list ("*" marks a state).
inline QByteArray CharacterPsd()
{
    auto layer = [](QColor Colour, const char* Name) {
        QImage image(8, 8, QImage::Format_ARGB32);
        image.fill(Colour);
        return psd::ImageLayer(image, 0, 0, psd::Raw, 8, Name);
    };
    psd::Builder b;
    b.Width = 8;
    b.Height = 8;
    b.Layers << layer(Qt::blue, "body");
    b.Layers << psd::Group(QStringLiteral("eyes"), {layer(Qt::black, "*closed"), layer(Qt::white, "*open")});
    b.Layers << psd::Group(QStringLiteral("mouth"), {layer(Qt::red, "*a"), layer(Qt::darkRed, "*n")});
    return b.Build();
}

// Each step is given the tool's window and answers what it opened there, for
// the problems' names; an empty answer means it could not open it.
struct TOpenedTool
{
    const char* Name;       // the editor window's button caption
    const char* ProgramArg; // the program's argument for that tool
    std::function<QString(QWidget* Window, const QString& Folder)> Open;
};

// The character window opens the first listed character itself; the dropped
// file lists it.
inline QString OpenACostume(QWidget* Window, const QString& Folder)
{
    auto* chara = qobject_cast<TFormChara*>(Window);
    const QString psd = Folder + QStringLiteral("/Characters/figure.psd");
    if (!chara || !WriteBytes(psd, CharacterPsd()))
        return {};
    chara->DropReceived(nullptr, chara, {psd});
    TFrameListViewCharaPSD* costumes = chara->FramePSD();
    costumes->tsAdd->click();
    costumes->ViewChange(true);
    return costumes->PanelEdit->isVisible() ? QStringLiteral("costume open") : QString();
}

inline QString OpenAFace(QWidget* Window, const QString& Folder)
{
    auto* face = qobject_cast<TFormCharaFace*>(Window);
    const QString psd = Folder + QStringLiteral("/Characters/figure.psd");
    if (!face || !WriteBytes(psd, CharacterPsd()))
        return {};
    // Listed and opened as a click in the character list does.
    TCharaItem* chara = face->Charas()->AddNew();
    chara->SetFileName(psd);
    face->FrameList()->ShowList(face->Charas());
    face->OpenChara(nullptr, chara);
    TFrameListViewFace* faces = face->FrameFace();
    faces->tsAdd->click();
    faces->ViewChange(true);
    return faces->PanelEdit->isVisible() ? QStringLiteral("face open") : QString();
}

inline QString OpenAProjectWithLines(QWidget* Window, const QString&)
{
    auto* serif = qobject_cast<TFormSerif*>(Window);
    if (!serif)
        return {};
    serif->FrameProject()->ListBox()->ItemAdd();
    serif->ProjectOpen(nullptr, 0);
    TSerifSceneMsgList lines;
    TSerifSceneMsgListEx added;
    const std::pair<const char*, const char*> script[] = {
        {"春野", "おはようございます！"},
        {"夏川", "今日は午後から雨が降るそうなので、出かける前に傘を忘れずに持っていってくださいね。"}};
    for (const auto& [speaker, words] : script) {
        TSerifSceneMsgItem* line = lines.AddNew();
        line->FChara = QString::fromUtf8(speaker);
        line->FVoice = QString::fromUtf8(words);
        added.Add(line);
    }
    if (!serif->FrameScene()->AddsMsg(&added))
        return {};
    serif->tbSerif->click();
    return QStringLiteral("project with lines");
}

inline QString OpenASong(QWidget* Window, const QString& Folder)
{
    auto* music = qobject_cast<TFormMusic*>(Window);
    const QString song = Folder + QStringLiteral("/Songs/song.mid");
    if (!music || !WriteBytes(song, smf::Song(2, 8, 1)))
        return {};
    music->MusicFilesDropped(nullptr, music, {song});
    music->OpenMusicProject(nullptr, 0);
    return QStringLiteral("song open");
}

inline const std::vector<TOpenedTool>& OpenedTools()
{
    static const std::vector<TOpenedTool> tools = {
        {"立ち絵", "psd", OpenACostume},
        {"表情", "face", OpenAFace},
        {"セリフ", "serif", OpenAProjectWithLines},
        {"音楽", "music", OpenASong},
    };
    return tools;
}

} // namespace opened
