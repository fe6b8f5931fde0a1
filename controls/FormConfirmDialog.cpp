/*
 * Builds the small confirmation dialog by hand: a caption label across the top and, below it, a
 * panel with OK and Cancel side by side. FormResize lays these out at construction, at every show
 * and at every resize. Execute sets the text, makes OK the default button, places the window near
 * the pointer inside the work area of the pointer's monitor, and runs it modally. Every outcome
 * comes back as mrOk or mrCancel.
 */
#include "controls/FormConfirmDialog.h"

#include "platform/Monitors.h"

#include <QCursor>
#include <QLabel>
#include <QPushButton>

namespace {
constexpr int kClientWidth = 199;
constexpr int kClientHeight = 56;
constexpr int kCaptionHeight = 35;
constexpr int kPointerOffset = 8;
} // namespace

QPoint ConfirmDialogPosition(const QPoint& Pointer, const QSize& Size, const QRect& WorkArea)
{
    // Example: pointer at (1900, 500), window 205 x 90, work area 1920 wide from 0: left is 1908,
    // 1908 + 205 passes 1920, so left becomes 1715; top stays 508.
    int left = Pointer.x() + kPointerOffset;
    int top = Pointer.y() + kPointerOffset;
    // QRect's right and bottom are the last pixel inside; the edge is one further.
    const int right = WorkArea.x() + WorkArea.width();
    const int bottom = WorkArea.y() + WorkArea.height();
    // Only the right and bottom edges are checked, so a window wider or taller than the work area
    // starts left of it or above it.
    if (left + Size.width() > right)
        left = right - Size.width();
    if (top + Size.height() > bottom)
        top = bottom - Size.height();
    return QPoint(left, top);
}

TFormConfirmDialog::TFormConfirmDialog(QWidget* AOwner)
    : QDialog(AOwner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint)
{
    setWindowTitle(QStringLiteral("確認"));
    setBackgroundRole(QPalette::Button);
    setAutoFillBackground(true);
    QFont f(QStringLiteral("Segoe UI"));
    f.setPixelSize(12);
    setFont(f);
    setSizeGripEnabled(false);
    // The whole window is fixed at 199 x 56; FormResize splits that between the caption and the
    // buttons.
    setFixedSize(kClientWidth, kClientHeight);

    FPanelCaption = new QLabel(this);
    FPanelCaption->setObjectName(QStringLiteral("PanelCaption"));
    FPanelCaption->setAlignment(Qt::AlignCenter);
    FPanelCaption->setFrameShape(QFrame::NoFrame);

    FPanel1 = new QWidget(this);
    FPanel1->setObjectName(QStringLiteral("Panel1"));

    FBtnOk = new QPushButton(QStringLiteral("OK"), FPanel1);
    FBtnOk->setObjectName(QStringLiteral("btnOk"));
    FBtnCancel = new QPushButton(QStringLiteral("キャンセル"), FPanel1);
    FBtnCancel->setObjectName(QStringLiteral("btnCancel"));
    // done ends exec with that code, which Execute compares against mrOk.
    connect(FBtnOk, &QPushButton::clicked, this, [this] { done(mrOk); });
    connect(FBtnCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });

    FormResize();
}

TFormConfirmDialog::~TFormConfirmDialog() = default;

int TFormConfirmDialog::Execute(const QString& ACaption)
{
    FPanelCaption->setText(ACaption);
    // Enter presses the default button; Escape rejects, which answers Cancel.
    FBtnOk->setDefault(true);
    FBtnOk->setAutoDefault(true);
    FBtnCancel->setDefault(false);
    FBtnCancel->setAutoDefault(false);

    const QPoint pointer = QCursor::pos();
    // The work area of the monitor that holds the pointer, else of the nearest one.
    const platform::TMonitorList monitors = platform::Monitors();
    const int monitor = platform::MonitorIndexFromRect(monitors, QRect(pointer, QSize(1, 1)));
    // When no monitor is found the rectangle is empty, and the placement below falls back to a
    // plain offset from the pointer.
    const QRect workArea = monitor >= 0 ? monitors.at(monitor).WorkArea : QRect();
    // The window's outer size counts; its frame is known once it exists.
    if (!testAttribute(Qt::WA_WState_Created))
        create();
    const QRect frame = frameGeometry();
    move(workArea.isEmpty() ? pointer + QPoint(kPointerOffset, kPointerOffset)
                            : ConfirmDialogPosition(pointer, frame.size(), workArea));

    setResult(0);
    const int answer = exec();
    // Rejecting (Escape, the close box) answers Cancel.
    return answer == mrOk ? mrOk : mrCancel;
}

void TFormConfirmDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormShow();
}

void TFormConfirmDialog::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    FormResize();
}

void TFormConfirmDialog::FormShow()
{
    FormResize();
    // Focus goes to OK on every show.
    FBtnOk->setFocus(Qt::OtherFocusReason);
}

void TFormConfirmDialog::FormResize()
{
    const int w = width();
    FPanelCaption->setGeometry(0, 0, w, kCaptionHeight);
    FPanel1->setGeometry(0, kCaptionHeight, w, qMax(0, height() - kCaptionHeight));
    // The two buttons share the width: each takes half of it.
    const int half = w / 2;
    const int h = FPanel1->height();
    FBtnOk->setGeometry(0, 0, half, h);
    FBtnCancel->setGeometry(w - half, 0, half, h);
}
