// The runs a composition draws its layers in: for layers of every shape the
// plan draws each layer once, in order, and each run holds the band and the
// kept readers within their budgets, in bands as tall as the band budget
// allows; a run ends only where the next layer would not fit into it.
#include "character/psd/PsdChannelDecode.h"
#include "character/psd/PsdPassPlan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using TLayer = TPsdPassPlan::TLayer;
using TPass = TPsdPassPlan::TPass;

// How a layer's channels are stored, as far as the plan cares.
enum class Kind { Plain, Zip, Planes };

// Count layers of Size, layer i at Origin + (i % Cycle) * Step, each of four
// channels; every PlanesEvery-th one (when above 0) is drawn from planes.
struct Shape
{
    const char* Name;
    QSize Canvas;
    int Count;
    QSize Size;
    QPoint Origin;
    QPoint Step;
    int Cycle;
    Kind Storage;
    int PlanesEvery = 0;
    QRect Region = {}; // the whole canvas when empty
};

// The layers drawn of S inside Region, as the composition hands them to the
// plan: what lies on the canvas inside the region, rows of four channels.
std::vector<TLayer> DrawnLayers(const Shape& S, const QRect& Region, bool& AnyZip)
{
    std::vector<TLayer> layers;
    AnyZip = false;
    for (int i = 0; i < S.Count; ++i) {
        const QRect rect = QRect(S.Origin + S.Step * (i % std::max(1, S.Cycle)), S.Size) & Region;
        if (rect.isEmpty())
            continue;
        TLayer l;
        l.Rect = rect;
        l.Planes = S.Storage == Kind::Planes || (S.PlanesEvery > 0 && i % S.PlanesEvery == 0);
        if (!l.Planes) {
            const bool zip = S.Storage == Kind::Zip;
            AnyZip = AnyZip || zip;
            l.RowBytes = 4 * rect.width();
            l.KeptBytes = qint32(4 * (zip ? TPsdChannelRows::KeptZipBytes : TPsdChannelRows::KeptPlainBytes));
        }
        layers.push_back(l);
    }
    return layers;
}

// What layers Ids of Layers hold when drawn as one run over Region in bands
// of Height rows from its top.
struct RunCost
{
    qint64 FullestRow = 0; // the most bytes one row takes in the band
    qint64 FullestBand = 0; // the most bytes one band takes
    qint64 MostKept = 0;   // the most the readers hold across one boundary of bands
};

RunCost CostOf(const std::vector<TLayer>& Layers, const std::vector<size_t>& Ids, const QRect& Region, int Height)
{
    RunCost cost;
    for (int y = Region.top(); y <= Region.bottom(); ++y) {
        qint64 row = 0;
        for (size_t i : Ids)
            if (Layers[i].Rect.top() <= y && y <= Layers[i].Rect.bottom())
                row += Layers[i].RowBytes;
        cost.FullestRow = std::max(cost.FullestRow, row);
    }
    for (int top = Region.top(); top <= Region.bottom(); top += Height) {
        const QRect band(Region.left(), top, Region.width(), std::min(Height, Region.bottom() + 1 - top));
        qint64 bytes = 0, kept = 0;
        for (size_t i : Ids) {
            const QRect& r = Layers[i].Rect;
            bytes += qint64(Layers[i].RowBytes) * (r & band).height();
            // Its readers stay open from the band before this one when it
            // has rows on both sides of the boundary.
            if (r.top() < top && top <= r.bottom())
                kept += Layers[i].KeptBytes;
        }
        cost.FullestBand = std::max(cost.FullestBand, bytes);
        cost.MostKept = std::max(cost.MostKept, kept);
    }
    return cost;
}

// The tallest band of a power of two rows (up to the one holding the whole
// region) whose fullest row still leaves it within Budget.
int TallestBand(qint64 FullestRow, qint64 Budget, int Rows)
{
    int whole = 1;
    while (whole < Rows)
        whole *= 2;
    int h = 1;
    while (h * 2 <= whole && (FullestRow == 0 || FullestRow * h * 2 <= Budget))
        h *= 2;
    return h;
}

std::vector<size_t> Ids(size_t First, size_t End)
{
    std::vector<size_t> ids;
    for (size_t i = First; i < End; ++i)
        ids.push_back(i);
    return ids;
}

