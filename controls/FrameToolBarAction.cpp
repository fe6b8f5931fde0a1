/*
 * Gives tool bar buttons drawn 32x32 pictures and runs a stored procedure when one is clicked. A
 * table maps each action kind to a caption, a hint and an image index, and ToolBarActionPicture
 * paints that kind's picture. NewPictureToolBar and AddToolBarActionButton size any bar's image
 * list for these pictures. TFrameToolBarAction fills its own image list in kind order, so a table
 * entry's image index picks its kind's picture. Add keeps each procedure in FProcs and tags the
 * button with its position there, and ButtonClick finds the procedure again by that tag.
 */
#include "controls/FrameToolBarAction.h"

#include "controls/FillLayout.h"
#include "platform/DebugOutput.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <cmath>

const TToolBarActionDef& ToolBarActionDef(TToolBarActionKind Kind)
{
    // Each entry's image index equals its position, and the TFrameToolBarAction constructor adds
    // pictures in that same kind order, so the table, the enum and that loop must stay in step.
    static const std::array<TToolBarActionDef, ToolBarActionKindCount> Defs = {{
        {QStringLiteral("上へ"), QStringLiteral("選択した要素を上へ移動"), 0},
        {QStringLiteral("下へ"), QStringLiteral("選択した要素を下へ移動"), 1},
        {QStringLiteral("逆順"), QStringLiteral("逆順に並び替える"), 2},
        {QStringLiteral("追加"), QStringLiteral("要素を追加"), 3},
        {QStringLiteral("複製"), QStringLiteral("要素をコピーして追加"), 4},
        {QStringLiteral("削除"), QStringLiteral("要素を削除"), 5},
        {QStringLiteral("開く"), QStringLiteral("ファイルを開く"), 6},
        {QStringLiteral("音楽"), QStringLiteral("音楽データを再読込"), 7},
        {QStringLiteral("更新"), QStringLiteral("画面を更新し再読込"), 8},
        {QStringLiteral("表情"), QStringLiteral("表情を再取得"), 9},
        {QStringLiteral("読込"), QStringLiteral("AviUtl2から読み込み"), 10},
        {QStringLiteral("書込"), QStringLiteral("AviUtl2へ書き込み"), 11},
        {QStringLiteral("改名"), QStringLiteral("名前を変更"), 12},
        {QStringLiteral("送信"), QStringLiteral("選択中の要素をAviUtl2へ送る"), 13},
        {QStringLiteral("全送"), QStringLiteral("全ての要素をAviUtl2へ送る"), 14},
        {QStringLiteral("拡大"), QStringLiteral("大きく表示"), 15},
        {QStringLiteral("縮小"), QStringLiteral("小さく表示"), 16},
        {QStringLiteral("貼付"), QStringLiteral("クリップボードから貼り付け"), 17},
        {QStringLiteral("親へ"), QStringLiteral("ひとつ上のフォルダを開く"), 18},
        {QStringLiteral("画像"), QStringLiteral("画像として扱う"), 19},
    }};
    const int i = int(Kind);
    // A kind outside 0 .. ToolBarActionKindCount - 1 falls back to the first entry; for example,
    // kind 25 returns entry 0.
    return Defs[std::size_t(i >= 0 && i < ToolBarActionKindCount ? i : 0)];
}

