/*
 * Builds the lyric-telop preview window: a left column with the key scroll bar and the key zoom
 * buttons, and a right column that stacks the piano-roll strip, the time scroll bar with the time
 * zoom buttons, and the fixed-height lyric strip. The window draws nothing itself. Each setter
 * stores its pointer and passes it on to the shared layout and to the strips, and each scroll or
 * zoom handler changes the layout first and then repaints both strips. The layout may be null, and
 * then the handlers only repaint. Resizes of the piano-roll panel, caught by the event filter,
 * give the layout its width and height.
 */
#include "music/FormMusicLyricTelopPreview.h"

#include "controls/FillLayout.h"
#include "music/render/MusicLyricTelop.h"
#include "music/render/MusicLyricTelopLayout.h"
#include "music/render/MusicLyricTelopRender.h"
#include "music/song/SongData.h"
#include "platform/DebugOutput.h"
#include "platform/SystemColors.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdlib>

// TFormMusicLyricTelopPreview ------------------------------------------------------------------

TFormMusicLyricTelopPreview::TFormMusicLyricTelopPreview(QObject* AOwner)
    : TMusicPreviewForm(AOwner, QStringLiteral("LyricTelopPreviewWindow.ini"))
{
    SetDesignFont(QStringLiteral("Segoe UI"), 12);

    auto* outer = FillLayout<QHBoxLayout>(this);

    Panel3 = new QWidget(this);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    Panel3->setFixedWidth(24);
    QVBoxLayout* left = FillLayout(Panel3);
    scrKey = new QScrollBar(Qt::Vertical, Panel3);
    scrKey->setObjectName(QStringLiteral("scrKey"));
    // The range is set from the layout's key count in UpdateKeyRange; until that runs, the bar
    // keeps Qt's default range.
    scrKey->setPageStep(0);
    left->addWidget(scrKey, 0, Qt::AlignHCenter);
    btnKeyZoomIn = new QPushButton(QStringLiteral("+"), Panel3);
    btnKeyZoomIn->setObjectName(QStringLiteral("btnKeyZoomIn"));
    btnKeyZoomOut = new QPushButton(QStringLiteral("-"), Panel3);
    btnKeyZoomOut->setObjectName(QStringLiteral("btnKeyZoomOut"));
    for (QPushButton* b : {btnKeyZoomIn, btnKeyZoomOut}) {
        b->setFixedSize(22, 25);
        left->addWidget(b, 0, Qt::AlignHCenter);
    }
    left->addStretch(1);
    outer->addWidget(Panel3);

    Panel4 = new QWidget(this);
    Panel4->setObjectName(QStringLiteral("Panel4"));
    QVBoxLayout* right = FillLayout(Panel4);
    Panel5 = new QWidget(Panel4);
    Panel5->setObjectName(QStringLiteral("Panel5"));
    QVBoxLayout* upper = FillLayout(Panel5);
    PanelPianoRoll = new QWidget(Panel5);
    PanelPianoRoll->setObjectName(QStringLiteral("PanelPianoRoll"));
    upper->addWidget(PanelPianoRoll, 1);
    Panel8 = new QWidget(Panel5);
    Panel8->setObjectName(QStringLiteral("Panel8"));
    Panel8->setFixedHeight(23);
    auto* time = FillLayout<QHBoxLayout>(Panel8);
    ScrTime = new QScrollBar(Qt::Horizontal, Panel8);
    ScrTime->setObjectName(QStringLiteral("ScrTime"));
    ScrTime->setPageStep(0);
    // A placeholder range: SetTrackIndex later replaces only the maximum, with the tick of the
    // last note's end, so the minimum stays 0.
    ScrTime->setRange(0, 100);
    time->addWidget(ScrTime, 1);
    btnTimeZoomOut = new QPushButton(QStringLiteral("-"), Panel8);
    btnTimeZoomOut->setObjectName(QStringLiteral("btnTimeZoomOut"));
    btnTimeZoomIn = new QPushButton(QStringLiteral("+"), Panel8);
    btnTimeZoomIn->setObjectName(QStringLiteral("btnTimeZoomIn"));
    for (QPushButton* b : {btnTimeZoomOut, btnTimeZoomIn}) {
        b->setFixedWidth(25);
        b->setFixedHeight(23);
        time->addWidget(b);
    }
    upper->addWidget(Panel8);
    right->addWidget(Panel5, 1);
    PanelLyric = new QWidget(Panel4);
    PanelLyric->setObjectName(QStringLiteral("PanelLyric"));
    PanelLyric->setFixedHeight(64);
    right->addWidget(PanelLyric);
    outer->addWidget(Panel4, 1);

    // Makes a slot that runs Handler through platform::Guarded under the label Where. The signal's
    // own argument (the new value or the checked flag) is dropped, because the handlers read the
    // controls themselves.
    const auto guarded = [this](const char* Where, void (TFormMusicLyricTelopPreview::*Handler)()) {
        return [this, Where, Handler] { platform::Guarded(Where, [this, Handler] { (this->*Handler)(); }); };
    };
    connect(scrKey, &QScrollBar::valueChanged, this,
            guarded("telop preview key scroll", &TFormMusicLyricTelopPreview::scrKeyChange));
    connect(ScrTime, &QScrollBar::valueChanged, this,
            guarded("telop preview time scroll", &TFormMusicLyricTelopPreview::ScrTimeChange));
    connect(btnKeyZoomIn, &QPushButton::clicked, this,
            guarded("telop preview key zoom", &TFormMusicLyricTelopPreview::btnKeyZoomInClick));
    connect(btnKeyZoomOut, &QPushButton::clicked, this,
            guarded("telop preview key zoom", &TFormMusicLyricTelopPreview::btnKeyZoomOutClick));
    connect(btnTimeZoomIn, &QPushButton::clicked, this,
            guarded("telop preview time zoom", &TFormMusicLyricTelopPreview::btnTimeZoomInClick));
    connect(btnTimeZoomOut, &QPushButton::clicked, this,
            guarded("telop preview time zoom", &TFormMusicLyricTelopPreview::btnTimeZoomOutClick));

    // Creates the two strips. The setters below use them without a null check, so they have to
    // exist before the window is used.
    FormCreate();
    // The strip's own size decides the layout's, whatever moved it.
    PanelPianoRoll->installEventFilter(this);
}

