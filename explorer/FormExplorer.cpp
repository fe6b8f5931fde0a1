#include "explorer/FormExplorer.h"

#include "host/ToolTitles.h"
#include "persistence/AppFolder.h"
#include "persistence/TextFile.h"
#include "persistence/TimeStampName.h"

#include <QDateTime>
#include <QFileInfo>
#include <QSaveFile>

bool ExplorerOpen = false;

TFormExplorer::TFormExplorer(QObject* AOwner) : TForm(AOwner)
{
    setWindowTitle(ExplorerWindowTitle);
    setWindowFlags(Qt::Window | Qt::WindowStaysOnTopHint);
    SetDesignFont(QStringLiteral("Segoe UI"), 12);
    resize(399, 441);

    SetAppFolderRoot(QStringLiteral("Quillmar"));
    const QString folder = GetAppSubFolder(QStringLiteral("Explorer"));
    FBound = std::make_unique<TFormExplorerBound>();
    FBound->SetFilename(folder + QStringLiteral("ExplorerWindow.ini"));
}

TFormExplorer::~TFormExplorer() = default;

void TFormExplorer::FormShow()
{
    RestoreFormBound(*FBound, this);
    ExplorerOpen = true;
}

void TFormExplorer::FormClose(TCloseAction& Action)
{
    ExplorerOpen = false;
    StoreFormBound(*FBound, this);
    Action = caFree;
}

void SaveObjectTextToAliasFolder(const QString& Text)
{
    // Two copies within one millisecond get names of their own.
    const QString folder = GetAppSubFolder(QStringLiteral("Alias"));
    const QString fileName = folder
        + NextFreeTimeStampName(QDateTime::currentDateTime(),
                                [&folder](const QString& n) { return QFileInfo::exists(folder + n + QStringLiteral(".object")); })
        + QStringLiteral(".object");
    const QStringList lines = SplitTextLines(Text);
    const QByteArray bytes = lines.isEmpty() ? QByteArray() : JoinTextLines(lines).toUtf8();
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw EFCreateError(QStringLiteral("Cannot create file \"%1\". %2").arg(fileName, file.errorString()).toStdString());
}
