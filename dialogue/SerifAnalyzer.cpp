#include "dialogue/SerifAnalyzer.h"

#include "host/SoundDuration.h"
#include "persistence/AppFolder.h"
#include "persistence/RegularFileRead.h"
#include "persistence/TextAutoDetect.h"
#include "persistence/TextFile.h"
#include "persistence/TimeStampName.h"
#include "persistence/WriteFailure.h"
#include "platform/DebugOutput.h"
#include "platform/RegularFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <QScopeGuard>

#include <cerrno>
#include <cstring>
#include <exception>
#include <limits>
#include <utility>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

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

constexpr qint64 kCopyBlock = kSerifCopyBlock;

// The prefix of a copy that is on the disk but not yet listed by a saved
// scene. It is renamed to its own name once the scene that lists it is
// saved, so that a copy left by a program that was ended in between is
// known as such when the project is opened next.
const QString kPendingPrefix = QStringLiteral(".taking-");
// The prefix of the temporary file a copy is written to.
const QString kCopyTempPrefix = QStringLiteral(".copy-");

// Puts the copy Temp in Target's place without ever replacing a file there
// (a rename that refuses an existing name); a copy that cannot take the name
// is removed.
bool PlaceCopy(const QString& Temp, const QString& Target, QString& Reason)
{
    QFile copy(Temp);
    errno = 0;
    if (copy.rename(Target))
        return true;
    // The rename refuses a name that is taken, without a system error.
    Reason = errno != 0 && errno != EEXIST ? WriteFailureReason(errno)
                                           : QStringLiteral("同じ名前のファイルがあるため置けませんでした");
    QFile::remove(Temp);
    return false;
}

// Copies Source to Target without ever replacing a file there: the copy is
// made by CopySerifFileToTemp in the target's folder, then renamed into
// place. On failure nothing of the copy is left and Reason says why.
bool CopyWithoutReplacing(const QString& Source, const QString& Target, QString& Reason)
{
    const QString temp = CopySerifFileToTemp(Source, QFileInfo(Target).absolutePath(), Reason);
    return !temp.isEmpty() && PlaceCopy(temp, Target, Reason);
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

QString SerifCopyReadFailure(int SystemError)
{
    switch (SystemError) {
    case EISDIR: // a folder, a pipe or a device, which is never opened
    case ELOOP: return QStringLiteral("通常のファイルではありません");
    default: return ReadFailureReason(SystemError);
    }
}

QString SerifCopyChangedReason()
{
    return QStringLiteral("コピーの間にファイルが変わりました");
}

QString SerifCopyCancelledReason()
{
    return QStringLiteral("コピーを取り消しました");
}

QString CopySerifFileToTemp(const QString& Source, const QString& Folder, QString& Reason,
                            const std::function<bool()>& GoOn)
{
    const int in = platform::OpenRegularFileForReading(Source);
    if (in < 0) {
        Reason = SerifCopyReadFailure(errno);
        return QString();
    }
    const auto closeIn = qScopeGuard([in] { ::close(in); });
    QTemporaryFile temp(Folder + u'/' + kCopyTempPrefix + QStringLiteral("XXXXXX"));
    errno = 0;
    if (!temp.open()) {
        Reason = WriteFailureReason(errno != 0 ? errno : EIO);
        return QString();
    }
    std::vector<char> block(kCopyBlock);
    qint64 copied = 0;
    for (;;) {
        if (GoOn && !GoOn()) {
            Reason = SerifCopyCancelledReason();
            return QString();
        }
        const ssize_t got = ::read(in, block.data(), block.size());
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            Reason = SerifCopyReadFailure(errno);
            return QString();
        }
        if (got == 0)
            break;
        errno = 0;
        if (temp.write(block.data(), got) != got) {
            Reason = WriteFailureReason(errno != 0 ? errno : EIO);
            return QString();
        }
        copied += got;
    }
    errno = 0;
    if (!temp.flush() || ::fsync(temp.handle()) != 0) {
        Reason = WriteFailureReason(errno != 0 ? errno : EIO);
        return QString();
    }
    struct stat now{};
    if (::fstat(in, &now) != 0 || now.st_size != copied || QFileInfo(temp.fileName()).size() != copied) {
        Reason = SerifCopyChangedReason();
        return QString();
    }
    temp.close();
    // Kept from here: the caller renames it into place or removes it.
    temp.setAutoRemove(false);
    return temp.fileName();
}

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

