#include "explorer/FormExplorer.h"

#include "persistence/AppFolder.h"
#include "persistence/TextFile.h"

#include <QDateTime>
#include <QSaveFile>

bool ExplorerOpen = false;

TFormExplorer::TFormExplorer(QObject* AOwner) : TForm(AOwner)
{
    setWindowTitle(QStringLiteral("Explorer"));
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
    const QString fileName = GetAppSubFolder(QStringLiteral("Alias"))
        + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmsszzz")) + QStringLiteral(".object");
    const QStringList lines = SplitTextLines(Text);
    const QByteArray bytes = lines.isEmpty() ? QByteArray() : JoinTextLines(lines).toUtf8();
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw EFCreateError(QStringLiteral("Cannot create file \"%1\". %2").arg(fileName, file.errorString()).toStdString());
}
