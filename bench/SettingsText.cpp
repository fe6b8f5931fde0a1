// Settings text speed: serialising and parsing objects of 40 published
// properties of mixed kinds (integers, floats, escaped strings, Booleans),
// and saving and loading item lists of 20,000 items (a long song's notes),
// in the list form (a list file) and the section form (numbered sections of
// a section text, as the piano roll and song files keep their notes). The
// load-only cases time what opening a document costs: goal under 25 ms for
// 20,000 items in either form.
#include "persistence/RTTIPersistent.h"
#include "persistence/RTTIPersistentIniList.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <memory>
#include <vector>

class TBenchSettings : public TRTTIPersistentIni
{
    Q_OBJECT
    Q_PROPERTY(int Int00 MEMBER FInt00)
    Q_PROPERTY(double Float01 MEMBER FFloat01)
    Q_PROPERTY(QString Str02 MEMBER FStr02)
    Q_PROPERTY(bool Bool03 MEMBER FBool03)
    Q_PROPERTY(int Int04 MEMBER FInt04)
    Q_PROPERTY(double Float05 MEMBER FFloat05)
    Q_PROPERTY(QString Str06 MEMBER FStr06)
    Q_PROPERTY(bool Bool07 MEMBER FBool07)
    Q_PROPERTY(int Int08 MEMBER FInt08)
    Q_PROPERTY(double Float09 MEMBER FFloat09)
    Q_PROPERTY(QString Str10 MEMBER FStr10)
    Q_PROPERTY(bool Bool11 MEMBER FBool11)
    Q_PROPERTY(int Int12 MEMBER FInt12)
    Q_PROPERTY(double Float13 MEMBER FFloat13)
    Q_PROPERTY(QString Str14 MEMBER FStr14)
    Q_PROPERTY(bool Bool15 MEMBER FBool15)
    Q_PROPERTY(int Int16 MEMBER FInt16)
    Q_PROPERTY(double Float17 MEMBER FFloat17)
    Q_PROPERTY(QString Str18 MEMBER FStr18)
    Q_PROPERTY(bool Bool19 MEMBER FBool19)
    Q_PROPERTY(int Int20 MEMBER FInt20)
    Q_PROPERTY(double Float21 MEMBER FFloat21)
    Q_PROPERTY(QString Str22 MEMBER FStr22)
    Q_PROPERTY(bool Bool23 MEMBER FBool23)
    Q_PROPERTY(int Int24 MEMBER FInt24)
    Q_PROPERTY(double Float25 MEMBER FFloat25)
    Q_PROPERTY(QString Str26 MEMBER FStr26)
    Q_PROPERTY(bool Bool27 MEMBER FBool27)
    Q_PROPERTY(int Int28 MEMBER FInt28)
    Q_PROPERTY(double Float29 MEMBER FFloat29)
    Q_PROPERTY(QString Str30 MEMBER FStr30)
    Q_PROPERTY(bool Bool31 MEMBER FBool31)
    Q_PROPERTY(int Int32 MEMBER FInt32)
    Q_PROPERTY(double Float33 MEMBER FFloat33)
    Q_PROPERTY(QString Str34 MEMBER FStr34)
    Q_PROPERTY(bool Bool35 MEMBER FBool35)
    Q_PROPERTY(int Int36 MEMBER FInt36)
    Q_PROPERTY(double Float37 MEMBER FFloat37)
    Q_PROPERTY(QString Str38 MEMBER FStr38)
    Q_PROPERTY(bool Bool39 MEMBER FBool39)
public:
    int FInt00 = 42;
    double FFloat01 = 3.14159;
    QString FStr02 = QStringLiteral("text, with=escapes & more");
    bool FBool03 = true;
    int FInt04 = 42;
    double FFloat05 = 3.14159;
    QString FStr06 = QStringLiteral("text, with=escapes & more");
    bool FBool07 = true;
    int FInt08 = 42;
    double FFloat09 = 3.14159;
    QString FStr10 = QStringLiteral("text, with=escapes & more");
    bool FBool11 = true;
    int FInt12 = 42;
    double FFloat13 = 3.14159;
    QString FStr14 = QStringLiteral("text, with=escapes & more");
    bool FBool15 = true;
    int FInt16 = 42;
    double FFloat17 = 3.14159;
    QString FStr18 = QStringLiteral("text, with=escapes & more");
    bool FBool19 = true;
    int FInt20 = 42;
    double FFloat21 = 3.14159;
    QString FStr22 = QStringLiteral("text, with=escapes & more");
    bool FBool23 = true;
    int FInt24 = 42;
    double FFloat25 = 3.14159;
    QString FStr26 = QStringLiteral("text, with=escapes & more");
    bool FBool27 = true;
    int FInt28 = 42;
    double FFloat29 = 3.14159;
    QString FStr30 = QStringLiteral("text, with=escapes & more");
    bool FBool31 = true;
    int FInt32 = 42;
    double FFloat33 = 3.14159;
    QString FStr34 = QStringLiteral("text, with=escapes & more");
    bool FBool35 = true;
    int FInt36 = 42;
    double FFloat37 = 3.14159;
    QString FStr38 = QStringLiteral("text, with=escapes & more");
    bool FBool39 = true;
};

