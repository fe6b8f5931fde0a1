/*
 * Supplies what the costume and face list frames build their tool bars, edit panel and floating
 * preview from. SwitchPSDListMode drives the preview window's life: entering edit mode goes
 * through EnsurePSDPreview, which makes a new window only when the QPointer holder is null, and
 * leaving saves the window's position and hides it. FreePSDPreview deletes the window, after which
 * the QPointer reads null, so the next edit mode builds a fresh one.
 */
#include "character/PSDListFrameTools.h"

#include "controls/FillLayout.h"
#include "controls/FrameToolBarAction.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

// The three shared kinds return the action tool bar's pictures early; only the person and shirt
// glyphs are drawn here, as 3-pixel round-capped strokes in one ink colour.
QImage PSDListToolPicture(TPSDListToolPicture Kind)
{
    // Zooming looks the same on every tool bar.
    if (Kind == TPSDListToolPicture::tpZoomIn)
        return ToolBarActionPicture(TToolBarActionKind::taZoomIn);
    if (Kind == TPSDListToolPicture::tpZoomOut)
        return ToolBarActionPicture(TToolBarActionKind::taZoomOut);
    if (Kind == TPSDListToolPicture::tpPicture)
        return ToolBarActionPicture(TToolBarActionKind::taPicture);
    QImage img(32, 32, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor ink(40, 60, 140);
    p.setPen(QPen(ink, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    // The first three cases never reach the switch because they returned above; they are listed so
    // that every kind is named.
    switch (Kind) {
    case TPSDListToolPicture::tpZoomIn:
    case TPSDListToolPicture::tpZoomOut:
    case TPSDListToolPicture::tpPicture:
        break;
    case TPSDListToolPicture::tpPSD:
        // A standing figure.
        p.drawEllipse(QRectF(11, 3, 10, 10));
        p.drawLine(QPointF(16, 13), QPointF(16, 22));
        p.drawLine(QPointF(8, 17), QPointF(24, 17));
        p.drawLine(QPointF(16, 22), QPointF(10, 29));
        p.drawLine(QPointF(16, 22), QPointF(22, 29));
        break;
    case TPSDListToolPicture::tpWear: {
        // A shirt.
        QPainterPath shirt;
        // The outline runs from the left shoulder out along the sleeve, down to the hem and back
        // up the right sleeve; the final curve through control point (16, 9) dips between the
        // shoulders to form the collar.
        shirt.moveTo(11, 4);
        shirt.lineTo(3, 10);
        shirt.lineTo(7, 15);
        shirt.lineTo(10, 13);
        shirt.lineTo(10, 28);
        shirt.lineTo(22, 28);
        shirt.lineTo(22, 13);
        shirt.lineTo(25, 15);
        shirt.lineTo(29, 10);
        shirt.lineTo(21, 4);
        shirt.quadTo(16, 9, 11, 4);
        p.drawPath(shirt);
        break;
    }
    }
    return img;
}

TToolButton* AddPSDListToolButton(TToolBar* Bar, const QString& Caption, const QString& Hint, qint64 Tag,
                                  int ImageIndex, TToolButtonStyle Style)
{
    auto* button = new TToolButton(Bar);
    button->SetStyle(Style);
    // A separator only gets an 8-pixel width; caption, hint, tag and image are left unset.
    if (Style == TToolButtonStyle::tbsSeparator) {
        button->SetWidth(8);
    } else {
        button->SetCaption(Caption);
        button->SetHint(Hint);
        button->SetShowHint(!Hint.isEmpty());
        button->SetTag(Tag);
        button->SetImageIndex(ImageIndex);
    }
    // Past every button: the new one goes to the end.
    const int end = Bar->ButtonCount() > 0
                        ? Bar->Buttons(Bar->ButtonCount() - 1)->x() + Bar->Buttons(Bar->ButtonCount() - 1)->width()
                        : 0;
    // The position is one pixel past the last button's right edge: a last button at x 40 and width
    // 23 gives 64, and an empty bar gives 1.
    button->SetToolBar(Bar, end + 1);
    return button;
}

TPSDListEditPanel NewPSDListEditPanel(QWidget* Parent)
{
    TPSDListEditPanel p;
    p.Panel = new QWidget(Parent);
    p.Panel->setObjectName(QStringLiteral("PanelEdit"));
    // The panel starts hidden so that SwitchPSDListMode decides when it appears.
    p.Panel->hide();
    p.Layout = FillLayout(p.Panel);
    p.Menu = new QWidget(p.Panel);
    p.Menu->setObjectName(QStringLiteral("PanelMenu"));
    p.Menu->setFixedHeight(24);
    auto* menuLayout = NoMargins(new QHBoxLayout(p.Menu));
    p.Close = new QPushButton(QStringLiteral("閉じる"), p.Menu);
    p.Close->setObjectName(QStringLiteral("btnClose"));
    menuLayout->addWidget(p.Close);
    menuLayout->addStretch(1);
    p.Layout->addWidget(p.Menu);
    return p;
}

TFormPSDPreview* EnsurePSDPreview(QPointer<TFormPSDPreview>& Holder, QWidget* Owner, TPSDImageAviUtl2* Image)
{
    // An existing window is returned as it is, without ShowImage being called again, so a
    // different Image reaches the preview only after the old window is gone.
    if (!Holder) {
        Holder = new TFormPSDPreview(Owner);
        Holder->ShowImage(Image);
    }
    return Holder.data();
}

void FreePSDPreview(QPointer<TFormPSDPreview>& Holder)
{
    if (!Holder)
        return;
    if (Holder->isVisible())
        Holder->close();
    // Closing asked for a deferred free; freeing now cancels it, so the
    // window is freed exactly once.
    delete Holder.data();
}

void HidePSDListHorzScrollBar(TListViewEx* View)
{
    // Column 0 is sized to the viewport so nothing overflows once the bar is hidden; a view
    // without columns only loses the bar.
    if (View->ColumnCount() > 0)
        View->SetColumnWidth(0, View->viewport()->width());
    View->SetHorzScrollBarVisible(false);
}

void SwitchPSDListMode(bool Edited, QWidget* PanelEdit, QWidget* PanelView, QPointer<TFormPSDPreview>& Holder,
                       QWidget* Owner, TPSDImageAviUtl2* Image)
{
    if (Edited) {
        PanelEdit->show();
        PanelView->hide();
        TFormPSDPreview* preview = EnsurePSDPreview(Holder, Owner, Image);
        preview->show();
        preview->View();
    } else {
        // Holder is null when no preview was made yet or it was freed, and then there is no
        // position to save.
        if (Holder && Holder->isVisible()) {
            Holder->PositionSave();
            Holder->hide();
        }
        PanelView->show();
        PanelEdit->hide();
    }
}
