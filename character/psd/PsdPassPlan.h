#pragma once
// How a composition splits the layers it draws into runs, one run drawn over
// the region after the other, so that it holds a bounded band of decoded
// rows and bounded readers however many layers lie over one another. Only
// the layers' shapes on the picture and their costs count here; the
// composition (PsdCompose.cpp) decodes and draws what the plan says.
#include <QRect>
#include <QtGlobal>

#include <vector>

class TPsdPassPlan
{
public:
    // A drawn layer as the plan sees it.
    struct TLayer
    {
        QRect Rect; // what is drawn of it: the layer on the picture inside the region
        // What one row of it takes in a band, and what its readers hold from
        // one band to the next.
        qint32 RowBytes = 0;
        qint32 KeptBytes = 0;
        // Drawn from planes decoded for it alone (a colour or alpha channel
        // does not cover what is drawn), not a band at a time.
        bool Planes = false;
    };

    // A run of drawn layers [First, End) composed over the region before
    // the next run: a layer drawn from planes alone, or streamed layers
    // decoded in bands of BandHeight rows from the region's top (bands of
    // BandBytes).
    struct TPass
    {
        size_t First = 0, End = 0;
        int BandHeight = 0;
        qint64 BandBytes = 0;
        bool Planes = false;
    };

    // What a composition may hold in decoded rows (Band) and in readers kept
    // open from one band to the next (Kept) at a time.
    struct TBudgets
    {
        qint64 Band = 0;
        qint64 Kept = 0;
    };

    // The budgets of a composition into a picture of PicturePixels pixels: a
    // quarter of its 32-bit pixels, 64 KB to 2 MB. Where there are ZIP
    // streams (some 40 KB each, AnyZip) a quarter of it is for the readers
    // kept open from one band to the next, the rest for the band's rows;
    // readers of other data are a few hundred bytes each, and the band has
    // it all.
    static TBudgets BudgetsFor(qint64 PicturePixels, bool AnyZip);

    // Splits Layers (the drawn ones, bottom first) into runs drawn one after
    // the other over Region: in each run of streamed layers no row takes
    // more than the band budget (one layer alone excepted), and the readers
    // kept open across any boundary of its bands (whose height is a power of
    // two, as tall as the band budget allows for the run's fullest row) hold
    // no more than the kept budget (one layer alone excepted). A layer drawn
    // from planes is a run of its own. The runs follow one another without
    // a gap, so each layer is drawn once and its rows decoded once, whatever
    // the split.
    static std::vector<TPass> Plan(const std::vector<TLayer>& Layers, const QRect& Region, const TBudgets& Budgets);
};
