/*
 * Shows the file problems that persistence collects, and asks the data-folder question, through
 * warning and message boxes. InstallFileProblemNotice registers a notice that queues
 * ShowFileProblems onto the application's event loop, and registers AskForNewAppFolder as the
 * question; UninstallFileProblemNotice clears both. TUnreadableDrop orders the texts of unreadable
 * files by the dropped name that led to each, for ShowUnreadableFiles. Each box is skipped when
 * there is no QApplication.
 */
#include "controls/FileProblemNotice.h"

#include "controls/CommonDialogs.h"
#include "controls/SaveFailure.h"
#include "persistence/AppFolder.h"
#include "persistence/UnreadableFile.h"

#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QMetaObject>
#include <QPointer>
#include <QWidget>

#include <algorithm>

void ShowFileProblems(QWidget* Window)
{
    // Checked before taking the problems, so without a widget application they stay collected
    // rather than being dropped.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    const QStringList problems = TakeFileProblems();
    if (problems.isEmpty())
        return;
    ShowWarningBox(Window, problems.join(QStringLiteral("\n\n")));
}

void ShowUnreadableFiles(QWidget* Window, const QStringList& Texts)
{
    if (Texts.isEmpty())
        return;
    // With 25 texts the first 20 are kept, and one more line counts the other 5.
    QStringList lines = Texts.mid(0, MaxNamedUnreadableFiles);
    if (Texts.size() > MaxNamedUnreadableFiles)
        lines.append(QStringLiteral("ほかに %1 件のファイルも読み込めません。").arg(Texts.size() - MaxNamedUnreadableFiles));
    ShowWarningBox(Window, lines.join(u'\n'));
}

void TUnreadableDrop::Add(const QString& Path, const QString& Text)
{
    // Both sides are cleaned, so trailing slashes or dot segments do not prevent a match.
    const QString path = QDir::cleanPath(Path);
    // place starts past the last dropped name, so a path under none of them sorts after all those
    // that match.
    int place = int(FDropped.size());
    // The loop stops at the first dropped name that equals the path or is a folder holding it; the
    // appended slash keeps /a/bc from counting as inside /a/b.
    for (int i = 0; i < FDropped.size() && place == FDropped.size(); ++i) {
        const QString dropped = QDir::cleanPath(FDropped[i]);
        if (path == dropped || path.startsWith(dropped.endsWith(u'/') ? dropped : dropped + u'/'))
            place = i;
    }
    FTold.append({place, Text});
}

QStringList TUnreadableDrop::Texts() const
{
    QList<QPair<int, QString>> told = FTold;
    // stable_sort keeps texts with the same place in the order Add received them.
    std::stable_sort(told.begin(), told.end(), [](const auto& A, const auto& B) { return A.first < B.first; });
    QStringList texts;
    for (const auto& [place, text] : told)
        texts.append(text);
    return texts;
}

void UninstallFileProblemNotice()
{
    SetFileProblemNotice(nullptr);
    SetAppFolderQuestion(nullptr);
}

namespace {
bool GQuestionEndsProgram = false;
}

void SetAppFolderQuestionEndsProgram(bool Ends)
{
    GQuestionEndsProgram = Ends;
}

QString AppFolderGoneText(const QString& MissingFolder)
{
    // The second sentence follows SetAppFolderQuestionEndsProgram: start the program again, or
    // open again.
    const QString again = GQuestionEndsProgram ? QStringLiteral("つないでから Quillmar を起動し直してください。")
                                               : QStringLiteral("つないでから開き直してください。");
    return QStringLiteral("前回使ったデータフォルダ「%1」が見つかりません。\n"
                          "ディスクがつながっていないときは「いいえ」を選び、%2\n"
                          "新しいデータフォルダを作って続けますか？")
        .arg(MissingFolder, again);
}

bool AskForNewAppFolder(const QString& MissingFolder)
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return false;
    // Titled with the program's name, not its file's: the question may come
    // before any window of it.
    return ShowMessageBox(nullptr, QMessageBox::Question, AppFolderGoneText(MissingFolder),
                          QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
           == QMessageBox::Yes;
}

QString AppFolderRefusedText()
{
    return QStringLiteral("データフォルダが見つからないため、Quillmar を終了します。");
}

void TellAppFolderRefused()
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    ShowMessageBox(nullptr, QMessageBox::Information, AppFolderRefusedText());
}

void InstallFileProblemNotice()
{
    SetAppFolderQuestion(&AskForNewAppFolder);
    SetFileProblemNotice([] {
        // Reports may come from any thread; the box is shown on the
        // application's, after the code that reported has run its course.
        if (QCoreApplication* app = QCoreApplication::instance())
            QMetaObject::invokeMethod(app, [] { ShowFileProblems(); }, Qt::QueuedConnection);
    });
}
