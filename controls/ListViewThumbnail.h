#pragma once
// TListViewThumbnail: the list view whose items carry a picture each. The
// pictures are painted on the user-interface thread, paced by a worker thread
// that walks the item indexes and asks the view, by posted draw requests, to
// draw the items whose picture is missing; each request is a pass bounded by
// a time budget, so a long list stays usable while it fills in. Subclasses fill the view (BeginFill,
// AddFile per item, EndFill) and paint the picture of an index in
// DoGetDisplayBitmap.
//
// Icon styles may hand the making of a picture to the thumbnail pool (see
// ThumbnailJobs.h): a subclass answers a job from DoGetThumbnailJob instead
// of painting, the job's painting and PNG encoding run on the pool, and the
// user-interface thread only places the finished picture in every row that
// still shows its key and enters its PNG in the cache.
//
// Every row ends with its picture whatever happens during a fill: a fill
// that interrupts a walk starts its own walk no later than where the
// interrupted one stood, and rows that change behind the walk (exchanged, or
// their jobs cancelled) are drawn again.
//
// Report style: one owner-drawn column, the row height follows the picture
// height, and each row paints its picture whenever it is drawn; the worker
// makes sure every row is drawn once, in order. Icon styles: each picture is
// painted once into the work bitmap, added to the image list and shown by an
// icon display over the same items.
#include "controls/ListViewEx.h"
#include "controls/ThumbnailJobs.h"
#include "persistence/BitmapCache.h"
#include "persistence/BitmapEx.h"

#include <QEvent>
#include <QThread>

#include <atomic>
#include <climits>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class QListView;
class TListViewThumbnail;

using TListViewThumbnailGetDisplayTextEvent =
    std::function<void(QObject* Sender, int Index, int Column, QString& Text)>;
using TListViewThumbnailGetDisplayBitmapEvent = std::function<void(QObject* Sender, int Index, TBitmapEx* Bitmap)>;

// The draw request the worker posts to the view: a pass that starts at one
// item index.
constexpr int WM_THUMBNAIL_DRAW = 0x900;
// How long one pass may keep the user-interface thread: the pass draws
// pictures until this much time is spent (at least one picture), then the
// thread handles its input before the next pass goes on.
constexpr int ThumbnailPassBudgetMs = 16;
// The column-width request a view posts to itself after every resize.
constexpr int WM_COLUMN_AUTOWIDTH = 0x784;

class TListViewThumbnailThread : public QThread
{
    Q_OBJECT
public:
    explicit TListViewThumbnailThread(TListViewThumbnail* AOwner);

    void SetNextIndex(int AIndex) { FNextIndex.store(AIndex, std::memory_order_release); }
    int NextIndex() const { return FNextIndex.load(std::memory_order_acquire); }

protected:
    void run() override { Execute(); }
    void Execute();

private:
    TListViewThumbnail* FOwner;
    std::atomic<int> FNextIndex{-1};
};

class TListViewThumbnail : public TListViewEx
{
    Q_OBJECT
public:
    explicit TListViewThumbnail(QWidget* AOwner = nullptr);
    ~TListViewThumbnail() override;

    // View style, picture height and width, and whether pictures are drawn.
    void SetThumbnailSize(TViewStyle AStyle, int AHeight, int AWidth, bool AThumbnailVisible);

    // Fill protocol: BeginFill(-1), AddFile per item in display order, EndFill.
    // A view left without items at BeginFill (a new list follows) drops the
    // jobs of the rows it showed.
    void BeginFill(int Index);
    void AddFile(const QString& FileName, int Index = -1);
    void EndFill();
    // Draws every picture again.
    void Refresh();
    // Draws the pictures from Index to the end again.
    void ReLoadThumbnail(int Index);
    // Draws the picture of Index again (a pass from 0 that skips the others).
    void RefreshThumbnail(int Index);

    void StartThread();
    // Stops the worker and waits for it, answering its requests meanwhile.
    void StopThread();
    TListViewThumbnailThread* Thread() const { return FThread.get(); }
    // True while the worker waits for the user-interface thread to answer
    // one of its requests.
    bool WorkerWaitsForAnswer();

    void ResetThumbReady(int Count);
    void SetThumbReady(int Index, bool Value);
    bool IsThumbReady(int Index) const;
    // Swaps two rows with their pictures and drawn flags; a row left behind
    // the walk without its picture is drawn at once.
    void Exchange(int Index1, int Index2);

    // True while jobs of the pool have not handed back their pictures. In icon styles a row
    // is marked ready only while its picture is being made.
    bool ThumbnailJobsPending() const { return FJobs.Pending(); }
    // Drops the jobs not yet started, waits for the running ones and throws
    // their results away (their PNG files too); the rows that waited for
    // them are drawn again by a walk this starts.
    void CancelThumbnailJobs();
    // Stops the walk and drops every job as CancelThumbnailJobs does, but
    // draws nothing again: for a view whose rows all go, or that goes. A
    // view whose jobs use a cache it owns calls this before the cache goes.
    void DropThumbnailJobs();

