#include "dialogue/SerifAnalyzer.h"

#include "host/SoundDuration.h"
#include "persistence/TextAutoDetect.h"
#include "persistence/TextFile.h"
#include "persistence/TimeStampName.h"
#include "platform/DebugOutput.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <exception>
#include <limits>
#include <utility>

namespace {

const QString kTxt = QStringLiteral(".txt");
const QString kWav = QStringLiteral(".wav");

// The part of a path after its last "/".
QString NamePart(const QString& Path)
{
    return Path.mid(Path.lastIndexOf(u'/') + 1);
}

// The path without the extension of its name (the name's last "." on).
QString WithoutExtension(const QString& Path)
{
    const qsizetype slash = Path.lastIndexOf(u'/');
    const qsizetype dot = Path.lastIndexOf(u'.');
    return dot > slash ? Path.left(dot) : Path;
}

// The extension of the path's name in small letters, dot included.
QString ExtensionOf(const QString& Path)
{
    return Path.mid(WithoutExtension(Path).size()).toLower();
}

// A run of ASCII digits that fits an int, as its value; -1 otherwise.
int DigitsValue(const QString& Text)
{
    if (Text.isEmpty())
        return -1;
    qint64 value = 0;
    for (const QChar c : Text) {
        if (c < u'0' || c > u'9')
            return -1;
        value = value * 10 + (c.unicode() - u'0');
        if (value > std::numeric_limits<int>::max())
            return -1;
    }
    return int(value);
}

// The number after the last "-" of a base name, -1 when there is none.
int TrailingNumber(const QString& Name)
{
    const qsizetype dash = Name.lastIndexOf(u'-');
    return dash < 0 ? -1 : DigitsValue(Name.mid(dash + 1));
}

// Copies Source to Target without ever replacing a file there: the bytes go
// to a temporary file in the target's folder, which is then renamed into
// place (a rename that refuses an existing name). The copy counts only when
// it holds as many bytes as the source has now: a source that was still
// growing must not be deleted for a copy of its first part.
bool CopyWithoutReplacing(const QString& Source, const QString& Target)
{
    QTemporaryFile temp(QFileInfo(Target).absolutePath() + QStringLiteral("/.copy-XXXXXX"));
    if (!temp.open())
        return false;
    QFile in(Source);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = in.readAll();
    if (in.error() != QFileDevice::NoError)
        return false;
    if (temp.write(bytes) != bytes.size() || !temp.flush())
        return false;
    temp.close();
    if (QFileInfo(Source).size() != bytes.size() || QFileInfo(temp.fileName()).size() != bytes.size())
        return false;
    // The temporary file is kept by hand from here: once renamed it is the
    // copy, and only a failed rename leaves it to be removed.
    temp.setAutoRemove(false);
    if (temp.rename(Target))
        return true;
    QFile::remove(temp.fileName());
    return false;
}

// Sorts by Key with the exchange order of the tool: for each position, every
// later item whose key is smaller is swapped into it.
template <class List, class KeyOf>
void ExchangeSort(List& Items, KeyOf Key)
{
    for (int i = 0; i < Items.Count() - 1; ++i)
        for (int j = i + 1; j < Items.Count(); ++j)
            if (Key(Items.Items(j)) < Key(Items.Items(i)))
                Items.Exchange(i, j);
}

} // namespace

int TSerifAnalyzerFileList::IndexOfWav(const QString& FileName) const
{
    for (int i = 0; i < Count(); ++i)
        if (Items(i)->FWav == FileName)
            return i;
    return -1;
}

int TSerifAnalyzerFileList::IndexOfTxt(const QString& FileName) const
{
    for (int i = 0; i < Count(); ++i)
        if (Items(i)->FTxt == FileName)
            return i;
    return -1;
}

int TSerifAnalyzerFileList::IndexOfTxtWav(const QString& FileName) const
{
    const QString base = WithoutExtension(FileName);
    for (int i = 0; i < Count(); ++i) {
        const TSerifAnalyzerFileItem* pair = Items(i);
        if ((!pair->FTxt.isEmpty() && WithoutExtension(pair->FTxt) == base)
            || (!pair->FWav.isEmpty() && WithoutExtension(pair->FWav) == base))
            return i;
    }
    return -1;
}

QString SerifCopyName(const QString& Stamp, int Number, const QString& Ext)
{
    return Stamp + u'_' + QStringLiteral("%1").arg(Number, 3, 10, QLatin1Char('0')) + Ext;
}

