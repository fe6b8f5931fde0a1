#include "music/FormMusicLyricTelopPreview.h"

#include "music/render/MusicLyricTelop.h"
#include "music/render/MusicLyricTelopLayout.h"
#include "music/render/MusicLyricTelopRender.h"
#include "music/song/SongData.h"
#include "persistence/AppFolder.h"
#include "platform/DebugOutput.h"
#include "platform/SystemColors.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdlib>

namespace {

constexpr platform::TColor ColorSilver = 0xC0C0C0;
constexpr platform::TColor ColorGray = 0x808080;
constexpr platform::TColor ColorGreen = 0x008000;
constexpr platform::TColor ColorLime = 0x00FF00;

// Pixel positions come from times and keys read from files; they are kept
// within this margin around the strip before they reach the painter, far
// enough out that a text starting there stays out of view.
constexpr int DrawMargin = 1 << 16;

int ClampDraw(qint64 Value, int Extent)
{
    return int(std::clamp<qint64>(Value, -DrawMargin, qint64(Extent) + DrawMargin));
}

QColor ToQColor(platform::TColor Color) { return platform::ColorToQColor(Color); }

QVBoxLayout* FillLayout(QWidget* Parent)
{
    auto* layout = new QVBoxLayout(Parent);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return layout;
}

void SetFontHeight(QPainter& Painter, const QFont& Base, int PixelHeight)
{
    QFont f = Base;
    f.setPixelSize(std::max(1, PixelHeight));
    Painter.setFont(f);
}

// Text with its top-left corner at (X, Y); on Background when one is given.
void TextOut(QPainter& Painter, int X, int Y, const QString& Text, const QColor* Background)
{
    Painter.setBackgroundMode(Background ? Qt::OpaqueMode : Qt::TransparentMode);
    if (Background)
        Painter.setBackground(*Background);
    const QFontMetrics fm(Painter.font());
    Painter.drawText(QRect(X, Y, fm.horizontalAdvance(Text) + 1, fm.height()), Qt::AlignLeft | Qt::AlignTop, Text);
}

// The sizes of a bitmap fill and a one-pixel frame: the frame covers Left to
// Right - 1 and Top to Bottom - 1, the fill the inside.
void FrameRect(QPainter& Painter, const QRect& R, const QColor& Pen, const QColor& Brush)
{
    if (R.isEmpty())
        return;
    Painter.fillRect(R, Pen);
    const QRect inner = R.adjusted(1, 1, -1, -1);
    if (!inner.isEmpty())
        Painter.fillRect(inner, Brush);
}

// A single line of text in R, starting at its left, centred vertically, on
// Background, cut at R.
void TextInRect(QPainter& Painter, const QRect& R, const QString& Text, const QColor& Background)
{
    if (R.isEmpty() || Text.isEmpty())
        return;
    Painter.save();
    Painter.setClipRect(R);
    Painter.setBackgroundMode(Qt::OpaqueMode);
    Painter.setBackground(Background);
    Painter.drawText(R, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, Text);
    Painter.restore();
}

// The rectangle from Left to Right (exclusive) and Top to Bottom, or an empty
// one when it lies outside 0..Width (right edge before 0, left edge past
// the width).
QRect BandRect(qint64 Left, qint64 Right, int Top, int Bottom, int Width)
{
    if (Right < 0 || Left > Width)
        return QRect();
    const int l = ClampDraw(Left, Width);
    const int r = ClampDraw(Right, Width);
    return QRect(QPoint(l, Top), QPoint(r - 1, Bottom - 1));
}

} // namespace

QString LyricTelopPreviewKeyLabel(int Key)
{
    static const char* const names[12] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
    if (Key < 0 || Key > 127)
        return QString();
    if (Key % 12 == 0)
        return QString::asprintf("%d C", Key / 12 - 1);
    return QStringLiteral("  ") + QString::fromLatin1(names[Key % 12]);
}

// TMusicLyricTelopPianoRollPreviewPaintBox -----------------------------------------------------

TMusicLyricTelopPianoRollPreviewPaintBox::TMusicLyricTelopPianoRollPreviewPaintBox(QWidget* AOwner)
    : QWidget(AOwner)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

TMusicLyricTelopPianoRollPreviewPaintBox::~TMusicLyricTelopPianoRollPreviewPaintBox() = default;