TFormMusicLyricTelopPreview::~TFormMusicLyricTelopPreview()
{
    // The filter goes first so that no resize of the panel reaches FormResize while the strips are
    // being freed.
    PanelPianoRoll->removeEventFilter(this);
    FormDestroy();
}

void TFormMusicLyricTelopPreview::FormCreate()
{
    FPaintPianoRoll = new TMusicLyricTelopPianoRollPreviewPaintBox(PanelPianoRoll);
    FPaintPianoRoll->setObjectName(QStringLiteral("PaintPianoRoll"));
    FillLayout(PanelPianoRoll)->addWidget(FPaintPianoRoll);
    FPaintLyric = new TMusicLyricTelopLyricPreviewPaintBox(PanelLyric);
    FPaintLyric->setObjectName(QStringLiteral("PaintLyric"));
    FillLayout(PanelLyric)->addWidget(FPaintLyric);
    // Both strips draw with the window's font: they inherit it.
}

void TFormMusicLyricTelopPreview::FormDestroy()
{
    delete FPaintLyric;
    // Nulled so that PaintLyric() and PaintPianoRoll() return null rather than a freed strip.
    FPaintLyric = nullptr;
    delete FPaintPianoRoll;
    FPaintPianoRoll = nullptr;
}

bool TFormMusicLyricTelopPreview::eventFilter(QObject* Watched, QEvent* Event)
{
    // Only resizes of the piano-roll panel are acted on. Every event, that one included, still
    // goes on to TForm's filter.
    if (Watched == PanelPianoRoll && Event->type() == QEvent::Resize)
        platform::Guarded("telop preview resize", [this] { FormResize(); });
    return TForm::eventFilter(Watched, Event);
}

void TFormMusicLyricTelopPreview::FormShow()
{
    TMusicPreviewForm::FormShow();
    // Track 0 sets the time bar's range before anything scrolls.
    SetTrackIndex(0);
    if (FLayout) {
        // The range comes before the value because QScrollBar clamps setValue to the current
        // maximum. An old, smaller maximum would cut the automatic key top short.
        UpdateKeyRange();
        scrKey->setValue(FLayout->GetAutoKeyTopFromVisibleNotes());
    }
    RepaintStrips();
}

void TFormMusicLyricTelopPreview::FormResize()
{
    if (!PanelPianoRoll)
        return;
    // The key bar stays exactly as tall as the strip it scrolls, whatever the rest of the column
    // holds.
    scrKey->setFixedHeight(PanelPianoRoll->height());
    if (FLayout) {
        FLayout->SetWidth(PanelPianoRoll->width());
        FLayout->SetHeight(PanelPianoRoll->height());
    }
}

// Needs a layout, and every caller checks FLayout first. For example, a view of 48 keys gives a
// maximum of 127 − 48 = 79, and a view of 200 keys gives 0.
void TFormMusicLyricTelopPreview::UpdateKeyRange()
{
    // A view taller than the 128 keys has nothing to scroll.
    scrKey->setMaximum(std::max(0, 127 - FLayout->KeyCount()));
}