QImage ToolBarActionPicture(TToolBarActionKind Kind)
{
    // The image starts fully transparent, so only the strokes drawn below show on the button.
    QImage img(32, 32, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor ink(40, 60, 140);
    p.setPen(QPen(ink, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    // d is the unit direction and n its normal, and the head's tip lies 2 px beyond to, with its
    // base 7 px back and 6 px to each side. For (16,28) to (16,6), the length is 22 and d =
    // (0,-1), which gives a tip at (16,4) and corners at (22,13) and (10,13). A zero-length arrow
    // divides by 1 and gets a zero d instead of dividing by zero.
    auto arrow = [&p, &ink](QPointF from, QPointF to) {
        p.drawLine(from, to);
        const QPointF d = (to - from) / std::max(1.0, std::hypot((to - from).x(), (to - from).y()));
        const QPointF n(-d.y(), d.x());
        // The filled brush is only for the head; restoring it keeps later outlines such as
        // rectangles and arcs unfilled.
        p.save();
        p.setBrush(ink);
        p.drawPolygon(QPolygonF{to + d * 2, to - d * 7 + n * 6, to - d * 7 - n * 6});
        p.restore();
    };
    switch (Kind) {
    case TToolBarActionKind::taUp: arrow({16, 28}, {16, 6}); break;
    case TToolBarActionKind::taDown: arrow({16, 4}, {16, 26}); break;
    case TToolBarActionKind::taReverse:
        arrow({10, 28}, {10, 8});
        arrow({22, 4}, {22, 24});
        break;
    case TToolBarActionKind::taAdd:
        p.drawLine(16, 5, 16, 27);
        p.drawLine(5, 16, 27, 16);
        break;
    case TToolBarActionKind::taCopy:
        p.drawRect(4, 4, 16, 18);
        p.drawRect(12, 10, 16, 18);
        break;
    case TToolBarActionKind::taDelete:
        p.setPen(QPen(QColor(180, 30, 30), 4, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(7, 7, 25, 25);
        p.drawLine(25, 7, 7, 25);
        break;
    case TToolBarActionKind::taOpen:
        p.drawPolygon(QPolygonF{QPointF(3, 8), QPointF(12, 8), QPointF(15, 11), QPointF(29, 11), QPointF(29, 27),
                                QPointF(3, 27)});
        break;
    case TToolBarActionKind::taMusic:
        p.drawLine(12, 24, 12, 6);
        p.drawLine(12, 6, 26, 4);
        p.drawLine(26, 4, 26, 21);
        // The brush is set after the stem lines, so only the two note heads are filled.
        p.setBrush(ink);
        p.drawEllipse(QPointF(9, 25), 4, 3);
        p.drawEllipse(QPointF(23, 22), 4, 3);
        break;
    case TToolBarActionKind::taRefresh:
        // Angles are in sixteenths of a degree: the arc runs from 30 to 310 degrees, which leaves
        // a gap on the right where the arrow sits.
        p.drawArc(QRectF(6, 6, 20, 20), 30 * 16, 280 * 16);
        arrow({24, 13}, {25.5, 9});
        break;
    case TToolBarActionKind::taFace:
        p.drawEllipse(QRectF(4, 4, 24, 24));
        p.drawPoint(12, 13);
        p.drawPoint(20, 13);
        // The span from 200 to 340 degrees is the lower part of the ellipse, which forms the
        // smile.
        p.drawArc(QRectF(10, 12, 12, 10), 200 * 16, 140 * 16);
        break;
    case TToolBarActionKind::taRead:
        p.drawRect(4, 18, 24, 10);
        arrow({16, 2}, {16, 18});
        break;
    case TToolBarActionKind::taWrite:
        p.drawRect(4, 18, 24, 10);
        arrow({16, 20}, {16, 5});
        break;
    case TToolBarActionKind::taRename:
        // A pencil over a line of text.
        p.drawLine(4, 28, 28, 28);
        p.drawPolygon(QPolygonF{QPointF(8, 24), QPointF(9, 19), QPointF(23, 5), QPointF(27, 9), QPointF(13, 23)});
        break;
    case TToolBarActionKind::taSend:
        arrow({4, 16}, {26, 16});
        break;
    case TToolBarActionKind::taSendAll:
        arrow({4, 10}, {26, 10});
        arrow({4, 22}, {26, 22});
        break;
    // Both zoom kinds share the lens and the minus bar; only zoom-in adds the vertical bar that
    // makes a plus.
    case TToolBarActionKind::taZoomIn:
    case TToolBarActionKind::taZoomOut:
        p.drawEllipse(QRectF(4, 4, 18, 18));
        p.drawLine(QPointF(19, 19), QPointF(28, 28));
        p.drawLine(QPointF(9, 13), QPointF(17, 13));
        if (Kind == TToolBarActionKind::taZoomIn)
            p.drawLine(QPointF(13, 9), QPointF(13, 17));
        break;
    case TToolBarActionKind::taPaste:
        // A clipboard.
        p.drawRect(6, 6, 20, 23);
        // The clip on top is filled, while the board drawn before it stays an outline.
        p.setBrush(ink);
        p.drawRect(11, 3, 10, 5);
        break;
    case TToolBarActionKind::taParent:
        // A folder with an arrow out of its top.
        p.drawPolygon(QPolygonF{QPointF(3, 12), QPointF(11, 12), QPointF(14, 15), QPointF(29, 15), QPointF(29, 29),
                                QPointF(3, 29)});
        arrow({16, 24}, {16, 4});
        break;
    case TToolBarActionKind::taPicture:
        // A framed landscape.
        p.drawRect(QRectF(3, 6, 26, 20));
        p.drawPolyline(QPolygonF{QPointF(5, 24), QPointF(13, 15), QPointF(18, 20), QPointF(22, 16), QPointF(27, 22)});
        p.drawEllipse(QPointF(22, 11), 2, 2);
        break;
    }
    return img;
}

namespace {

// The size matches the 32x32 images from ToolBarActionPicture.
void SetPictureSize(TImageList& Images)
{
    Images.SetWidth(32);
    Images.SetHeight(32);
}

} // namespace

TToolBar* NewPictureToolBar(QWidget* Parent, TImageList* Images)
{
    auto* bar = new TToolBar(Parent);
    // The 54 px height leaves room for the caption under the 32 px picture.
    bar->SetButtonWidth(39);
    bar->SetButtonHeight(54);
    bar->SetShowCaptions(true);
    bar->SetAutoSize(true);
    if (Images) {
        SetPictureSize(*Images);
        bar->SetImages(Images);
    }
    return bar;
}

TToolButton* AddToolBarActionButton(TToolBar* Bar, TToolBarActionKind Kind, const QString& Caption,
                                    const QString& Hint, std::function<void()> Click)
{
    // A bar without an image list gets one. Every call appends a new picture, so adding the same
    // kind twice stores it twice.
    TImageList* images = Bar->Images();
    if (!images) {
        images = new TImageList(Bar);
        SetPictureSize(*images);
        Bar->SetImages(images);
    }
    const int picture = images->Add(ToolBarActionPicture(Kind));
    return Bar->AddButton(Caption, Hint, std::move(Click), picture);
}

TFrameToolBarAction::TFrameToolBarAction(QWidget* AOwner) : QWidget(AOwner)
{
    resize(640, 54);
    imgList = new TImageList(this);
    ActionToolBar = NewPictureToolBar(this, imgList);
    for (int i = 0; i < ToolBarActionKindCount; ++i)
        imgList->Add(ToolBarActionPicture(TToolBarActionKind(i)));

    // The frame is as high as its tool bar, which fills it.
    auto* layout = FillLayout(this);
    layout->addWidget(ActionToolBar);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

// Clear only schedules the buttons for deletion and drops the procedures.
TFrameToolBarAction::~TFrameToolBarAction()
{
    Clear();
}

TToolButton* TFrameToolBarAction::Add(TToolBarActionKind Kind, TActionProc AProc)
{
    // An empty procedure adds no button and returns null.
    if (!AProc)
        return nullptr;
    // The button's image index refers to imgList, so a bar whose list was swapped gets imgList
    // back before the button is added.
    if (ActionToolBar->Images() != imgList)
        ActionToolBar->SetImages(imgList);
    // The tag is this procedure's position in FProcs. Clear empties FProcs and removes the buttons
    // together, so tags stay valid.
    const int index = int(FProcs.size());
    FProcs.append(std::move(AProc));

    const TToolBarActionDef& def = ToolBarActionDef(Kind);
    auto* button = new TToolButton(ActionToolBar);
    button->SetStyle(TToolButtonStyle::tbsButton);
    button->SetAutoSize(true);
    button->SetTag(index);
    button->SetCaption(def.Caption);
    button->SetHint(def.Hint);
    button->SetImageIndex(def.ImageIndex);
    button->SetShowHint(true);
    button->OnClick = [this](QObject* Sender) { ButtonClick(Sender); };
    // Placed right of everything added before, so it lands at the end.
    button->SetToolBar(ActionToolBar, FTotalWidth + 1);
    // FTotalWidth sums the widths placed so far. With two 39 px buttons, the second goes at 40 and
    // a third would go at 79.
    FTotalWidth += button->width();
    return button;
}

TToolButton* TFrameToolBarAction::AddSeparator(qint32 AWidth)
{
    // A separator has no tag or procedure, but its width still counts towards the placement of
    // later buttons.
    auto* separator = new TToolButton(ActionToolBar);
    separator->SetStyle(TToolButtonStyle::tbsSeparator);
    separator->SetWidth(AWidth);
    separator->SetToolBar(ActionToolBar, FTotalWidth + 1);
    FTotalWidth += separator->width();
    return separator;
}

void TFrameToolBarAction::Clear()
{
    // A procedure may rebuild the bar from the click of one of its own
    // buttons: the buttons leave the bar at once but are deleted only once
    // that click has been handled.
    for (int i = ActionToolBar->ButtonCount() - 1; i >= 0; --i) {
        TToolButton* b = ActionToolBar->Buttons(i);
        b->OnClick = nullptr;
        b->SetToolBar(nullptr, 0);
        b->hide();
        b->deleteLater();
    }
    FProcs.clear();
    // The next Add places its button at the left edge again.
    FTotalWidth = 0;
}

void TFrameToolBarAction::ButtonClick(QObject* Sender)
{
    auto* button = qobject_cast<TToolButton*>(Sender);
    if (!button)
        return;
    const qint64 tag = button->Tag();
    // A tag outside FProcs, such as one on a separator or a button from before a Clear, runs
    // nothing.
    if (tag < 0 || tag >= FProcs.size())
        return;
    // A copy runs: the procedure may clear the list it came from. Nothing it
    // throws may leave the button's click.
    const TActionProc proc = FProcs[qsizetype(tag)];
    platform::Guarded("tool bar action", [&] {
        if (proc)
            proc();
    });
}

TToolBarActionPanel AddToolBarActionPanel(QBoxLayout* Layout, int MinHeight, const QString& Name)
{
    // The panel belongs to the layout's widget. A MinHeight of zero or less skips
    // HoldToolBarPanel, and the returned bar is where callers add their buttons.
    auto* panel = new QWidget(Layout->parentWidget());
    if (!Name.isEmpty())
        panel->setObjectName(Name);
    if (MinHeight > 0)
        HoldToolBarPanel(panel, MinHeight);
    auto* bar = new TFrameToolBarAction(panel);
    FillLayout(panel)->addWidget(bar);
    Layout->addWidget(panel);
    return {panel, bar};
}
