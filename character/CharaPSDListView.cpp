#include "character/CharaPSDListView.h"

#include "character/PictureLoad.h"
#include "controls/FileProblemNotice.h"
#include "controls/OwedSaves.h"
#include "persistence/FolderScan.h"
#include "persistence/RegularFileRead.h"
#include "platform/DebugOutput.h"
#include "platform/KeyCodes.h"
#include "platform/RegularFile.h"

#include <QFileInfo>
#include <QPainter>
#include <QSet>

#include <algorithm>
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

bool TCharaPSDListView::DropANMFiles(const QStringList& FileNames, QStringList* Unreadable,
                                     std::unique_ptr<TPSDImageAviUtl2>* First)
{
    if (!FCharas)
        return false;
    const QStringList psd{QStringLiteral(".psd")};
    QStringList found;
    // Told in the order dropped, whether refused while the drop is looked
    // through or failing when read.
    TUnreadableDrop told(FileNames);
    // Something named like a picture that is none is told, naming it, in the
    // words of the one opening of files, instead of passed over in silence
    // or listed as a character that never opens.
    const auto refuse = [&](const QString& Path) {
        try {
            ReadRegularFileHead(Path, 0);
        } catch (const std::exception& e) {
            told.Add(Path, QString::fromUtf8(e.what()));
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
    QStringList read;
    QSet<QString> seen;
    BeginFill(0);
    for (const QString& path : found) {
        if (QFileInfo(path).suffix().toLower() != QStringLiteral("psd") || seen.contains(path))
            continue;
        seen.insert(path);
        // A pipe or a device.
        if (platform::FileKindOf(path) != platform::TFileKind::Regular) {
            refuse(path);
            continue;
        }
        read << path;
        if (FCharas->IndexOfFileName(path) >= 0)
            continue;
        TCharaItem* chara = FCharas->AddNew();
        chara->SetFileName(path);
        chara->SetName(chara->BaseName());
        AddFile(path);
        ++added;
    }
    EndFill();
    // Each picture dropped is read now as opening its character reads it, so
    // that one that cannot be read is told at the drop, not when it is
    // chosen; its row stays, marked.
    const QString first = FCharas->Count() > 0 ? FCharas->PSDs(0)->FileName() : QString();
    auto picture = std::make_unique<TPSDImageAviUtl2>();
    for (const QString& path : read) {
        const QString why = LoadPictureFile(*picture, path);
        NoteReadable(path, why);
        if (!why.isEmpty())
            told.Add(path, why);
        else if (First && path == first) {
            *First = std::move(picture);
            picture = std::make_unique<TPSDImageAviUtl2>();
        }
    }
    picture.reset();
    viewport()->update();
    if (Unreadable)
        *Unreadable = told.Texts();
    Save();
    return added > 0;
}

QString TCharaPSDListView::UnreadableWhy(int Index) const
{
    return ValidRow(Index) ? FUnreadable.value(FCharas->PSDs(Index)->FileName()) : QString();
}

void TCharaPSDListView::NoteReadable(const QString& Path, const QString& Why)
{
    if (Why.isEmpty())
        FUnreadable.remove(Path);
    else
        FUnreadable.insert(Path, Why);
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
    if (ValidRow(Index)) {
        AHint = FCharas->PSDs(Index)->BaseName();
        const QString why = UnreadableWhy(Index);
        if (!why.isEmpty())
            AHint += u'\n' + why;
    }
    TPSDItemListView::DoGetHint(Index, AHint);
}

QString TCharaPSDListView::PrepareKey(int Index)
{
    return FCharas->PSDs(Index)->FileName();
}

bool TCharaPSDListView::PreparePicture(int Index)
{
    const QString path = FCharas->PSDs(Index)->FileName();
    // A row's picture is drawn whenever the row is: its failure is kept for
    // the row to show (and the debugger output), never put on the status
    // line, which speaks of the character the user chose; the thumbnails of
    // other rows would overwrite it with whichever failed last.
    const QString why = UseSharedPicture(path) ? QString() : LoadPictureFile(*ViewPicture(), path);
    NoteReadable(path, why);
    return why.isEmpty();
}

void TCharaPSDListView::DoGetDisplayBitmap(int Index, TBitmapEx* Bitmap)
{
    TPSDItemListView::DoGetDisplayBitmap(Index, Bitmap);
    if (!Bitmap || Bitmap->isNull() || UnreadableWhy(Index).isEmpty())
        return;
    // The row of a picture that cannot be read says so in its picture's
    // place, in a few words; its hint says why.
    QPainter painter(Bitmap);
    const QRect all = Bitmap->rect();
    painter.fillRect(all, QColor(0xE8, 0xE8, 0xE8));
    painter.setPen(QColor(0xC0, 0x00, 0x00));
    painter.drawRect(all.adjusted(0, 0, -1, -1));
    QFont font = painter.font();
    font.setPixelSize(std::max(8, all.height() / 6));
    painter.setFont(font);
    painter.drawText(all.adjusted(2, 2, -2, -2), Qt::AlignCenter | Qt::TextWordWrap, UnreadableRowText);
}
