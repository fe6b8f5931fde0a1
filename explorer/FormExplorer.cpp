#include "explorer/FormExplorer.h"

#include "persistence/AppFolder.h"
#include "persistence/TextFile.h"
#include "persistence/TimeStampName.h"

#include <QDateTime>
#include <QFileInfo>

bool ExplorerOpen = false;

TFormExplorer::TFormExplorer(QObject* AOwner) : TForm(AOwner)
{
    setWindowTitle(QStringLiteral("Explorer"));
    setWindowFlags(Qt::Window | Qt::WindowStaysOnTopHint);
    SetDesignFont(QStringLiteral("Segoe UI"), 12);
    resize(399, 441);

    SetAppFolderRoot(QStringLiteral("Quillmar"));
    FBound = std::make_unique<TFormExplorerBound>();
    FBound->SetFilename(GetAppFilePath(QStringLiteral("Explorer"), QStringLiteral("ExplorerWindow.ini")));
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
    // An empty path (no data folder) is refused by the writer.
    const auto aliasFile = [](const QString& n) { return GetAppFilePath(QStringLiteral("Alias"), n + QStringLiteral(".object")); };
    const QString fileName = aliasFile(NextFreeTimeStampName(
        QDateTime::currentDateTime(), [&aliasFile](const QString& n) { return QFileInfo::exists(aliasFile(n)); }));
    SaveStringsUtf8(SplitTextLines(Text), fileName);
}
