#include "controls/ListViewThumbnail.h"

#include "platform/DebugOutput.h"
#include "platform/Numeric.h"
#include "platform/ThreadHandOver.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHeaderView>
#include <QListView>
#include <QPainter>
#include <QResizeEvent>
#include <QStyledItemDelegate>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <exception>

using platform::ColorToQColor;

namespace {

// The draw request (item index in the event) and the wake-up for a pending
// worker request, as posted events of the view.
const QEvent::Type ThumbnailDrawEventType = QEvent::Type(QEvent::User + WM_THUMBNAIL_DRAW);
const QEvent::Type ThumbnailRequestEventType = QEvent::Type(QEvent::User + WM_THUMBNAIL_DRAW + 1);
// Finished jobs are waiting to be placed.
const QEvent::Type ThumbnailJobsEventType = QEvent::Type(QEvent::User + WM_THUMBNAIL_DRAW + 2);

// The file name without folder and without its last extension.
QString CaptionOfFile(const QString& FileName)
{
    QString name = QFileInfo(FileName).fileName();
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot >= 0)
        name.truncate(dot);
    return name;
}

// Items of the icon display keep the picture's room even before their
// picture is drawn; in the icon style the caption is cut to the cell.
class TThumbnailIconDelegate : public QStyledItemDelegate
{
public:
    explicit TThumbnailIconDelegate(QListView* AView) : QStyledItemDelegate(AView), FView(AView) {}

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize s = QStyledItemDelegate::sizeHint(option, index);
        const QSize icon = FView->iconSize();
        const int line = option.fontMetrics.height();
        if (FView->viewMode() == QListView::IconMode)
            return QSize(icon.width() + 32, icon.height() + line + 10);
        s.setHeight(qMax(s.height(), qMax(icon.height(), line) + 4));
        return s;
    }

private:
    QListView* FView;
};

} // namespace

// Worker ------------------------------------------------------------------------

TListViewThumbnailThread::TListViewThumbnailThread(TListViewThumbnail* AOwner) : FOwner(AOwner) {}

void TListViewThumbnailThread::Execute()
{
    using TRequest = TListViewThumbnail::TRequest;
    while (!isInterruptionRequested()) {
        const int n = NextIndex();
        if (n < 0 || n >= FOwner->SendRequest(TRequest::ItemCount, 0)) {
            msleep(10);
            continue;
        }
        // One pass: the user-interface thread draws the missing pictures from
        // n on until its time budget is spent, then goes back to its events
        // before the next pass starts where this one stopped.
        const int serial = FOwner->PostDrawRequest(n);
        const int next = FOwner->WaitForPass(serial, this);
        if (next < 0)
            continue; // interrupted
        SetNextIndex(next);
        if (next >= FOwner->SendRequest(TRequest::ItemCount, 0))
            break; // the walk is over
    }
    // The view waits for the end of the thread, and then deletes it.
    platform::MarkHandOver();
}

// View ----------------------------------------------------------------------------

TListViewThumbnail::TListViewThumbnail(QWidget* AOwner) : TListViewEx(AOwner), FJobs(this, ThumbnailJobsEventType)
{
    SetOwnerDraw(true);
    FLargeIcons = new TImageList(this);
    FLargeIcons->SetWidth(96);
    FLargeIcons->SetHeight(96);
    FBitmap.SetSize(96, 96);

    // The icon styles show the same items, with the same selection, in an
    // icon display laid over the report.
    FIconView = new QListView(this);
    FIconView->setModel(Items());
    FIconView->setSelectionModel(selectionModel());
    FIconView->setMovement(QListView::Static);
    FIconView->setResizeMode(QListView::Adjust);
    FIconView->setUniformItemSizes(true);
    FIconView->setWordWrap(false);
    FIconView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FIconView->setItemDelegate(new TThumbnailIconDelegate(FIconView));
    FIconView->hide();
    connect(FLargeIcons, &TImageList::Changed, FIconView->viewport(), qOverload<>(&QWidget::update));
}

TListViewThumbnail::~TListViewThumbnail()
{
    DropThumbnailJobs();
}

