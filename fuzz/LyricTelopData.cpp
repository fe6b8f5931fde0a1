// The lyric-telop document file: any bytes read as a document must load
// without crashing, survive bringing its lines up to date from its lyric and
// the timing operations, and, once saved and loaded, save and load again to
// the same text.
#include "music/render/MusicLyricTelop.h"
#include "persistence/TextFile.h"
#include "support/FuzzSupport.h"

#include <QStringList>

#include <exception>

namespace {

QStringList SavedText(TMusicLyricTelop& Telop)
{
    QStringList lines;
    Telop.SaveToStrings(lines);
    return lines;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz::Initialize(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = fuzz::Home() + QStringLiteral("/LyricTelopData.Ini");
    fuzz::WriteFile(path, fuzz::Bytes(data, size));

    TMusicLyricTelop telop;
    telop.SetFilename(path);
    try {
        fuzz::Require(telop.LoadFromFile(), "an existing document file loads");
    } catch (const std::exception&) {
        return 0; // text that does not decode is reported, not read
    }
    fuzz::Require(!telop.Styles()->IsEmpty() && !telop.Rows()->IsEmpty(), "a loaded document has a style and a row");

    // The stored lines as they were, then brought up to date from the lyric.
    const QStringList first = SavedText(telop);
    for (TMusicLyricTelopItem* line : *telop.Lines()) {
        line->ApplySyncTimeToGroupsAndWords();
        line->SetRows(telop.Rows());
        line->GetRowStyle();
    }
    telop.UpdateFromLyrics(SplitTextLines(telop.Base()->Lyric()));
    telop.UpdateTime();
    telop.MaxSec();
    for (TMusicLyricTelopItem* line : *telop.Lines())
        line->MoveSec(-0.1);

    // The first save rounds every number to the file's precision; from then
    // on a save and load must change nothing.
    TMusicLyricTelop second;
    second.LoadFromStrings(&first);
    const QStringList secondText = SavedText(second);
    TMusicLyricTelop third;
    third.LoadFromStrings(&secondText);
    fuzz::Require(SavedText(third) == secondText, "a saved document reads back to the same text");
    return 0;
}