    TImageList* LargeIcons() const { return FLargeIcons; }
    const TBitmapEx& WorkBitmap() const { return FBitmap; }
    int DrawIndex() const { return FDrawIndex; }
    bool DrawThumbnail() const { return FDrawThmbnail; }
    // Behind the square of the row's picture (as high as the row) and a gap.
    QRect CaptionRect(const QRect& Cell) const override { return Cell.adjusted(Cell.height() + 8, 0, 0, 0); }
    // The icon display of the icon styles (hidden in report style).
    QListView* IconView() const { return FIconView; }

    TListViewThumbnailGetDisplayTextEvent OnGetDisplayText;
    TListViewThumbnailGetDisplayBitmapEvent OnGetDisplayBitmap;

    // One zoom step of a view that has zoom steps; the base has none.
    virtual void ZoomIn() {}
    virtual void ZoomOut() {}

protected:
    // With wheel zoom on (views with zoom steps), Ctrl and the wheel zoom
    // instead of scrolling and the turn is consumed; otherwise the wheel
    // scrolls as in any list view.
    void SetWheelZoom(bool Value) { FWheelZoom = Value; }
    void DoWheelScroll(int WheelDelta, TShiftState Shift, bool& Handled) override;

    virtual void DoGetDisplayText(int Index, int Column, QString& Text);
    // Paints the picture of item Index into Bitmap, at Bitmap's size.
    virtual void DoGetDisplayBitmap(int Index, TBitmapEx* Bitmap);
    // Icon styles: either paints the picture of Index into Bitmap now and
    // answers false (the base paints with DoGetDisplayBitmap), or fills Job
    // and answers true to have the picture made on the pool.
    virtual bool DoGetThumbnailJob(int Index, TBitmapEx* Bitmap, TThumbnailJob& Job);
    // The key of what row Index shows now, as its jobs name it.
    virtual QString ThumbnailKey(int Index);
    // Draws one picture on the user-interface thread (the draw request).
    virtual void WMThumbnailDraw(int Index);

    void DrawItem(QPainter* Canvas, TListItem* Item, const QRect& Rect, TOwnerDrawState State) override;
    void WMColumnAutoWidth() override;
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* e) override;

private:
    friend class TListViewThumbnailThread;

    // Requests the worker sends and the user-interface thread answers.
    enum class TRequest { ItemCount, ThumbReady };
    // Worker side: blocks until the user-interface thread has answered.
    int SendRequest(TRequest Request, int Arg);
    // User-interface side: answers the pending request, if any.
    void AnswerRequest();
    // Worker side: posts a pass from Index and answers its serial number.
    int PostDrawRequest(int Index);
    // Worker side: waits until the pass Serial is done and answers the index
    // after the last one it visited; -1 when the worker was stopped first.
    int WaitForPass(int Serial, QThread* Worker);
    // User-interface side: draws the missing pictures from Index on within
    // the time budget and answers the pass Serial.
    void DrawPass(int Index, int Serial);
    void UpdateIconDisplay();
    // Starts a walk from Index, or from where an interrupted walk stood
    // when that comes first.
    void StartWalk(int Index);
    // True when a running walk has still to reach row Index.
    bool WalkReaches(int Index) const;
    // True when row Index has neither its picture nor one being made.
    bool RowNeedsPicture(int Index) const;
    // Hands Job for row Index to the pool.
    void StartJob(int Index, TThumbnailJob&& Job);
    // Places the finished pictures within the time budget.
    void PlaceFinishedJobs();
    void PlacePicture(int Index, const QImage& Picture);

    std::unique_ptr<TListViewThumbnailThread> FThread;
    TImageList* FLargeIcons;
    TBitmapEx FBitmap;
    int FDrawIndex = -1;
    std::atomic<bool> FDrawComplete{false};
    bool FDrawThmbnail = false;
    bool FWheelZoom = false;
    std::vector<bool> FThumbReady;
    QListView* FIconView = nullptr;
    // Where the last walk stopped before it had visited every row (INT_MAX
    // when it had): the next walk starts there at the latest.
    int FUnreached = INT_MAX;

    // The one pending request of the worker.
    std::mutex FRequestLock;
    std::condition_variable FRequestAnswered;
    bool FRequestPending = false;
    TRequest FRequest = TRequest::ItemCount;
    int FRequestArg = 0;
    int FRequestAnswer = 0;

    // The passes: the serial of the last one posted, and the answer of the
    // last one drawn.
    std::atomic<int> FPassSerial{0};
    // The pass the worker asked for and the user-interface thread has not
    // begun yet.
    bool FPassRequested = false;
    int FPassRequestIndex = 0;
    int FPassRequestSerial = 0;
    std::mutex FPassLock;
    std::condition_variable FPassDone;
    int FPassAnswered = 0;
    int FPassEnd = 0;

    // The jobs on the pool. The generation changes with the thumbnail size,
    // whose pictures the older jobs do not fit.
    TThumbnailJobs FJobs;
    int FGeneration = 0;
};