void TListViewThumbnail::SetThumbnailSize(TViewStyle AStyle, int AHeight, int AWidth, bool AThumbnailVisible)
{
    SetLargeImages(nullptr);
    SetSmallImages(nullptr);
    FDrawThmbnail = AThumbnailVisible;
    // Pictures still being made are of the old size: they may go into the
    // cache, never into the cleared image list.
    ++FGeneration;
    FLargeIcons->Clear();
    FLargeIcons->SetWidth(AWidth);
    FLargeIcons->SetHeight(AHeight);
    SetViewStyle(AStyle);
    if (AWidth > 0 && AHeight > 0) {
        if (AStyle == TViewStyle::vsReport) {
            // Twice the display-scaled size, reduced smoothly when drawn.
            const double s = (logicalDpiX() / 96.0) * 2;
            FBitmap.SetSize(platform::RoundSaturated(AWidth * s), platform::RoundSaturated(AHeight * s));
        } else {
            FBitmap.SetSize(AWidth, AHeight);
        }
        SetLargeImages(FLargeIcons);
        SetSmallImages(FLargeIcons);
        for (int i = 0; i < Items()->Count(); ++i)
            Items()->Item(i)->SetImageIndex(-1);
        ResetThumbReady(Items()->Count());
    }
    UpdateIconDisplay();
    viewport()->update();
    StartWalk(0);
}

void TListViewThumbnail::UpdateIconDisplay()
{
    if (ViewStyle() == TViewStyle::vsReport) {
        FIconView->hide();
        return;
    }
    if (ViewStyle() == TViewStyle::vsIcon) {
        FIconView->setViewMode(QListView::IconMode);
    } else {
        FIconView->setViewMode(QListView::ListMode);
        FIconView->setFlow(ViewStyle() == TViewStyle::vsSmallIcon ? QListView::LeftToRight : QListView::TopToBottom);
        FIconView->setWrapping(true);
    }
    FIconView->setIconSize(QSize(qMax(FLargeIcons->Width(), 0), qMax(FLargeIcons->Height(), 0)));
    FIconView->setGeometry(rect());
    FIconView->show();
    FIconView->raise();
    FIconView->doItemsLayout();
}

void TListViewThumbnail::BeginFill(int Index)
{
    setHeaderHidden(true);
    StopThread();
    // The rows the jobs were for are gone: their pictures would only cost
    // the new list its time on the pool.
    if (Items()->Count() == 0)
        FJobs.Cancel();
    FDrawIndex = std::min(Index == -1 ? Items()->Count() : Index, FUnreached);
}

void TListViewThumbnail::AddFile(const QString& FileName, int Index)
{
    // An index outside the items appends, as -1 does.
    TListItem* item = Index < 0 || Index > Items()->Count() ? Items()->Add() : Insert(Index);
    const int index = item->Index();
    item->SetImageIndex(-1);
    SetThumbReady(index, false);
    QString caption = CaptionOfFile(FileName);
    DoGetDisplayText(index, 0, caption);
    item->SetCaption(caption);
    for (int c = 1; c < ColumnCount(); ++c) {
        QString text;
        DoGetDisplayText(index, c, text);
        item->AddSubItem(text);
    }
}