TEST(PassPlanTest, EveryLayerIsDrawnOnceAndEveryRunHoldsTheBandAndTheKeptReadersWithinTheirBudgets)
{
    const Shape shapes[] = {
        {"one layer over the whole picture", {256, 256}, 1, {256, 256}, {}, {}, 1, Kind::Plain},
        {"no layer on the picture", {256, 256}, 3, {10, 10}, {-50, -50}, {}, 1, Kind::Zip},
        {"1,000 full ZIP layers over one another on 256 x 256", {256, 256}, 1000, {256, 256}, {}, {}, 1, Kind::Zip},
        {"2,000 one-row layers over one row of 1024 x 16", {1024, 16}, 2000, {1024, 1}, {}, {}, 1, Kind::Plain},
        {"2,000 one-row layers on every row of 1024 x 16", {1024, 16}, 2000, {1024, 1}, {}, {0, 1}, 16, Kind::Plain},
        {"64 ZIP columns of 4 x 256 side by side on 256 x 256", {256, 256}, 64, {4, 256}, {}, {4, 0}, 64, Kind::Zip},
        {"300 RLE columns of 2 x 256 on 256 x 256", {256, 256}, 300, {2, 256}, {}, {1, 0}, 250, Kind::Plain},
        {"10,000 ZIP layers of 8 x 8 on 64 x 64", {64, 64}, 10000, {8, 8}, {}, {7, 5}, 8, Kind::Zip},
        {"200 layers of 16 x 4000 reaching out above and below 64 x 64", {64, 64}, 200, {16, 4000}, {-8, -2000},
         {1, 0}, 64, Kind::Plain},
        {"2,000 ZIP layers of 400 x 400 standing out on every side of 512 x 512", {512, 512}, 2000, {400, 400},
         {-200, -200}, {103, 97}, 5, Kind::Zip},
        {"every third of 600 layers of 300 x 200 drawn from planes on 512 x 512", {512, 512}, 600, {300, 200},
         {-50, -20}, {37, 23}, 17, Kind::Zip, 3},
        {"500 layers drawn from planes only", {512, 512}, 500, {300, 200}, {}, {1, 1}, 200, Kind::Planes},
        {"500 wide layers of 4000 x 64 down 4000 x 3000", {4000, 3000}, 500, {4000, 64}, {}, {0, 6}, 500,
         Kind::Plain},
        {"300 ZIP layers of 4000 x 300 down 4000 x 3000", {4000, 3000}, 300, {4000, 300}, {}, {0, 9}, 300,
         Kind::Zip},
        {"1,500 ZIP layers of 300 x 40 composed inside a region of 1000 x 500", {1000, 500}, 1500, {300, 40}, {},
         {37, 53}, 19, Kind::Zip, 0, {130, 70, 333, 121}},
        {"1,000 layers over one another inside one row of 256 x 256", {256, 256}, 1000, {256, 256}, {}, {}, 1,
         Kind::Plain, 0, {0, 100, 256, 1}},
    };
    for (const Shape& s : shapes) {
        SCOPED_TRACE(s.Name);
        const QRect region = s.Region.isEmpty() ? QRect(QPoint(), s.Canvas) : s.Region;
        bool anyZip = false;
        const std::vector<TLayer> layers = DrawnLayers(s, region, anyZip);

        // The band and the readers kept between bands share one budget, a
        // quarter of the picture's 32-bit pixels within 64 KB and 2 MB.
        const qint64 pixels = qint64(s.Canvas.width()) * s.Canvas.height();
        const TPsdPassPlan::TBudgets budgets = TPsdPassPlan::BudgetsFor(pixels, anyZip);
        const qint64 whole = std::clamp<qint64>(pixels, 64 << 10, 2 << 20);
        EXPECT_EQ(budgets.Kept, whole / 4);
        EXPECT_EQ(budgets.Band + (anyZip ? budgets.Kept : 0), whole);

        const std::vector<TPass> passes = TPsdPassPlan::Plan(layers, region, budgets);
        // The runs follow one another from the bottom layer to the top one
        // without a gap or an overlap: each layer drawn once, in order.
        size_t next = 0;
        for (const TPass& p : passes) {
            ASSERT_EQ(p.First, next);
            ASSERT_GT(p.End, p.First);
            next = p.End;
        }
        ASSERT_EQ(next, layers.size());

        qint64 runs = 0, most = 0;
        for (size_t n = 0; n < passes.size(); ++n) {
            const TPass& p = passes[n];
            SCOPED_TRACE(testing::Message() << "run " << n << " of layers " << p.First << " to " << p.End - 1);
            bool anyPlanes = false;
            for (size_t i = p.First; i < p.End; ++i)
                anyPlanes = anyPlanes || layers[i].Planes;
            EXPECT_EQ(p.Planes, anyPlanes);
            if (p.Planes) {
                // A layer drawn from planes is a run of its own.
                EXPECT_EQ(p.End - p.First, 1u);
                continue;
            }
            ++runs;
            most = std::max<qint64>(most, qint64(p.End - p.First));
            const bool alone = p.End - p.First == 1;
            const RunCost cost = CostOf(layers, Ids(p.First, p.End), region, p.BandHeight);
            // The band the composition allocates holds every band of the run.
            EXPECT_GE(p.BandBytes, cost.FullestBand);
            // Its bands are as tall as the budget allows the fullest row.
            EXPECT_EQ(p.BandHeight,
                      std::min(TallestBand(cost.FullestRow, budgets.Band, region.height()), region.height()));
            if (!alone) {
                EXPECT_LE(cost.FullestRow, budgets.Band);
                EXPECT_LE(p.BandBytes, budgets.Band);
                EXPECT_LE(cost.MostKept, budgets.Kept);
            }
            // The run ended because the next layer would have broken a
            // budget, not sooner.
            if (n + 1 < passes.size() && !passes[n + 1].Planes) {
                std::vector<size_t> ids = Ids(p.First, p.End);
                ids.push_back(p.End);
                const qint64 fullest = CostOf(layers, ids, region, 1).FullestRow;
                const int height = TallestBand(fullest, budgets.Band, region.height());
                EXPECT_TRUE(fullest > budgets.Band || CostOf(layers, ids, region, height).MostKept > budgets.Kept)
                    << "the next layer fits into the run";
            }
        }
        std::printf("%s: %zu layers drawn in %lld runs of streamed layers, up to %lld in one\n", s.Name,
                    layers.size(), (long long)runs, (long long)most);
    }
}

} // namespace