QStringList SerifPairFiles(const QStringList& Files)
{
    QSet<QString> texts;
    QSet<QString> voices;
    for (const QString& path : Files) {
        const QString ext = ExtensionOf(path);
        if (ext == kTxt)
            texts.insert(WithoutExtension(path));
        else if (ext == kWav)
            voices.insert(WithoutExtension(path));
    }
    QStringList paired;
    for (const QString& path : Files) {
        const QString ext = ExtensionOf(path);
        const QString base = WithoutExtension(path);
        if ((ext == kTxt && voices.contains(base)) || (ext == kWav && texts.contains(base)))
            paired.append(path);
    }
    return paired;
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

bool TSerifAnalyzer::CopyPair(TSerifAnalyzerFileItem* Pair, const QString& Stamp, int Number, QString& Reason)
{
    // A file that a program still holds open for writing is not done yet.
    for (const QString& source : {Pair->FTxt, Pair->FWav})
        if (platform::HeldOpenForWriting(source)) {
            Reason = QStringLiteral("まだ書き込み中です");
            return false;
        }
    const QString txt = SerifCopyName(Stamp, Number, kTxt);
    const QString wav = SerifCopyName(Stamp, Number, kWav);
    // A copy made beforehand (on a worker) only takes its pending name.
    const auto copy = [&](const QString& Source, const QString& Target) {
        QString ready;
        if (Prepared && Prepared(Source, ready, Reason))
            return !ready.isEmpty() && PlaceCopy(ready, Target, Reason);
        return CopyWithoutReplacing(Source, Target, Reason);
    };
    if (!copy(Pair->FTxt, FSendFolder + kPendingPrefix + txt))
        return false;
    if (!copy(Pair->FWav, FSendFolder + kPendingPrefix + wav)) {
        QFile::remove(FSendFolder + kPendingPrefix + txt);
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
        text = LoadTextFileAutoDetect(FSendFolder + kPendingPrefix + Pair->FTxt);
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

    // Copies of a batch that was neither committed nor rolled back are not
    // listed by any saved scene.
    Rollback();
    FSendFolder = SendFolder.endsWith(u'/') ? SendFolder : SendFolder + u'/';
    FFileNames->Clear();
    FFailures.clear();
    Msgs->Clear();

    // The files of whole pairs, by the full path without extension; a file
    // still missing its partner waits in the folder for it.
    for (const QString& path : SerifPairFiles(taking)) {
        int index = FFileNames->IndexOfTxtWav(path);
        TSerifAnalyzerFileItem* pair = index >= 0 ? FFileNames->Items(index) : FFileNames->AddNew();
        (ExtensionOf(path) == kTxt ? pair->FTxt : pair->FWav) = path;
        pair->FFileName = WithoutExtension(NamePart(pair->FTxt));
    }
    QStringList left;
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
    if (!MakeFolderPath(FSendFolder)) {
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
                    for (const QString& prefix : {QString(), kPendingPrefix})
                        if (QFileInfo::exists(FSendFolder + prefix + SerifCopyName(Stamp, i, ext)))
                            return true;
            return false;
        });
    QList<TSerifAnalyzerFileItem*> copied;
    QStringList refused;
    for (int i = 0; i < count; ++i) {
        TSerifAnalyzerFileItem* pair = FFileNames->Items(i);
        QString reason;
        bool ok = false;
        try {
            ok = CopyPair(pair, stamp, i, reason);
        } catch (const std::exception& e) {
            platform::OutputDebugString(QStringLiteral("copy of \"%1\": %2").arg(pair->FWav, QString::fromLocal8Bit(e.what())));
            reason = QStringLiteral("思わぬエラーでコピーできませんでした");
            for (const QString& ext : {kTxt, kWav})
                QFile::remove(FSendFolder + kPendingPrefix + SerifCopyName(stamp, i, ext));
        }
        if (ok) {
            copied.append(pair);
        } else {
            platform::OutputDebugString(QStringLiteral("Cannot copy \"%1\" and \"%2\" into the project: %3")
                                            .arg(pair->FTxt, pair->FWav, reason));
            FFailures.append(QStringLiteral("%1: %2").arg(NamePart(pair->FWav), reason));
            // The pair waits in its folder to be offered again.
            refused << pair->FTxt << pair->FWav;
        }
    }
    // The copies' names are on the disk before a scene names them.
    if (!copied.isEmpty())
        platform::SyncToDisk(FSendFolder);
    FCopied = copied;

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
        const QString wav = FSendFolder + kPendingPrefix + line->FFileNameWave;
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

    // What waits, in the order it changed.
    QStringList waiting;
    for (const QString& path : std::as_const(taking))
        if ((left.contains(path) || refused.contains(path)) && !waiting.contains(path))
            waiting.append(path);
    answer(waiting);
    return Msgs->Count() > 0;
}

void TSerifAnalyzer::Commit()
{
    const QList<TSerifAnalyzerFileItem*> copied = std::exchange(FCopied, {});
    if (copied.isEmpty())
        return;
    // The sources go first, the text before the voice: until its copies
    // take their own names, a pair that was ended half-way is known by its
    // pending copies, and what is left of its sources by the voice file.
    for (const TSerifAnalyzerFileItem* pair : copied)
        for (const auto& [source, copy] : {std::pair{pair->FTextOrg, pair->FTxt}, std::pair{pair->FWavOrg, pair->FWav}}) {
            if (!QFileInfo::exists(source))
                continue;
            if (QFileInfo(source).size() != QFileInfo(FSendFolder + kPendingPrefix + copy).size())
                platform::OutputDebugString(QStringLiteral("Kept \"%1\": it differs from its copy").arg(source));
            else if (!QFile::remove(source))
                platform::OutputDebugString(QStringLiteral("Cannot delete \"%1\"").arg(source));
        }
    for (const TSerifAnalyzerFileItem* pair : copied)
        for (const QString& copy : {pair->FTxt, pair->FWav})
            if (!QFile::rename(FSendFolder + kPendingPrefix + copy, FSendFolder + copy))
                platform::OutputDebugString(QStringLiteral("Cannot put \"%1\" in place").arg(copy));
    platform::SyncToDisk(FSendFolder);
}

QStringList TSerifAnalyzer::Rollback()
{
    QStringList sources;
    const QList<TSerifAnalyzerFileItem*> copied = std::exchange(FCopied, {});
    for (const TSerifAnalyzerFileItem* pair : copied) {
        for (const QString& copy : {pair->FTxt, pair->FWav})
            QFile::remove(FSendFolder + kPendingPrefix + copy);
        sources << pair->FTextOrg << pair->FWavOrg;
    }
    return sources;
}

namespace {

// The bytes of a regular file, at most Limit of them; null when it cannot
// be read or is larger.
QByteArray SmallFileBytes(const QString& Path, qint64 Limit)
{
    const int fd = platform::OpenRegularFileForReading(Path);
    if (fd < 0)
        return {};
    const auto closeFd = qScopeGuard([fd] { ::close(fd); });
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly) || file.size() > Limit)
        return {};
    return file.readAll();
}