bool SplitSerifSpeaker(const QString& Part, QString& Speaker, QString& Emotion)
{
    static const QString kOpen = QStringLiteral("（({[｛［");
    static const QString kClose = QStringLiteral("）)}]｝］");
    for (qsizetype i = 0; i < Part.size(); ++i) {
        const qsizetype kind = kOpen.indexOf(Part[i]);
        if (kind < 0)
            continue;
        const qsizetype close = Part.indexOf(kClose[kind], i + 1);
        if (close < 0)
            return false;
        Speaker = TrimControls(Part.left(i));
        Emotion = TrimControls(Part.mid(i + 1, close - i - 1));
        return true;
    }
    return false;
}

TSerifAnalyzer::TSerifAnalyzer(QObject* parent)
    : TPersistent(parent), FFileNames(std::make_unique<TSerifAnalyzerFileList>()),
      FColorCharas(std::make_unique<TSerifAnalyzerCharaList>())
{
}

TSerifAnalyzer::~TSerifAnalyzer() = default;

bool TSerifAnalyzer::CopyPair(TSerifAnalyzerFileItem* Pair, const QString& Stamp, int Number)
{
    const QString txt = SerifCopyName(Stamp, Number, kTxt);
    const QString wav = SerifCopyName(Stamp, Number, kWav);
    if (!CopyWithoutReplacing(Pair->FTxt, FSendFolder + txt))
        return false;
    if (!CopyWithoutReplacing(Pair->FWav, FSendFolder + wav)) {
        QFile::remove(FSendFolder + txt);
        return false;
    }
    Pair->FTextOrg = Pair->FTxt;
    Pair->FWavOrg = Pair->FWav;
    Pair->FTxt = txt;
    Pair->FWav = wav;
    return true;
}

void TSerifAnalyzer::ReadLine(TSerifSceneMsgItem* Line, const TSerifAnalyzerFileItem* Pair) const
{
    QString text;
    try {
        text = LoadTextFileAutoDetect(FSendFolder + Pair->FTxt);
    } catch (const std::exception&) {
        // An unreadable text gives empty words; the file name may still name
        // the speaker.
    }
    text = DropFinalLineBreak(text);

    // Speaker form: "speaker（emotion）＞words".
    const qsizetype mark = text.indexOf(QChar(kSerifSpeakerMark));
    if (mark >= 0) {
        const QString part = text.left(mark);
        QString speaker;
        QString emotion;
        if (!SplitSerifSpeaker(part, speaker, emotion)) {
            speaker = TrimControls(part);
            emotion.clear();
        }
        Line->FChara = speaker;
        Line->FEmotion = emotion;
        Line->FVoice = DropFinalLineBreak(text.mid(mark + 1));
        return;
    }

    // File-name form: "N_speaker（emotion）_rest".
    QString name = NamePart(Pair->FTextOrg);
    name = WithoutExtension(name);
    const qsizetype first = name.indexOf(u'_');
    if (first < 0)
        return;
    const int number = DigitsValue(name.left(first));
    const qsizetype second = name.indexOf(u'_', first + 1);
    if (number < 0 || second < 0)
        return;
    const QString middle = name.mid(first + 1, second - first - 1);
    QString speaker;
    QString emotion;
    const qsizetype open = middle.indexOf(u'（');
    const qsizetype close = open < 0 ? -1 : middle.indexOf(u'）', open + 1);
    if (close >= 0) {
        speaker = TrimControls(middle.left(open));
        emotion = TrimControls(middle.mid(open + 1, close - open - 1));
    } else {
        speaker = TrimControls(middle);
    }
    if (speaker.isEmpty())
        return;
    Line->FIndex = number;
    Line->FChara = speaker;
    Line->FEmotion = emotion;
    Line->FVoice = text;
}

