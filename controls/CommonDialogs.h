#pragma once
// The standard dialogs the cell editors run: colour, font and file-open
// (which can also pick a folder), each a small settings object whose Execute
// shows it modally and answers true on OK. The dialogs are run through one
// replaceable runner, so that tests answer them instead of a user; modal
// windows of the editors are shown through the same runner.
#include <QFont>
#include <QObject>
#include <QString>
#include <QStringList>

#include "platform/SystemColors.h"

class QDialog;
class QWidget;

class TColorDialog;
class TFontDialog;
class TOpenDialog;

class ICommonDialogRunner
{
public:
    virtual ~ICommonDialogRunner() = default;
    // Each answers true when the user ended the dialog with OK, having
    // written the choice into the dialog object.
    virtual bool ExecuteColor(TColorDialog& Dialog, QWidget* Parent) = 0;
    virtual bool ExecuteFont(TFontDialog& Dialog, QWidget* Parent) = 0;
    virtual bool ExecuteOpen(TOpenDialog& Dialog, QWidget* Parent) = 0;
    // Shows Dialog modally and answers its result (QDialog::Accepted on OK).
    virtual int ShowModal(QDialog& Dialog) = 0;
};

// The runner in use (Qt's own dialogs unless replaced).
ICommonDialogRunner& CommonDialogRunner();
// Replaces the runner (nil restores Qt's dialogs) and returns the previous
// one; the runner is not owned.
ICommonDialogRunner* SetCommonDialogRunner(ICommonDialogRunner* Runner);

class TColorDialog : public QObject
{
    Q_OBJECT
public:
    explicit TColorDialog(QObject* parent = nullptr) : QObject(parent) {}
    platform::TColor Color() const { return FColor; }
    void SetColor(platform::TColor Value) { FColor = Value; }
    bool Execute(QWidget* Parent = nullptr) { return CommonDialogRunner().ExecuteColor(*this, Parent); }

private:
    platform::TColor FColor = 0;
};

class TFontDialog : public QObject
{
    Q_OBJECT
public:
    explicit TFontDialog(QObject* parent = nullptr) : QObject(parent) {}
    QFont& Font() { return FFont; }
    const QFont& Font() const { return FFont; }
    void SetFont(const QFont& Value) { FFont = Value; }
    bool Execute(QWidget* Parent = nullptr) { return CommonDialogRunner().ExecuteFont(*this, Parent); }

private:
    QFont FFont;
};

// ofAllowMultiSelect: several files may be chosen; Files then holds them all.
enum TOpenOption { ofPickFolders = 0x1, ofAllowMultiSelect = 0x2 };
Q_DECLARE_FLAGS(TOpenOptions, TOpenOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TOpenOptions)

// The filter of an open dialog for the given types ("PSDファイル (*.psd)",
// ";;" between several), with "every file" offered last, so that a file with
// an unexpected extension can still be chosen.
QString OpenDialogFilter(const QString& Types);

class TOpenDialog : public QObject
{
    Q_OBJECT
public:
    explicit TOpenDialog(QObject* parent = nullptr) : QObject(parent) {}

    QString Title() const { return FTitle; }
    void SetTitle(const QString& Value) { FTitle = Value; }
    // Name shown in the dialog; on OK the chosen file's or folder's full path.
    QString FileName() const { return FFileName; }
    void SetFileName(const QString& Value) { FFileName = Value; }
    // On OK every chosen file's full path (the one FileName when a runner
    // gave only that), in the order chosen.
    QStringList Files() const { return FFiles.isEmpty() && !FFileName.isEmpty() ? QStringList{FFileName} : FFiles; }
    void SetFiles(const QStringList& Value) { FFiles = Value; }
    // Start folder (the dialog's own default when empty).
    QString DefaultFolder() const { return FDefaultFolder; }
    void SetDefaultFolder(const QString& Value) { FDefaultFolder = Value; }
    // File types in Qt's filter form ("Pictures (*.png *.jpg)"), ";;" between.
    QString Filter() const { return FFilter; }
    void SetFilter(const QString& Value) { FFilter = Value; }
    QString DefaultExt() const { return FDefaultExt; }
    void SetDefaultExt(const QString& Value) { FDefaultExt = Value; }
    TOpenOptions Options() const { return FOptions; }
    void SetOptions(TOpenOptions Value) { FOptions = Value; }

    bool Execute(QWidget* Parent = nullptr) { return CommonDialogRunner().ExecuteOpen(*this, Parent); }

private:
    QString FTitle;
    QString FFileName;
    QStringList FFiles;
    QString FDefaultFolder;
    QString FFilter;
    QString FDefaultExt;
    TOpenOptions FOptions;
};