void TListViewThumbnail::EndFill()
{
    // Removing the column would drop the selection, so the one column is
    // built only when it is not there yet.
    if (ColumnCount() != 1 || !ColumnCaption(0).isEmpty()) {
        ClearColumns();
        AddColumn(QString());
    }
    ColumnAlign(0);
    // The only column also takes the free width, as a last column sized to
    // its header does.
    AutoAdjustColumnWidth(0);
    BeginUpdate();
    try {
        StartWalk(FDrawIndex);
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

void TListViewThumbnail::Refresh()
{
    BeginFill(0);
    for (int i = 0; i < Items()->Count(); ++i) {
        Items()->Item(i)->SetImageIndex(-1);
        SetThumbReady(i, false);
    }
    EndFill();
    viewport()->update();
}

void TListViewThumbnail::ReLoadThumbnail(int Index)
{
    BeginFill(Index);
    if (TListItem* item = Items()->Item(Index))
        item->SetImageIndex(-1);
    SetThumbReady(Index, false);
    EndFill();
}

void TListViewThumbnail::RefreshThumbnail(int Index)
{
    if (Index == -1)
        return;
    if (TListItem* item = Items()->Item(Index))
        item->SetImageIndex(-1);
    SetThumbReady(Index, false);
    BeginFill(0);
    EndFill();
}

void TListViewThumbnail::StartThread()
{
    StopThread();
    FThread = std::make_unique<TListViewThumbnailThread>(this);
    FThread->start();
}

void TListViewThumbnail::StopThread()
{
    if (!FThread)
        return;
    // A worker that ended by itself has visited every row.
    const bool walked = FThread->isFinished();
    FThread->requestInterruption();
    // The worker may be waiting for an answer of this thread: keep answering
    // until it has ended, so that neither side blocks the other.
    AnswerRequest();
    while (!FThread->wait(QDeadlineTimer(1)))
        AnswerRequest();
    platform::TakeHandOver();
    if (!walked && FThread->NextIndex() >= 0)
        FUnreached = std::min(FUnreached, FThread->NextIndex());
    FThread.reset();
}

void TListViewThumbnail::StartWalk(int Index)
{
    StopThread();
    const int from = std::max(std::min(Index, FUnreached), 0);
    FUnreached = INT_MAX;
    if (FDrawThmbnail && from < Items()->Count()) {
        StartThread();
        FThread->SetNextIndex(from);
    }
}

bool TListViewThumbnail::RowNeedsPicture(int Index) const
{
    if (IsThumbReady(Index))
        return false;
    // Icon rows keep the flag clear once their picture is placed.
    const TListItem* item = Items()->Item(Index);
    return ViewStyle() == TViewStyle::vsReport || (item && item->ImageIndex() < 0);
}

void TListViewThumbnail::Exchange(int Index1, int Index2)
{
    TListViewEx::Exchange(Index1, Index2);
    const int count = Items()->Count();
    if (Index1 < 0 || Index2 < 0 || Index1 >= count || Index2 >= count || Index1 == Index2)
        return;
    const bool ready1 = IsThumbReady(Index1);
    SetThumbReady(Index1, IsThumbReady(Index2));
    SetThumbReady(Index2, ready1);
    // A row the walk has passed would stay without its picture; one it has
    // still to reach is skipped by it once drawn here.
    if (!FDrawThmbnail)
        return;
    for (int row : {Index1, Index2})
        if (RowNeedsPicture(row))
            WMThumbnailDraw(row);
}

void TListViewThumbnail::ResetThumbReady(int Count)
{
    FThumbReady.assign(size_t(qMax(Count, 0)), false);
}

void TListViewThumbnail::SetThumbReady(int Index, bool Value)
{
    if (Index < 0)
        return;
    if (size_t(Index) >= FThumbReady.size())
        FThumbReady.resize(size_t(Index) + 1, false);
    FThumbReady[size_t(Index)] = Value;
}

bool TListViewThumbnail::DoGetThumbnailJob(int Index, TBitmapEx* Bitmap, TThumbnailJob&)
{
    DoGetDisplayBitmap(Index, Bitmap);
    return false;
}

QString TListViewThumbnail::ThumbnailKey(int)
{
    return QString();
}

bool TListViewThumbnail::IsThumbReady(int Index) const
{
    return Index >= 0 && size_t(Index) < FThumbReady.size() && FThumbReady[size_t(Index)];
}

void TListViewThumbnail::DoGetDisplayText(int Index, int Column, QString& Text)
{
    if (OnGetDisplayText)
        OnGetDisplayText(this, Index, Column, Text);
}

void TListViewThumbnail::DoGetDisplayBitmap(int Index, TBitmapEx* Bitmap)
{
    if (OnGetDisplayBitmap)
        OnGetDisplayBitmap(this, Index, Bitmap);
}

// Requests between the threads ------------------------------------------------

bool TListViewThumbnail::WorkerWaitsForAnswer()
{
    std::lock_guard<std::mutex> lock(FRequestLock);
    return FRequestPending;
}

int TListViewThumbnail::SendRequest(TRequest Request, int Arg)
{
    std::unique_lock<std::mutex> lock(FRequestLock);
    FRequest = Request;
    FRequestArg = Arg;
    FRequestPending = true;
    lock.unlock();
    auto* event = new QEvent(ThumbnailRequestEventType);
    platform::MarkHandOver();
    QCoreApplication::postEvent(this, event);
    lock.lock();
    FRequestAnswered.wait(lock, [this] { return !FRequestPending; });
    return FRequestAnswer;
}

void TListViewThumbnail::AnswerRequest()
{
    std::lock_guard<std::mutex> lock(FRequestLock);
    if (!FRequestPending)
        return;
    FRequestAnswer = FRequest == TRequest::ItemCount ? Items()->Count() : int(IsThumbReady(FRequestArg));
    FRequestPending = false;
    FRequestAnswered.notify_all();
}

int TListViewThumbnail::PostDrawRequest(int Index)
{
    const int serial = FPassSerial.fetch_add(1, std::memory_order_acq_rel) + 1;
    FDrawComplete.store(false, std::memory_order_release);
    {
        // The request travels beside the event, under the pass lock: a lock
        // of the standard library, which thread checkers see.
        std::lock_guard<std::mutex> lock(FPassLock);
        FPassRequested = true;
        FPassRequestIndex = Index;
        FPassRequestSerial = serial;
    }
    auto* event = new QEvent(ThumbnailDrawEventType);
    platform::MarkHandOver();
    QCoreApplication::postEvent(this, event);
    return serial;
}

int TListViewThumbnail::WaitForPass(int Serial, QThread* Worker)
{
    std::unique_lock<std::mutex> lock(FPassLock);
    // Woken by every answered pass; checks for a stop now and then.
    while (FPassAnswered != Serial) {
        if (Worker->isInterruptionRequested())
            return -1;
        FPassDone.wait_for(lock, std::chrono::milliseconds(5));
    }
    return FPassEnd;
}

void TListViewThumbnail::DrawPass(int Index, int Serial)
{
    QElapsedTimer clock;
    clock.start();
    int i = Index;
    // The items may change while a picture is drawn: the count is read anew.
    while (i >= 0 && i < Items()->Count()) {
        if (!IsThumbReady(i)) {
            try {
                WMThumbnailDraw(i);
            } catch (const std::exception& ex) {
                platform::OutputDebugString(QStringLiteral("WM_THUMBNAIL_DRAW: ") + QString::fromUtf8(ex.what()));
            } catch (...) {
                platform::OutputDebugString(QStringLiteral("WM_THUMBNAIL_DRAW: unknown error"));
            }
            ++i;
            if (clock.elapsed() >= ThumbnailPassBudgetMs)
                break;
        } else {
            ++i;
        }
    }
    {
        std::lock_guard<std::mutex> lock(FPassLock);
        FPassAnswered = Serial;
        FPassEnd = i;
    }
    // Handled in any case, so the worker goes on.
    FDrawComplete.store(true, std::memory_order_release);
    FPassDone.notify_all();
}

// Jobs of the pool ----------------------------------------------------------------

void TListViewThumbnail::StartJob(int Index, TThumbnailJob&& Job)
{
    // Passes skip the row while its picture is being made (icon rows are
    // otherwise not marked: a pass paints each row it meets).
    FJobs.Start(Index, std::move(Job), FBitmap.size(), FGeneration);
    SetThumbReady(Index, true);
}

void TListViewThumbnail::CancelThumbnailJobs()
{
    const std::vector<int> rows = FJobs.Cancel();
    for (int row : rows)
        SetThumbReady(row, false);
    // No pass is under way for rows the walk has passed: the walk goes back
    // to the first of them.
    if (!rows.empty())
        StartWalk(rows.front());
}

void TListViewThumbnail::DropThumbnailJobs()
{
    StopThread();
    for (int row : FJobs.Cancel())
        SetThumbReady(row, false);
}

void TListViewThumbnail::PlaceFinishedJobs()
{
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        if (clock.elapsed() >= ThumbnailPassBudgetMs) {
            // The rest after the thread's input.
            if (FJobs.HasResults())
                QCoreApplication::postEvent(this, new QEvent(ThumbnailJobsEventType));
            break;
        }
        TThumbnailResult r;
        std::vector<int> rows;
        if (!FJobs.Take(r, rows))
            break;
        if (!r.Error.isEmpty())
            platform::OutputDebugString(QStringLiteral("WM_THUMBNAIL_DRAW: ") + r.Error);
        try {
            if (!r.File.IsEmpty()) {
                if (r.Cache)
                    r.Cache->AddCacheFile(r.Key, r.Picture.width(), r.Picture.height(), r.File);
                else
                    TBitmapCache::DiscardCacheFile(r.File);
            }
            if (r.Generation != FGeneration)
                continue;
            bool moved = false;
            for (int row : rows) {
                if (row < Items()->Count() && ThumbnailKey(row) == r.Key)
                    PlacePicture(row, r.Picture);
                else
                    moved = true;
            }
            if (!moved)
                continue;
            // Rows came or went while the picture was made: it goes wherever
            // its key is shown without a picture, and a row that waited for
            // it but shows another picture now, which no job is making for
            // it, is drawn again.
            for (int i = 0; i < Items()->Count(); ++i)
                if (Items()->Item(i)->ImageIndex() < 0 && ThumbnailKey(i) == r.Key)
                    PlacePicture(i, r.Picture);
            for (int row : rows) {
                if (row >= Items()->Count() || Items()->Item(row)->ImageIndex() >= 0)
                    continue;
                if (!FJobs.Makes(ThumbnailKey(row), row))
                    WMThumbnailDraw(row);
            }
        } catch (const std::exception& ex) {
            platform::OutputDebugString(QStringLiteral("WM_THUMBNAIL_DRAW: ") + QString::fromUtf8(ex.what()));
        }
    }
}

void TListViewThumbnail::PlacePicture(int Index, const QImage& Picture)
{
    const int image = FLargeIcons->Add(Picture);
    Items()->Item(Index)->SetImageIndex(image);
    // As for a picture painted at once, a later pass paints the row again.
    SetThumbReady(Index, false);
    viewport()->update(ItemRect(Index));
    if (FIconView->isVisible())
        FIconView->update(Items()->index(Index, 0));
}

// Drawing -------------------------------------------------------------------------

void TListViewThumbnail::WMThumbnailDraw(int Index)
{
    if (Index < 0 || Index >= Items()->Count())
        return;
    FDrawIndex = Index;
    if (ViewStyle() == TViewStyle::vsReport) {
        // The row paints its picture itself whenever it is drawn.
        SetThumbReady(Index, true);
        viewport()->update(ItemRect(Index));
        return;
    }
    // Each row starts from a white picture, as a drawn row does: a row that
    // paints nothing (a file that is gone) must not show the picture of the
    // row drawn before it.
    if (!FBitmap.isNull())
        FBitmap.fill(QColor(Qt::white));
    TThumbnailJob job;
    if (DoGetThumbnailJob(Index, &FBitmap, job))
        StartJob(Index, std::move(job));
    else
        PlacePicture(Index, FBitmap);
}

bool TListViewThumbnail::event(QEvent* e)
{
    // Events of the worker and of the pool's jobs come through Qt's queue.
    platform::TakeHandOver();
    if (e->type() == ThumbnailRequestEventType) {
        AnswerRequest();
        return true;
    }
    if (e->type() == ThumbnailJobsEventType) {
        PlaceFinishedJobs();
        return true;
    }
    if (e->type() == ThumbnailDrawEventType) {
        int index = 0;
        int serial = 0;
        {
            std::lock_guard<std::mutex> lock(FPassLock);
            // A request is drawn once; the event of a stopped worker may
            // find none.
            if (!FPassRequested)
                return true;
            FPassRequested = false;
            index = FPassRequestIndex;
            serial = FPassRequestSerial;
        }
        DrawPass(index, serial);
        return true;
    }
    return TListViewEx::event(e);
}

void TListViewThumbnail::DrawItem(QPainter* Canvas, TListItem* Item, const QRect& Rect, TOwnerDrawState State)
{
    const int index = Item->Index();
    const bool highlighted = State & (odSelected | odFocused);
    const QColor fontColor = ColorToQColor(highlighted ? platform::clWhite : platform::clBlack);
    const auto paintBackground = [&] {
        const platform::TColor brush =
            highlighted ? platform::TColor(0x800000) : platform::TColor(index % 2 == 0 ? 0xFFF0F0 : 0xFFC0C0);
        Canvas->fillRect(Rect, ColorToQColor(brush));
        Canvas->setPen(fontColor);
    };
    const int h = Rect.height();

    if (FDrawThmbnail) {
        if (!FBitmap.isNull())
            FBitmap.fill(QColor(Qt::white));
        paintBackground();
        DoGetDisplayBitmap(index, &FBitmap);
        if (!FBitmap.isNull()) {
            // Black at a constant alpha of 40 over the whole picture: each
            // colour channel becomes channel * 215 / 255.
            if (!highlighted) {
                for (int y = 0; y < FBitmap.height(); ++y) {
                    auto* px = reinterpret_cast<quint32*>(FBitmap.scanLine(y));
                    for (int x = 0; x < FBitmap.width(); ++x) {
                        const quint32 p = px[x];
                        const quint32 b = (p & 0xFF) * 215 / 255;
                        const quint32 g = ((p >> 8) & 0xFF) * 215 / 255;
                        const quint32 r = ((p >> 16) & 0xFF) * 215 / 255;
                        px[x] = (p & 0xFF000000u) | (r << 16) | (g << 8) | b;
                    }
                }
            }
            // The picture is stretched as plain colour, its alpha not used,
            // anchored at the list's left edge and the row's top.
            const double bw = FBitmap.width();
            const double bh = FBitmap.height();
            const double scale = qMin(h / bw, h / bh);
            const int w = platform::RoundSaturated(bw * scale);
            const int h2 = platform::RoundSaturated(bh * scale);
            QImage opaque = FBitmap.copy();
            for (int y = 0; y < opaque.height(); ++y) {
                auto* px = reinterpret_cast<quint32*>(opaque.scanLine(y));
                for (int x = 0; x < opaque.width(); ++x)
                    px[x] |= 0xFF000000u;
            }
            const bool smooth = Canvas->testRenderHint(QPainter::SmoothPixmapTransform);
            Canvas->setRenderHint(QPainter::SmoothPixmapTransform, true);
            Canvas->drawImage(QRect(0, Rect.top(), w, h2), opaque);
            Canvas->setRenderHint(QPainter::SmoothPixmapTransform, smooth);
        }
    } else {
        paintBackground();
    }

    QString text = Item->Caption();
    DoGetDisplayText(index, 0, text);
    const QRect textRect = CaptionRect(Rect);
    Canvas->setPen(fontColor);
    Canvas->setBrush(Qt::NoBrush);
    const QString shown = Canvas->fontMetrics().elidedText(text, Qt::ElideRight, qMax(textRect.width(), 0));
    Canvas->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
}

void TListViewThumbnail::WMColumnAutoWidth()
{
    AutoAdjustColumnWidth(0);
}

void TListViewThumbnail::resizeEvent(QResizeEvent* event)
{
    TListViewEx::resizeEvent(event);
    if (FIconView)
        FIconView->setGeometry(rect());
}

void TListViewThumbnail::DoWheelScroll(int WheelDelta, TShiftState Shift, bool& Handled)
{
    if (!FWheelZoom || !(Shift & Qt::ControlModifier)) {
        TListViewEx::DoWheelScroll(WheelDelta, Shift, Handled);
        return;
    }
    Handled = true;
    if (WheelDelta > 0)
        ZoomIn();
    else if (WheelDelta < 0)
        ZoomOut();
}
