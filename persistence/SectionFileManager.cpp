#include "persistence/SectionFileManager.h"

#include "persistence/RTTIPersistent.h"
#include "persistence/RegularFileRead.h"
#include "persistence/TextAutoDetect.h"
#include "persistence/TextFile.h"
#include "persistence/UnreadableFile.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace {

// Section names are matched with the letters A to Z folded, every other
// character exactly (no full-width, accented or Japanese folding).
bool SameSectionName(QStringView A, QStringView B)
{
    if (A.size() != B.size())
        return false;
    const auto fold = [](char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + (u'a' - u'A')) : c; };
    for (qsizetype i = 0; i < A.size(); ++i)
        if (fold(A[i].unicode()) != fold(B[i].unicode()))
            return false;
    return true;
}

QString SectionKey(const QString& Name)
{
    QString key = Name;
    // Most names have no capital: those are shared, not copied.
    const qsizetype first =
        std::find_if(Name.cbegin(), Name.cend(), [](QChar c) { return c >= u'A' && c <= u'Z'; }) - Name.cbegin();
    for (qsizetype i = first; i < key.size(); ++i)
        if (key[i] >= u'A' && key[i] <= u'Z')
            key[i] = QChar(char16_t(key[i].unicode() + (u'a' - u'A')));
    return key;
}

} // namespace

void TSectionFileManager::Clear()
{
    FSections.clear();
    FIndex.clear();
    FTempList.clear();
}

void TSectionFileManager::SetBrackets(const QString& ALeft, const QString& ARight)
{
    FLeftBracket = ALeft;
    FRightBracket = ARight;
}

TSectionItem* TSectionFileManager::FindSection(const QString& SectionName) const
{
    const auto it = FIndex.constFind(SectionKey(SectionName));
    return it == FIndex.constEnd() ? nullptr : FSections[static_cast<size_t>(*it)].get();
}

TSectionItem* TSectionFileManager::AppendSection(const QString& SectionName)
{
    FSections.push_back(std::make_unique<TSectionItem>(SectionName));
    // Only the first section of a name is ever found.
    const QString key = SectionKey(SectionName);
    if (!FIndex.contains(key))
        FIndex.insert(key, static_cast<int>(FSections.size()) - 1);
    return FSections.back().get();
}

void TSectionFileManager::AddSection(const QString& SectionName, const QStringList& Values)
{
    TSectionItem* section = FindSection(SectionName);
    if (!section)
        section = AppendSection(SectionName);
    section->Strings() = Values;
}

QStringList* TSectionFileManager::GetSection(const QString& SectionName)
{
    FTempList.clear();
    const TSectionItem* section = FindSection(SectionName);
    if (!section)
        return nullptr;
    FTempList = section->Strings();
    return &FTempList;
}

bool TSectionFileManager::IsHeader(QStringView TrimmedLine, QStringView Left, QStringView Right, QStringView& Name)
{
    if (TrimmedLine.isEmpty() || !TrimmedLine.startsWith(Left) || !TrimmedLine.endsWith(Right))
        return false;
    // Brackets that overlap in a short line leave an empty name.
    const qsizetype length = TrimmedLine.size() - Left.size() - Right.size();
    Name = length > 0 ? TrimmedLine.sliced(Left.size(), length) : QStringView();
    return true;
}

int TSectionFileManager::SectionNumber(QStringView Name)
{
    // Nine digits always fit an int.
    if (Name.isEmpty() || Name.size() > 9 || (Name.size() > 1 && Name[0] == u'0'))
        return -1;
    int n = 0;
    for (const QChar c : Name) {
        if (c < u'0' || c > u'9')
            return -1;
        n = n * 10 + (c.unicode() - u'0');
    }
    return n;
}

std::vector<TSectionFileManager::TSectionLines>
TSectionFileManager::SectionLines(const QStringView* Lines, qsizetype Count, QStringView Left, QStringView Right)
{
    std::vector<TSectionLines> sections;
    for (qsizetype i = 0; i < Count; ++i) {
        const QStringView line = TrimmedControls(Lines[i]);
        // Most lines are values: one character tells them from a header.
        if (!Left.isEmpty() && (line.isEmpty() || line.front() != Left.front()))
            continue;
        QStringView name;
        if (!IsHeader(line, Left, Right, name))
            continue;
        if (!sections.empty())
            sections.back().End = i;
        sections.push_back({name, i + 1, Count});
    }
    return sections;
}

const TSectionFileManager::TSectionLines* TSectionFileManager::FirstSection(const std::vector<TSectionLines>& Sections,
                                                                            QStringView Name)
{
    for (const TSectionLines& section : Sections)
        if (SameSectionName(section.Name, Name))
            return &section;
    return nullptr;
}

void TSectionFileManager::LoadFromStrings(const QStringList& SL)
{
    Clear();
    const QList<QStringView> lines = LineViews(SL);
    for (const TSectionLines& found : SectionLines(lines.constData(), lines.size(), FLeftBracket, FRightBracket)) {
        TSectionItem* section = AppendSection(found.Name.toString());
        section->Strings().reserve(found.End - found.First);
        for (qsizetype i = found.First; i < found.End; ++i)
            section->Strings().append(TrimControls(SL[i]));
    }
}

void TSectionFileManager::SaveToStrings(QStringList& SL) const
{
    for (const auto& section : FSections) {
        SL.append(FLeftBracket + section->Name() + FRightBracket);
        SL.append(section->Strings());
    }
}

bool TSectionFileManager::LoadFromFile(const QString& FileName)
{
    return Load(FileName, false);
}

bool TSectionFileManager::LoadListFromFile(const QString& FileName)
{
    return Load(FileName, true);
}

bool TSectionFileManager::Load(const QString& FileName, bool ItemList)
{
    Clear();
    QByteArray bytes;
    QString reason;
    if (!ReadSettingsFileBytes(FileName, bytes, reason) && reason.isEmpty())
        return true; // nothing there
    // A file that says it is UTF-8 is read as UTF-8 even where a byte is
    // damaged; without the mark, bytes that are not UTF-8 are refused.
    bool multi = false;
    if (reason.isEmpty() && !bytes.startsWith("\xEF\xBB\xBF") && !IsValidUTF8(bytes, multi))
        reason = QStringLiteral("「%1」は UTF-8 のテキストではないため読み込めません。").arg(FileName);
    if (!reason.isEmpty()) {
        // The caller goes on without the document: the file must survive
        // its next save.
        KeepUnreadableFile(FileName, reason);
        return false;
    }
    const QString text = DecodeMarkedUtf8(bytes);
    if (ItemList) {
        const QString fault = ItemListTextFault(SplitTextLineViews(text));
        if (!fault.isEmpty()) {
            KeepUnreadableFile(FileName, NotItemListText(FileName, fault));
            return false;
        }
    }
    QStringList lines = SplitTextLines(text);
    if (ItemList) {
        // The items are the sections in the order of their headers, as the
        // item list reader reads them: the numbers a hand or another program
        // wrote ("[1]" first, one left out or written twice, "[ 1 ]",
        // "[０]") only mark where an item begins. A list this program wrote
        // is numbered so already.
        int item = 0;
        for (QString& line : lines)
            if (IsItemHeader(line))
                line = u'[' + QString::number(item++) + u']';
    }
    LoadFromStrings(lines);
    return true;
}

void TSectionFileManager::SaveToFile(const QString& FileName, TReplaceCheck* Check) const
{
    QStringList lines;
    SaveToStrings(lines);
    SaveStringsUtf8Bom(lines, FileName, Check);
}
