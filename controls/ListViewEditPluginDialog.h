#pragma once
// The cell editors whose value is chosen in a dialog: a colour (id 8), a
// font name (9), a file (10) and a folder (11). They share one small frame
// that replaces the cell while it is edited: a button ".." that runs the
// dialog and, filling the rest, a one-line list box that shows the value the
// way the grid draws it. A value chosen in a modal dialog is committed at
// once; the colour editor opens its picker inside the frame and commits on
// Enter. Enter commits the value as it stands, Escape or leaving the frame
// abandons. The start-up registers the four after the built-in editors.
#include "controls/CommonDialogs.h"
#include "controls/FrameColorPickerDialog.h"
#include "controls/ListViewEditPlugin.h"
#include "platform/SystemColors.h"

#include <QFrame>
#include <QPointer>

class QListWidget;
class QPushButton;
class TListViewEditPluginDialog;

void ListViewEditPluginDialogStartup();
void ListViewEditPluginDialogShutdown();

// The folder part of a path (up to and including the last "/"; empty when
// there is none) and the name part (after it).
QString ExtractFileDir(const QString& Path);
QString ExtractFileNamePart(const QString& Path);

class TFrameListViewEditPluginDialog : public QFrame
{
    Q_OBJECT
public:
    explicit TFrameListViewEditPluginDialog(TListViewEditPluginDialog* AOwner);

    QPushButton* btnDialog() const { return FBtnDialog; }
    TColorDialog* DlgColor() const { return FDlgColor; }
    QListWidget* LBox() const { return FLBox; }
    TFontDialog* DlgFont() const { return FDlgFont; }
    TOpenDialog* DlgOpen() const { return FDlgOpen; }

    TListViewRowItem* Rows() const { return FRows; }
    void SetRows(TListViewRowItem* Value) { FRows = Value; }
    // The frame's colour, which the colour editor keeps the value in.
    platform::TColor Color() const { return FColor; }
    void SetColor(platform::TColor Value) { FColor = Value; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    friend class TListViewEditPluginDialog;
    QPushButton* FBtnDialog;
    TColorDialog* FDlgColor;
    QListWidget* FLBox;
    TFontDialog* FDlgFont;
    TOpenDialog* FDlgOpen;
    TListViewEditPluginDialog* FOwner;
    QPointer<TListViewRowItem> FRows;
    platform::TColor FColor = 0;
};

class TListViewEditPluginDialog : public TListViewEditPlugin
{
    Q_OBJECT
public:
    TListViewEditPluginDialog();
    ~TListViewEditPluginDialog() override;

    void OpenEditor(QWidget* Parent, QWidget*& EditControl, const QRect& Rect, TListViewRowItem* Row) override;
    // Runs the editor's dialog (the ".." button).
    virtual void RunDialog() = 0;

    TFrameListViewEditPluginDialog* Frame() const { return FFrame; }

protected:
    // A key pressed anywhere on the frame; true when it was handled.
    virtual bool FrameKeyPress(int Key);
    // The focus left the frame.
    void FrameExit();
    // Commits Text, then hides the frame.
    void Commit(const QString& Text);
    // Hides the frame and abandons the edit.
    void Cancel();
    // The row's value, or empty without a row.
    QString RowValue() const;

    bool eventFilter(QObject* Watched, QEvent* Event) override;

    QPointer<TFrameListViewEditPluginDialog> FFrame;

private:
    void HideFrame();
    QPointer<QWidget> FAnchorParent;
};

// A colour $BBGGRR as decimal integer text (id 8).
class TListViewEditPluginColorDialog : public TListViewEditPluginDialog
{
    Q_OBJECT
public:
    void DoDraw(QPainter* Canvas, QRect Rect, TListViewRowItem* Row) override;
    void OpenEditor(QWidget* Parent, QWidget*& EditControl, const QRect& Rect, TListViewRowItem* Row) override;
    void RunDialog() override;

    TColorDialog* ColorDialog() const { return FFrame ? FFrame->DlgColor() : nullptr; }
    // The most recently opened picker, or nil.
    TFrameColorPickerDialog* Picker() const { return FPicker; }

    // The swatch and "R%3.3d G%3.3d B%3.3d" of a colour cell.
    static void DrawColorCell(QPainter* Canvas, const QRect& Rect, platform::TColor Color);

protected:
    bool FrameKeyPress(int Key) override;

private:
    QPointer<TFrameColorPickerDialog> FPicker;
};

// A font family name (id 9), drawn in its own font.
class TListViewEditPluginFontDialog : public TListViewEditPluginDialog
{
    Q_OBJECT
public:
    void DoDraw(QPainter* Canvas, QRect Rect, TListViewRowItem* Row) override;
    void OpenEditor(QWidget* Parent, QWidget*& EditControl, const QRect& Rect, TListViewRowItem* Row) override;
    void RunDialog() override;

    TFontDialog* FontDialog() const { return FFrame ? FFrame->DlgFont() : nullptr; }
};

// The full path of a file (id 10).
class TListViewEditOpenFileDialog : public TListViewEditPluginDialog
{
    Q_OBJECT
public:
    void OpenEditor(QWidget* Parent, QWidget*& EditControl, const QRect& Rect, TListViewRowItem* Row) override;
    void RunDialog() override;

    // Callers may set file types and a default extension before it runs.
    TOpenDialog* OpenDialog() const { return FFrame ? FFrame->DlgOpen() : nullptr; }
};

// The full path of a folder as the folder dialog returns it (id 11).
class TListViewEditOpenFolderDialog : public TListViewEditPluginDialog
{
    Q_OBJECT
public:
    void OpenEditor(QWidget* Parent, QWidget*& EditControl, const QRect& Rect, TListViewRowItem* Row) override;
    void RunDialog() override;

    TOpenDialog* OpenDialog() const { return FFrame ? FFrame->DlgOpen() : nullptr; }
};