bool TSerifAnalyzer::Execute(TSerifSceneMsgList* Msgs, TSerifCharaList* Charas, const QString& SendFolder,
                             QStringList& FileNames, const TSerifConfigItem* Config, int& ErrLine)
{
    // Only text and voice files take part; the rest is dropped from the list
    // and never touched.
    QStringList taking;
    for (const QString& path : std::as_const(FileNames)) {
        const QString ext = ExtensionOf(path);
        if (ext == kTxt || ext == kWav)
            taking.append(path);
    }
    const auto answer = [&](const QStringList& Left) {
        FileNames = Left;
        ErrLine = Left.isEmpty() ? -1 : int(Left.size());
    };
    if (SendFolder.isEmpty()) {
        answer(taking);
        return false;
    }

    FSendFolder = SendFolder.endsWith(u'/') ? SendFolder : SendFolder + u'/';
    FFileNames->Clear();
    Msgs->Clear();

    // Pairing by the full path without extension.
    for (const QString& path : std::as_const(taking)) {
        int index = FFileNames->IndexOfTxtWav(path);
        TSerifAnalyzerFileItem* pair = index >= 0 ? FFileNames->Items(index) : FFileNames->AddNew();
        (ExtensionOf(path) == kTxt ? pair->FTxt : pair->FWav) = path;
    }
    // A pair still missing a partner waits in the folder for it.
    QStringList left;
    for (int i = FFileNames->Count() - 1; i >= 0; --i) {
        TSerifAnalyzerFileItem* pair = FFileNames->Items(i);
        pair->FFileName = WithoutExtension(NamePart(pair->FTxt));
        if (!pair->Enabled())
            FFileNames->Delete(i);
    }
    // In the order they changed, each once.
    for (const QString& path : std::as_const(taking))
        if (FFileNames->IndexOfTxt(path) < 0 && FFileNames->IndexOfWav(path) < 0 && !left.contains(path))
            left.append(path);
    if (FFileNames->Count() == 0) {
        answer(left);
        return false;
    }

    // Names ending in "-N" are taken in the order of N.
    bool numbered = true;
    for (const TSerifAnalyzerFileItem* pair : *FFileNames)
        numbered = numbered && TrailingNumber(pair->FileName()) >= 0;
    if (numbered)
        ExchangeSort(*FFileNames, [](const TSerifAnalyzerFileItem* p) { return TrailingNumber(p->FileName()); });

    // Copies into the project, under one stamp that names no file there yet.
    if (!QDir().mkpath(FSendFolder)) {
        platform::OutputDebugString(QStringLiteral("Cannot create the project folder \"%1\"").arg(FSendFolder));
        FFileNames->Clear();
        answer(taking); // every pair waits in its folder for the next try
        return false;
    }
    const int count = FFileNames->Count();
    const QString stamp =
        NextFreeTimeStampName(Now(), QStringLiteral("yyyyMMdd_HHmmss_zzz"), [&](const QString& Stamp) {
            for (int i = 0; i < count; ++i)
                for (const QString& ext : {kTxt, kWav})
                    if (QFileInfo::exists(FSendFolder + SerifCopyName(Stamp, i, ext)))
                        return true;
            return false;
        });
    QList<TSerifAnalyzerFileItem*> copied;
    QStringList refused;
    for (int i = 0; i < count; ++i) {
        TSerifAnalyzerFileItem* pair = FFileNames->Items(i);
        if (CopyPair(pair, stamp, i)) {
            copied.append(pair);
        } else {
            platform::OutputDebugString(
                QStringLiteral("Cannot copy \"%1\" and \"%2\" into the project").arg(pair->FTxt, pair->FWav));
            // The pair waits in its folder to be offered again.
            refused << pair->FTxt << pair->FWav;
        }
    }

    for (const TSerifAnalyzerFileItem* pair : std::as_const(copied)) {
        TSerifSceneMsgItem* line = Msgs->AddNew();
        line->FFileNameWave = pair->FWav;
        line->FFileNameText = pair->FTxt;
        ReadLine(line, pair);
    }

    if (Msgs->Count() >= 2) {
        bool indexed = false;
        for (const TSerifSceneMsgItem* line : *Msgs)
            indexed = indexed || line->FIndex != 0;
        if (indexed)
            ExchangeSort(*Msgs, [](const TSerifSceneMsgItem* l) { return l->FIndex; });
    }

    for (TSerifSceneMsgItem* line : *Msgs) {
        const QString wav = FSendFolder + line->FFileNameWave;
        line->FWaveLength = GetWaveDuration(wav);
        // A form the WAV reader does not measure (such as float samples).
        if (line->FWaveLength == 0 && QFileInfo(wav).size() > 0)
            line->FWaveLength = GetMediaDuration(wav);
    }

    Msgs->SetLinePosition(Config->FEnterPos);

    for (const TSerifSceneMsgItem* line : *Msgs) {
        if (Charas->indexOfKeyword(line->FChara) >= 0)
            continue;
        TSerifCharaItem* chara = Charas->AddChara(line->FChara);
        chara->FEmotion = line->FEmotion;
        chara->FColorBack = FColorCharas->GetCharaColor(line->FChara);
    }

    // A source goes only when its copy holds as many bytes as it does.
    for (const TSerifAnalyzerFileItem* pair : std::as_const(copied))
        for (const auto& [source, copy] : {std::pair{pair->FTextOrg, pair->FTxt}, std::pair{pair->FWavOrg, pair->FWav}}) {
            if (!QFileInfo::exists(source))
                continue;
            if (QFileInfo(source).size() != QFileInfo(FSendFolder + copy).size())
                platform::OutputDebugString(QStringLiteral("Kept \"%1\": it differs from its copy").arg(source));
            else if (!QFile::remove(source))
                platform::OutputDebugString(QStringLiteral("Cannot delete \"%1\"").arg(source));
        }

    // What waits, in the order it changed.
    QStringList waiting;
    for (const QString& path : std::as_const(taking))
        if ((left.contains(path) || refused.contains(path)) && !waiting.contains(path))
            waiting.append(path);
    answer(waiting);
    return Msgs->Count() > 0;
}