void TMusicLyricTelopPianoRollPreviewPaintBox::SetTrackIndex(int Value)
{
    if (Value == FTrackIndex)
        return;
    FTrackIndex = Value;
    update();
}

void TMusicLyricTelopPianoRollPreviewPaintBox::PaintBuffer()
{
    const int cw = width();
    const int ch = height();
    if (FBuffer.width() != cw || FBuffer.height() != ch)
        FBuffer = QImage(cw, ch, QImage::Format_RGB888);
    if (FBuffer.isNull())
        return;
    FBuffer.fill(Qt::black);
    if (!FLayout)
        return;
    QPainter painter(&FBuffer);
    const int K = FLayout->KeyHeight();
    const int P = FLayout->KeyPosition();
    const QColor silver = ToQColor(ColorSilver);

    if (FSongData) {
        painter.setPen(silver);
        SetFontHeight(painter, font(), (2 * K) / 3);
        const QColor white = ToQColor(platform::clWhite);
        for (const TSongTempoItem* beat : *FSongData->Beats()) {
            const int x = FLayout->SecToPixel(beat->Sec());
            if (x < 0 || x > cw)
                continue;
            painter.setPen(silver);
            painter.drawLine(x, 0, x, ch);
            painter.setPen(ToQColor(platform::clBlack));
            TextOut(painter, x, 0, QString::number(beat->Index()), &white);
        }
    }

    painter.setPen(silver);
    for (int k = 0; k <= 127; k += 12) {
        const qint64 y = qint64(128 - k - P) * K;
        if (y >= 0 && y <= ch)
            painter.drawLine(0, int(y), cw, int(y));
    }

    if (!FSongData || FTrackIndex < 0 || FTrackIndex >= FSongData->Tracks()->Count())
        return;
    const int labelHeight = (2 * K) / 4;
    for (const TSongNoteItem* note : *FSongData->Notes()) {
        const int x1 = FLayout->SecToPixel(note->StartSec());
        const int x2 = FLayout->SecToPixel(note->EndSec());
        if (x2 < 0 || x1 > cw)
            continue;
        const qint64 y = (qint64(127) - note->Key() - P) * K;
        if (y + K < 0 || y > ch)
            continue;
        const int top = int(y);
        const int left = ClampDraw(x1, cw);
        const int right = ClampDraw(x2, cw);
        if (right > left)
            painter.fillRect(QRect(left, top, right - left, K), ToQColor(TrackIndexToColor(note->TrackIndex())));
        painter.setPen(ToQColor(ContrastTextColor(note->TrackIndex())));
        SetFontHeight(painter, font(), labelHeight);
        TextOut(painter, ClampDraw(qint64(x1) + 4, cw), top + (K - labelHeight) / 2 - 4,
                LyricTelopPreviewKeyLabel(note->Key()), nullptr);
    }
}

void TMusicLyricTelopPianoRollPreviewPaintBox::paintEvent(QPaintEvent*)
{
    platform::Guarded("telop piano-roll preview paint", [this] {
        PaintBuffer();
        QPainter painter(this);
        painter.drawImage(0, 0, FBuffer);
    });
}

// TMusicLyricTelopLyricPreviewPaintBox ---------------------------------------------------------

TMusicLyricTelopLyricPreviewPaintBox::TMusicLyricTelopLyricPreviewPaintBox(QWidget* AOwner) : QWidget(AOwner)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

TMusicLyricTelopLyricPreviewPaintBox::~TMusicLyricTelopLyricPreviewPaintBox() = default;

int TMusicLyricTelopLyricPreviewPaintBox::BandHeight() const
{
    return std::max(6, FLayout ? FLayout->KeyHeight() : 0);
}