// Whether two regular files hold the same bytes, compared block by block.
bool SameBytes(const QString& A, const QString& B)
{
    const int a = platform::OpenRegularFileForReading(A);
    const int b = platform::OpenRegularFileForReading(B);
    const auto closeBoth = qScopeGuard([a, b] {
        if (a >= 0)
            ::close(a);
        if (b >= 0)
            ::close(b);
    });
    struct stat sa{}, sb{};
    if (a < 0 || b < 0 || ::fstat(a, &sa) != 0 || ::fstat(b, &sb) != 0 || sa.st_size != sb.st_size)
        return false;
    std::vector<char> ba(kCopyBlock), bb(kCopyBlock);
    for (;;) {
        const ssize_t na = ::read(a, ba.data(), ba.size());
        if (na < 0)
            return false;
        if (na == 0)
            return true;
        qint64 got = 0;
        while (got < na) {
            const ssize_t nb = ::read(b, bb.data() + got, size_t(na - got));
            if (nb <= 0)
                return false;
            got += nb;
        }
        if (std::memcmp(ba.data(), bb.data(), size_t(na)) != 0)
            return false;
    }
}

// Deletes the sources of a taken pair whose copies Wav and Txt are: the
// voice file of the same bytes in one of Folders and, when it is still
// there, the text of the same base name and bytes beside it.
void DeleteTakenSources(const QString& Wav, const QString& Txt, const QStringList& Folders)
{
    const qint64 size = QFileInfo(Wav).size();
    const QByteArray text = SmallFileBytes(Txt, 1 << 20);
    for (const QString& folder : Folders) {
        if (folder.isEmpty())
            continue;
        const QFileInfoList files = QDir(folder).entryInfoList(QDir::Files);
        for (const QFileInfo& voice : files) {
            if (ExtensionOf(voice.fileName()) != kWav || voice.size() != size || !SameBytes(voice.filePath(), Wav))
                continue;
            const QString base = WithoutExtension(voice.filePath());
            QString source;
            for (const QFileInfo& t : files)
                if (ExtensionOf(t.fileName()) == kTxt && WithoutExtension(t.filePath()) == base)
                    source = t.filePath();
            if (!source.isEmpty() && SmallFileBytes(source, 1 << 20) != text)
                continue;
            if (!source.isEmpty())
                QFile::remove(source);
            QFile::remove(voice.filePath());
            return;
        }
    }
}

} // namespace