// An item the size of a song note.
class TBenchNote : public TRTTIPersistentIni
{
    Q_OBJECT
    Q_PROPERTY(int Start MEMBER FStart)
    Q_PROPERTY(int Length MEMBER FLength)
    Q_PROPERTY(int Pitch MEMBER FPitch)
    Q_PROPERTY(int Velocity MEMBER FVelocity)
    Q_PROPERTY(QString Lyric MEMBER FLyric)
    Q_PROPERTY(double Volume MEMBER FVolume)
public:
    int FStart = 0;
    int FLength = 480;
    int FPitch = 60;
    int FVelocity = 100;
    QString FLyric = QStringLiteral("あ");
    double FVolume = 0.75;
};

namespace {

constexpr int kObjects = 10000;
constexpr int kListItems = 20000;

void FillNotes(TRTTIPersistentIniList<TBenchNote>& list)
{
    for (int i = 0; i < kListItems; ++i)
        list.AddNew()->FStart = i * 480;
}

void BM_SerializeToStrings(benchmark::State& state)
{
    std::vector<std::unique_ptr<TBenchSettings>> objects;
    for (int i = 0; i < kObjects; ++i)
        objects.push_back(std::make_unique<TBenchSettings>());
    for (auto _ : state) {
        for (auto& o : objects) {
            QStringList lines;
            o->SerializeToStrings(o.get(), lines);
            benchmark::DoNotOptimize(lines);
        }
    }
    state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(BM_SerializeToStrings)->Unit(benchmark::kMillisecond);

void BM_DeserializeFromStrings(benchmark::State& state)
{
    TBenchSettings source;
    QStringList lines;
    source.SerializeToStrings(&source, lines);
    std::vector<std::unique_ptr<TBenchSettings>> objects;
    for (int i = 0; i < kObjects; ++i)
        objects.push_back(std::make_unique<TBenchSettings>());
    for (auto _ : state) {
        for (auto& o : objects)
            o->DeserializeFromStrings(o.get(), lines);
    }
    state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(BM_DeserializeFromStrings)->Unit(benchmark::kMillisecond);

void BM_TextRoundTrip(benchmark::State& state)
{
    std::vector<std::unique_ptr<TBenchSettings>> objects;
    for (int i = 0; i < kObjects; ++i)
        objects.push_back(std::make_unique<TBenchSettings>());
    for (auto _ : state) {
        for (auto& o : objects) {
            const QString text = o->SerializeToText(o.get());
            o->DeserializeFromText(o.get(), text);
        }
    }
    state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(BM_TextRoundTrip)->Unit(benchmark::kMillisecond);

// Saves a list of 20,000 items to its list file and loads it back.
void BM_ItemListFileRoundTrip(benchmark::State& state)
{
    QTemporaryDir dir;
    TRTTIPersistentIniList<TBenchNote> list;
    FillNotes(list);
    list.SetFilename(dir.filePath(QStringLiteral("Notes.ini")));
    TRTTIPersistentIniList<TBenchNote> back;
    back.SetFilename(list.Filename());
    for (auto _ : state) {
        list.SaveToFile();
        back.LoadFromFile();
        if (back.Count() != kListItems)
            state.SkipWithError("items lost");
    }
    state.SetItemsProcessed(state.iterations() * kListItems);
}
BENCHMARK(BM_ItemListFileRoundTrip)->Unit(benchmark::kMillisecond);

// The same list as numbered sections of a section text, as the piano roll
// keeps its notes.
void BM_SectionListRoundTrip(benchmark::State& state)
{
    TRTTISectionPersistentList<TBenchNote> list;
    FillNotes(list);
    for (auto _ : state) {
        QStringList lines;
        list.SaveToStrings(lines, QStringLiteral("{"), QStringLiteral("}"));
        TRTTISectionPersistentList<TBenchNote> back;
        back.LoadFromStrings(lines, QStringLiteral("{"), QStringLiteral("}"));
        if (back.Count() != kListItems)
            state.SkipWithError("items lost");
    }
    state.SetItemsProcessed(state.iterations() * kListItems);
}
BENCHMARK(BM_SectionListRoundTrip)->Unit(benchmark::kMillisecond);

// Loads a list file of 20,000 items (written once, before the timing).
void BM_ItemListFileLoad(benchmark::State& state)
{
    QTemporaryDir dir;
    TRTTIPersistentIniList<TBenchNote> list;
    FillNotes(list);
    list.SetFilename(dir.filePath(QStringLiteral("Notes.ini")));
    list.SaveToFile();
    for (auto _ : state) {
        // Into a new list, as a document is opened; freeing its items is the
        // cost of closing it, not of loading it.
        auto back = std::make_unique<TRTTIPersistentIniList<TBenchNote>>();
        back->SetFilename(list.Filename());
        back->LoadFromFile();
        if (back->Count() != kListItems) {
            state.SkipWithError("items lost");
            break; // no timing may be paused or resumed after a failure
        }
        state.PauseTiming();
        back.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kListItems);
}
BENCHMARK(BM_ItemListFileLoad)->Unit(benchmark::kMillisecond);

// Parses 20,000 items from the lines of a section text.
void BM_SectionListLoad(benchmark::State& state)
{
    TRTTISectionPersistentList<TBenchNote> list;
    FillNotes(list);
    QStringList lines;
    list.SaveToStrings(lines, QStringLiteral("{"), QStringLiteral("}"));
    for (auto _ : state) {
        auto back = std::make_unique<TRTTISectionPersistentList<TBenchNote>>();
        back->LoadFromStrings(lines, QStringLiteral("{"), QStringLiteral("}"));
        if (back->Count() != kListItems) {
            state.SkipWithError("items lost");
            break; // no timing may be paused or resumed after a failure
        }
        // Freeing the items is the cost of closing the document, not of
        // loading it.
        state.PauseTiming();
        back.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kListItems);
}
BENCHMARK(BM_SectionListLoad)->Unit(benchmark::kMillisecond);

// Reads a section file of 20,000 items and parses its sections.
void BM_SectionListFileLoad(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Notes.txt"));
    {
        TRTTISectionPersistentList<TBenchNote> list;
        FillNotes(list);
        QStringList lines;
        list.SaveToStrings(lines, QStringLiteral("{"), QStringLiteral("}"));
        SaveStringsUtf8Bom(lines, file);
    }
    for (auto _ : state) {
        QStringList lines;
        ReadStringsUtf8OrAnsi(lines, file);
        auto back = std::make_unique<TRTTISectionPersistentList<TBenchNote>>();
        back->LoadFromStrings(lines, QStringLiteral("{"), QStringLiteral("}"));
        if (back->Count() != kListItems) {
            state.SkipWithError("items lost");
            break; // no timing may be paused or resumed after a failure
        }
        state.PauseTiming();
        back.reset();
        lines.clear();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kListItems);
}
BENCHMARK(BM_SectionListFileLoad)->Unit(benchmark::kMillisecond);

// The same file read as one text and parsed over views into its lines (no
// text per line), as the list file is read.
void BM_SectionListFileTextLoad(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Notes.txt"));
    {
        TRTTISectionPersistentList<TBenchNote> list;
        FillNotes(list);
        QStringList lines;
        list.SaveToStrings(lines, QStringLiteral("{"), QStringLiteral("}"));
        SaveStringsUtf8Bom(lines, file);
    }
    for (auto _ : state) {
        QString text;
        ReadTextUtf8OrAnsi(text, file);
        const QList<QStringView> lines = SplitTextLineViews(text);
        auto back = std::make_unique<TRTTISectionPersistentList<TBenchNote>>();
        back->LoadFromLines(lines.constData(), lines.size(), u"{", u"}");
        if (back->Count() != kListItems) {
            state.SkipWithError("items lost");
            break; // no timing may be paused or resumed after a failure
        }
        state.PauseTiming();
        back.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kListItems);
}
BENCHMARK(BM_SectionListFileTextLoad)->Unit(benchmark::kMillisecond);

} // namespace

#include "SettingsText.moc"