void TMusicLyricTelopLyricPreviewPaintBox::PaintBuffer()
{
    const int cw = width();
    const int ch = height();
    if (FBuffer.width() != cw || FBuffer.height() != ch)
        FBuffer = QImage(cw, ch, QImage::Format_RGB888);
    if (FBuffer.isNull())
        return;
    FBuffer.fill(Qt::black);
    if (!FLayout)
        return;
    QPainter painter(&FBuffer);
    const int h = BandHeight();
    const QColor gray = ToQColor(ColorGray);

    if (FSongData) {
        painter.setPen(ToQColor(ColorSilver));
        for (const TSongTempoItem* beat : *FSongData->Beats()) {
            const int x = FLayout->SecToPixel(beat->Sec());
            if (x >= 0 && x <= cw)
                painter.drawLine(x, 0, x, ch);
        }
    }

    if (!FSyncs)
        return;
    SetFontHeight(painter, font(), h);
    const auto px = [this](double Sec) { return qint64(FLayout->SecToPixel(Sec)); };

    // The time each line is on screen.
    if (FLyricTelop) {
        for (TMusicLyricTelopItem* line : *FLyricTelop->Lines()) {
            if (line->TrackIndex() == -1)
                continue;
            const TMusicLyricTelopConfigRow* row = line->GetRowStyle();
            if (!row)
                continue;
            const QRect r = BandRect(px(line->StartSec() - row->StartOffset()), px(line->EndSec() + row->EndOffset()),
                                     h, 2 * h, cw);
            FrameRect(painter, r, gray, ToQColor(ColorGreen));
        }
    }

    const QColor red = ToQColor(platform::clRed);
    const QColor white = ToQColor(platform::clWhite);
    const QColor black = ToQColor(platform::clBlack);

    // The groups with their lyric characters.
    for (TMusicLyricTelopGroupItem* group : *FSyncs) {
        const bool selected = group == FSelectGroup;
        const QColor brush = selected ? red : ToQColor(ColorLime);
        painter.setPen(selected ? white : black);
        const QRect r = BandRect(px(group->StartSec()), px(group->EndSec()), h, 2 * h, cw);
        if (r.isNull())
            continue;
        FrameRect(painter, r, gray, brush);
        for (const TMusicLyricTelopWordItem* word : *group->Lyrics()) {
            const QRect wr = BandRect(px(word->StartSec()), px(word->EndSec()), h, 2 * h, cw);
            if (wr.isNull())
                continue;
            FrameRect(painter, wr, gray, brush);
            TextInRect(painter, wr, word->Text(), brush);
        }
    }

    // The ruby characters.
    painter.setPen(white);
    for (TMusicLyricTelopGroupItem* group : *FSyncs) {
        const QColor brush = group == FSelectGroup ? red : black;
        for (const TMusicLyricTelopWordItem* word : *group->Rubis()) {
            const QRect wr = BandRect(px(word->StartSec()), px(word->EndSec()), 0, h, cw);
            if (wr.isNull())
                continue;
            FrameRect(painter, wr, gray, brush);
            TextInRect(painter, wr, word->Text(), brush);
        }
    }

    // The sync scales, without a frame.
    for (TMusicLyricTelopGroupItem* group : *FSyncs) {
        const qint64 left = px(group->StartSec());
        const qint64 right = px(group->EndSec());
        if (right < 0 || left >= cw)
            continue;
        const QRect r(QPoint(ClampDraw(left, cw), 2 * h), QPoint(ClampDraw(right, cw) - 1, 3 * h - 1));
        TextInRect(painter, r, QString::number(group->SyncScale()), group == FSelectGroup ? red : black);
    }
}

void TMusicLyricTelopLyricPreviewPaintBox::paintEvent(QPaintEvent*)
{
    platform::Guarded("telop lyric preview paint", [this] {
        PaintBuffer();
        QPainter painter(this);
        painter.drawImage(0, 0, FBuffer);
    });
}

// TFormMusicLyricTelopPreview ------------------------------------------------------------------

TFormMusicLyricTelopPreview::TFormMusicLyricTelopPreview(QObject* AOwner) : TForm(AOwner)
{
    setWindowTitle(QStringLiteral("プレビュー"));
    // A title without buttons: the page decides when the window goes.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    SetDesignFont(QStringLiteral("Segoe UI"), 12);
    resize(624, 441);

    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    Panel3 = new QWidget(this);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    Panel3->setFixedWidth(24);
    QVBoxLayout* left = FillLayout(Panel3);
    scrKey = new QScrollBar(Qt::Vertical, Panel3);
    scrKey->setObjectName(QStringLiteral("scrKey"));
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
    auto* time = new QHBoxLayout(Panel8);
    time->setContentsMargins(0, 0, 0, 0);
    time->setSpacing(0);
    ScrTime = new QScrollBar(Qt::Horizontal, Panel8);
    ScrTime->setObjectName(QStringLiteral("ScrTime"));
    ScrTime->setPageStep(0);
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

    FormCreate();
    // The strip's own size decides the layout's, whatever moved it.
    PanelPianoRoll->installEventFilter(this);
}