int RecoverSerifCopies(const QString& ProjectFolder, const QSet<QString>& Listed, const QStringList& WatchedFolders)
{
    const QString folder = ProjectFolder.endsWith(u'/') ? ProjectFolder : ProjectFolder + u'/';
    const QDateTime stale = QDateTime::currentDateTime().addSecs(-kSerifStaleTempSeconds);
    int placed = 0;
    const QDir dir(folder);
    const QFileInfoList entries =
        dir.entryInfoList({kPendingPrefix + u'*', kCopyTempPrefix + u'*'}, QDir::Files | QDir::Hidden, QDir::Name);
    // The sources of a listed pair are found by its voice copy, which the
    // text copy joins.
    for (const QFileInfo& info : entries) {
        const QString copy = info.fileName().mid(kPendingPrefix.size());
        if (info.fileName().startsWith(kPendingPrefix) && Listed.contains(copy) && ExtensionOf(copy) == kWav) {
            const QString txt = WithoutExtension(copy) + kTxt;
            const QString pendingTxt = folder + kPendingPrefix + txt;
            DeleteTakenSources(info.filePath(), QFileInfo::exists(pendingTxt) ? pendingTxt : folder + txt,
                               WatchedFolders);
        }
    }
    for (const QFileInfo& info : entries) {
        const QString name = info.fileName();
        if (name.startsWith(kCopyTempPrefix)) {
            // A copy cut off half-way; one still being written by another
            // program is younger than this.
            if (info.lastModified() < stale)
                QFile::remove(info.filePath());
            continue;
        }
        const QString copy = name.mid(kPendingPrefix.size());
        if (Listed.contains(copy) && !QFileInfo::exists(folder + copy)) {
            if (QFile::rename(info.filePath(), folder + copy))
                ++placed;
        } else {
            QFile::remove(info.filePath());
        }
    }
    platform::SyncToDisk(folder);
    return placed;
}
