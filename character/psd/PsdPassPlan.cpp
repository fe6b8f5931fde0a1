// How a composition splits its layers into runs: see the header.
#include "character/psd/PsdPassPlan.h"

#include <algorithm>
#include <utility>

namespace {

constexpr qint64 MinBudgetBytes = 64 * 1024;
constexpr qint64 MaxBudgetBytes = 2 * 1024 * 1024;

} // namespace

TPsdPassPlan::TBudgets TPsdPassPlan::BudgetsFor(qint64 PicturePixels, bool AnyZip)
{
    const qint64 budget = std::clamp<qint64>(PicturePixels, MinBudgetBytes, MaxBudgetBytes);
    const qint64 kept = budget / 4;
    return {AnyZip ? budget - kept : budget, kept};
}

std::vector<TPsdPassPlan::TPass> TPsdPassPlan::Plan(const std::vector<TLayer>& Layers, const QRect& Region,
                                                    const TBudgets& Budgets)
{
    const int rows = Region.height();
    int oneBand = 1; // a power of two holding every row: one band
    while (oneBand < rows)
        oneBand *= 2;
    std::vector<TPass> passes;
    std::vector<qint64> rowBytes(size_t(rows), 0); // per row of the region, for the run being made
    std::vector<qint64> kept;                      // per band boundary (boundary j at row j * height)
    TPass pass;
    qint64 fullest = 0; // the run's fullest row
    int height = oneBand;
    const auto top = [&](const TLayer& d) { return d.Rect.top() - Region.top(); };
    const auto bottom = [&](const TLayer& d) { return d.Rect.bottom() - Region.top(); };
    // The boundaries of bands of Height that a layer's readers are kept
    // across: First to Last.
    const auto spanned = [&](const TLayer& d, int Height) {
        return std::pair<int, int>(top(d) / Height + 1, bottom(d) / Height);
    };
    const auto heightFor = [&](qint64 Fullest) {
        const qint64 fit = Fullest > 0 ? std::max<qint64>(Budgets.Band / Fullest, 1) : oneBand;
        int h = 1;
        while (h * 2 <= std::min<qint64>(fit, oneBand))
            h *= 2;
        return h;
    };
    // The readers kept across the boundaries of bands of Height by the
    // layers of the run and (when given) Extra; false when they hold more
    // than the budget anywhere.
    const auto keptAt = [&](int Height, const TLayer* Extra, std::vector<qint64>& Kept) {
        Kept.assign(size_t(rows / Height + 1), 0);
        bool fits = true;
        const auto add = [&](const TLayer& d) {
            const auto [first, last] = spanned(d, Height);
            for (int j = first; j <= last; ++j)
                fits = (Kept[size_t(j)] += d.KeptBytes) <= Budgets.Kept && fits;
        };
        for (size_t i = pass.First; i < pass.End; ++i)
            add(Layers[i]);
        if (Extra)
            add(*Extra);
        return fits;
    };
    const auto close = [&] {
        if (pass.End == pass.First)
            return;
        pass.BandHeight = std::min(height, rows);
        pass.BandBytes = fullest * pass.BandHeight;
        passes.push_back(pass);
        for (size_t i = pass.First; i < pass.End; ++i)
            for (int r = top(Layers[i]); r <= bottom(Layers[i]); ++r)
                rowBytes[size_t(r)] -= Layers[i].RowBytes;
        pass = TPass{pass.End, pass.End};
        fullest = 0;
        height = oneBand;
        kept.assign(size_t(rows / height + 1), 0);
    };
    kept.assign(size_t(rows / height + 1), 0);
    for (size_t i = 0; i < Layers.size(); ++i) {
        const TLayer& d = Layers[i];
        if (d.Planes) {
            close();
            passes.push_back(TPass{i, i + 1, 0, 0, true});
            pass = TPass{i + 1, i + 1};
            continue;
        }
        for (int attempt = 0; attempt < 2; ++attempt) {
            const bool alone = pass.End == pass.First;
            qint64 rowMost = fullest;
            for (int r = top(d); r <= bottom(d); ++r)
                rowMost = std::max(rowMost, rowBytes[size_t(r)] + d.RowBytes);
            if (!alone && rowMost > Budgets.Band) {
                close();
                continue;
            }
            const int h = heightFor(rowMost);
            std::vector<qint64> keptThen;
            bool fits = true;
            if (h < height) {
                fits = keptAt(h, &d, keptThen);
            } else {
                const auto [first, last] = spanned(d, height);
                for (int j = first; j <= last; ++j)
                    fits = fits && kept[size_t(j)] + d.KeptBytes <= Budgets.Kept;
            }
            if (!alone && !fits) {
                close();
                continue;
            }
            // Taken into the run.
            if (h < height) {
                kept = std::move(keptThen);
                height = h;
            } else {
                const auto [first, last] = spanned(d, height);
                for (int j = first; j <= last; ++j)
                    kept[size_t(j)] += d.KeptBytes;
            }
            for (int r = top(d); r <= bottom(d); ++r)
                rowBytes[size_t(r)] += d.RowBytes;
            fullest = rowMost;
            pass.End = i + 1;
            break;
        }
    }
    close();
    return passes;
}