void TFormMusicLyricTelopPreview::RepaintStrips()
{
    // update() only schedules the repaint, so several calls in one handler cost one paint of each
    // strip.
    FPaintPianoRoll->update();
    FPaintLyric->update();
}

void TFormMusicLyricTelopPreview::SetSongData(TSongData* Value)
{
    // Kept even without a layout, so that SetLayout can hand it to a layout given later.
    FSongData = Value;
    if (FLayout)
        FLayout->SetSongData(Value);
    FPaintPianoRoll->SetSongData(Value);
    FPaintLyric->SetSongData(Value);
}

void TFormMusicLyricTelopPreview::SetTrackIndex(int Value)
{
    FTrackIndex = Value;
    // The layout and the upper strip get the index before the checks below, so an index outside
    // the song still reaches them; only the time bar's range depends on the checks.
    if (FLayout)
        FLayout->SetTrackIndex(Value);
    FPaintPianoRoll->SetTrackIndex(Value);
    if (!FSongData || !FLayout || Value < 0 || Value >= FSongData->Tracks()->Count())
        return;
    const TSongNoteListEx* notes = FSongData->Tracks()->GetTracks(Value)->Notes();
    // An empty track leaves the time bar's maximum as it was. Otherwise the maximum is the tick of
    // the last note in the list, and a negative tick gives 0.
    if (notes->Count() > 0)
        ScrTime->setMaximum(std::max(0, FLayout->SecToTick(notes->Items(notes->Count() - 1)->EndSec())));
}

void TFormMusicLyricTelopPreview::SetLyricTelop(TMusicLyricTelop* Value)
{
    FLyricTelop = Value;
    // A null document also clears the strip's syncs, so the strip never keeps the syncs of a
    // document it no longer shows.
    FPaintLyric->SetSyncs(Value ? Value->Syncs() : nullptr);
    FPaintLyric->SetLyricTelop(Value);
}

void TFormMusicLyricTelopPreview::SetLayout(TMusicLyricTelopLayout* Value)
{
    FLayout = Value;
    FPaintPianoRoll->SetLayout(Value);
    FPaintLyric->SetLayout(Value);
    if (Value) {
        // The song may have come before the layout, so it is pushed again, and FormResize gives
        // the new layout the panel's current size.
        Value->SetSongData(FSongData);
        FormResize();
    }
}

void TFormMusicLyricTelopPreview::SetTickPosition(int Value)
{
    // Qt clamps the value to the bar's range. valueChanged, and with it ScrTimeChange, fires only
    // when the value actually changes.
    ScrTime->setValue(Value);
}

void TFormMusicLyricTelopPreview::SetSelectGroup(TMusicLyricTelopGroupItem* Value)
{
    FSelectGroup = Value;
    FPaintLyric->SetSelectGroup(Value);
}

void TFormMusicLyricTelopPreview::View()
{
    // Calls the handler directly, so the strips redraw even when the scroll bar's value is
    // unchanged.
    ScrTimeChange();
}

void TFormMusicLyricTelopPreview::ScrTimeChange()
{
    if (FLayout) {
        FLayout->SetTickPosition(ScrTime->value());
        // When the automatic key top differs from the bar's value, this setValue fires
        // scrKeyChange, which moves the layout's key position and repaints before the repaint
        // below.
        scrKey->setValue(FLayout->GetAutoKeyTopFromVisibleNotes());
    }
    RepaintStrips();
}

void TFormMusicLyricTelopPreview::scrKeyChange()
{
    if (FLayout)
        FLayout->SetKeyPosition(scrKey->value());
    RepaintStrips();
}

void TFormMusicLyricTelopPreview::btnKeyZoomInClick()
{
    if (FLayout) {
        FLayout->KeyZoomIn();
        // A zoom changes the key count. If the bar's value lies beyond the new maximum, Qt pulls
        // it back and fires scrKeyChange.
        UpdateKeyRange();
    }
    RepaintStrips();
}

void TFormMusicLyricTelopPreview::btnKeyZoomOutClick()
{
    if (FLayout) {
        FLayout->KeyZoomOut();
        UpdateKeyRange();
    }
    RepaintStrips();
}

void TFormMusicLyricTelopPreview::btnTimeZoomInClick()
{
    if (FLayout)
        FLayout->TickZoomIn();
    RepaintStrips();
}

void TFormMusicLyricTelopPreview::btnTimeZoomOutClick()
{
    if (FLayout)
        FLayout->TickZoomOut();
    RepaintStrips();
}
