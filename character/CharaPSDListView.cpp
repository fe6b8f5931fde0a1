#include "character/CharaPSDListView.h"

#include "controls/OwedSaves.h"
#include "persistence/FolderScan.h"
#include "persistence/RegularFileRead.h"
#include "platform/DebugOutput.h"
#include "platform/KeyCodes.h"
#include "platform/RegularFile.h"

#include <QFileInfo>

#include <exception>

TCharaPSDListView::TCharaPSDListView(QWidget* AOwner) : TPSDItemListView(AOwner, QStringLiteral("PSD/Cache"))
{
    SetThumbnailSize(TViewStyle::vsReport, 128, 128, true);
    using namespace platform;
    FShortcuts->Add(vkUp, Qt::ControlModifier, [this] { ItemUp(); });
    FShortcuts->Add(vkDown, Qt::ControlModifier, [this] { ItemDown(); });
    FShortcuts->Add(vkDelete, Qt::NoModifier, [this] { ItemDelete(); });
}

void TCharaPSDListView::ShowList(TCharaList* Charas)
{
    FCharas = Charas;
    Fill(Charas);
}

void TCharaPSDListView::Refresh()
{
    const int i = ItemIndex();
    if (!ValidRow(i))
        return;
    platform::Guarded("thumbnail cache", [&] { FCache->DeleteCacheItem(CacheKey(i), -1, -1); });
    TListViewThumbnail::Refresh();
}

bool TCharaPSDListView::DropANMFiles(const QStringList& FileNames)
{
    if (!FCharas)
        return false;
    const QStringList psd{QStringLiteral(".psd")};
    QStringList found, refused;
    // Something named like a picture that is none is told, naming it, in the
    // words of the one opening of files, instead of passed over in silence
    // or listed as a character that never opens.
    const auto refuse = [&](const QString& Path) {
        try {
            ReadRegularFileHead(Path, 0);
        } catch (const std::exception& e) {
            refused << QString::fromUtf8(e.what());
        }
    };
    // A folder that vanished while it was searched keeps what was found
    // before it.
    Guard("DropANMFiles", [&] {
        for (const QString& name : FileNames) {
            const qsizetype before = found.size();
            ScanFilesByExtension({name}, psd, &found);
            // A link to itself or to nothing, a folder without a picture.
            if (found.size() == before && HasFileExtension(name, psd))
                refuse(name);
        }
    });
    int added = 0;
    BeginFill(0);
    for (const QString& path : found) {
        if (FCharas->IndexOfFileName(path) >= 0 || QFileInfo(path).suffix().toLower() != QStringLiteral("psd"))
            continue;
        // A pipe or a device.
        if (platform::FileKindOf(path) != platform::TFileKind::Regular) {
            refuse(path);
            continue;
        }
        TCharaItem* chara = FCharas->AddNew();
        chara->SetFileName(path);
        chara->SetName(chara->BaseName());
        AddFile(path);
        ++added;
    }
    EndFill();
    // A list that cannot be saved says so below the refusals (the window's
    // owed-save mark).
    if (!refused.isEmpty())
        ReportStatus(refused.join(u'\n'));
    Save();
    return added > 0;
}

void TCharaPSDListView::Save()
{
    if (FCharas)
        SaveOrOwe(this, FCharas->Filename(), *FCharas, TOwedNotice::StatusLine);
}

void TCharaPSDListView::DoGetDisplayText(int Index, int Column, QString& Text)
{
    if (Column == 0 && ValidRow(Index))
        Text = FCharas->PSDs(Index)->Name();
    TPSDItemListView::DoGetDisplayText(Index, Column, Text);
}

void TCharaPSDListView::DoGetHint(int Index, QString& AHint)
{
    if (ValidRow(Index))
        AHint = FCharas->PSDs(Index)->BaseName();
    TPSDItemListView::DoGetHint(Index, AHint);
}

QString TCharaPSDListView::PrepareKey(int Index)
{
    return FCharas->PSDs(Index)->FileName();
}

bool TCharaPSDListView::PreparePicture(int Index)
{
    const QString path = FCharas->PSDs(Index)->FileName();
    if (!QFileInfo(path).isFile())
        return false;
    if (UseSharedPicture(path))
        return true;
    TPSDImageAviUtl2* picture = ViewPicture();
    QString error;
    try {
        picture->LoadFromFile(path);
        error = picture->LoadError();
    } catch (const std::exception& e) {
        error = QString::fromUtf8(e.what());
    }
    if (error.isEmpty())
        return true;
    // A row's picture is drawn whenever the row is: its failure goes to the
    // debugger output only. The status line speaks of the character the user
    // chose, whose opening tells why it cannot be read; the thumbnails of
    // other rows would overwrite it with whichever failed last.
    platform::OutputDebugString(QStringLiteral("%1: %2").arg(path, error));
    return false;
}