TFormMusicLyricTelopPreview::~TFormMusicLyricTelopPreview()
{
    PanelPianoRoll->removeEventFilter(this);
    FormDestroy();
}

void TFormMusicLyricTelopPreview::FormCreate()
{
    FBound = std::make_unique<TRTTIFormBounds>();
    FixAppFolderRoot();
    FBound->SetFilename(GetAppFilePath(QStringLiteral("Music"), QStringLiteral("LyricTelopPreviewWindow.ini")));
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
    FPaintLyric = nullptr;
    delete FPaintPianoRoll;
    FPaintPianoRoll = nullptr;
    FBound.reset();
}

bool TFormMusicLyricTelopPreview::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Watched == PanelPianoRoll && Event->type() == QEvent::Resize)
        platform::Guarded("telop preview resize", [this] { FormResize(); });
    return TForm::eventFilter(Watched, Event);
}

void TFormMusicLyricTelopPreview::FormShow()
{
    if (!FBound->LoadFromFile())
        FBound->InitializeFromForm(this);
    FBound->SelfToForm(this);
    SetTrackIndex(0);
    if (FLayout) {
        UpdateKeyRange();
        scrKey->setValue(FLayout->GetAutoKeyTopFromVisibleNotes());
    }
    RepaintStrips();
}

void TFormMusicLyricTelopPreview::FormClose(TCloseAction& Action)
{
    StoreFormBound(*FBound, this);
    // The window stays for the next show; the page frees it.
    Action = caHide;
}

void TFormMusicLyricTelopPreview::PositionSave()
{
    StoreFormBound(*FBound, this);
}

void TFormMusicLyricTelopPreview::FormResize()
{
    if (!PanelPianoRoll)
        return;
    scrKey->setFixedHeight(PanelPianoRoll->height());
    if (FLayout) {
        FLayout->SetWidth(PanelPianoRoll->width());
        FLayout->SetHeight(PanelPianoRoll->height());
    }
}

void TFormMusicLyricTelopPreview::UpdateKeyRange()
{
    // A view taller than the 128 keys has nothing to scroll.
    scrKey->setMaximum(std::max(0, 127 - FLayout->KeyCount()));
}

void TFormMusicLyricTelopPreview::RepaintStrips()
{
    FPaintPianoRoll->update();
    FPaintLyric->update();
}

void TFormMusicLyricTelopPreview::SetSongData(TSongData* Value)
{
    FSongData = Value;
    if (FLayout)
        FLayout->SetSongData(Value);
    FPaintPianoRoll->SetSongData(Value);
    FPaintLyric->SetSongData(Value);
}

void TFormMusicLyricTelopPreview::SetTrackIndex(int Value)
{
    FTrackIndex = Value;
    if (FLayout)
        FLayout->SetTrackIndex(Value);
    FPaintPianoRoll->SetTrackIndex(Value);
    if (!FSongData || !FLayout || Value < 0 || Value >= FSongData->Tracks()->Count())
        return;
    const TSongNoteListEx* notes = FSongData->Tracks()->GetTracks(Value)->Notes();
    if (notes->Count() > 0)
        ScrTime->setMaximum(std::max(0, FLayout->SecToTick(notes->Items(notes->Count() - 1)->EndSec())));
}

void TFormMusicLyricTelopPreview::SetLyricTelop(TMusicLyricTelop* Value)
{
    FLyricTelop = Value;
    FPaintLyric->SetSyncs(Value ? Value->Syncs() : nullptr);
    FPaintLyric->SetLyricTelop(Value);
}

void TFormMusicLyricTelopPreview::SetLayout(TMusicLyricTelopLayout* Value)
{
    FLayout = Value;
    FPaintPianoRoll->SetLayout(Value);
    FPaintLyric->SetLayout(Value);
    if (Value) {
        Value->SetSongData(FSongData);
        FormResize();
    }
}

void TFormMusicLyricTelopPreview::SetTickPosition(int Value)
{
    ScrTime->setValue(Value);
}

void TFormMusicLyricTelopPreview::SetSelectGroup(TMusicLyricTelopGroupItem* Value)
{
    FSelectGroup = Value;
    FPaintLyric->SetSelectGroup(Value);
}

void TFormMusicLyricTelopPreview::View()
{
    ScrTimeChange();
}

void TFormMusicLyricTelopPreview::ScrTimeChange()
{
    if (FLayout) {
        FLayout->SetTickPosition(ScrTime->value());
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
