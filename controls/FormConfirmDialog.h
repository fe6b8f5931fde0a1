#pragma once
// TFormConfirmDialog: the one yes/no question of the system, a small modal
// window next to the mouse pointer with a line of text and the buttons "OK"
// and "キャンセル". Enter answers OK, Escape and the close box Cancel.
#include <QDialog>

class QLabel;
class QPushButton;
class QWidget;

// Modal results.
constexpr int mrOk = 1;
constexpr int mrCancel = 2;

// The top-left corner of a window of Size shown for a pointer at Pointer:
// 8 pixels right of and below the pointer, moved left or up so that it ends
// at the right or bottom edge of WorkArea when it would reach past it.
QPoint ConfirmDialogPosition(const QPoint& Pointer, const QSize& Size, const QRect& WorkArea);

class TFormConfirmDialog : public QDialog
{
    Q_OBJECT
public:
    explicit TFormConfirmDialog(QWidget* AOwner = nullptr);
    ~TFormConfirmDialog() override;

    // Asks ACaption; answers mrOk or mrCancel.
    int Execute(const QString& ACaption);

    QLabel* PanelCaption() const { return FPanelCaption; }
    QPushButton* btnOk() const { return FBtnOk; }
    QPushButton* btnCancel() const { return FBtnCancel; }

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void FormShow();
    void FormResize();

private:
    QLabel* FPanelCaption;
    QWidget* FPanel1;
    QPushButton* FBtnOk;
    QPushButton* FBtnCancel;
};
