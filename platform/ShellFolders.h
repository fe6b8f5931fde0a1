#pragma once
// The shell's folder namespace as the folder chooser walks it: the desktop at
// the root, the file system's root folder and the user's home folder below
// it, and every folder's sub-folders by name. A place in the namespace is an
// absolute item-identifier list; a child the enumeration hands out is a
// relative list of one identifier, which is combined with its parent's.
// Icons come from one system image list of small icons, by index (the list
// itself is drawn by the widget side).
#include <QList>
#include <QString>
#include <QStringList>

namespace platform {

class TItemIdList
{
public:
    TItemIdList() = default; // the desktop (no identifiers)
    explicit TItemIdList(QStringList AIds) : FIds(std::move(AIds)) {}

    const QStringList& Ids() const { return FIds; }
    bool IsEmpty() const { return FIds.isEmpty(); }
    // This list followed by Child's identifiers.
    TItemIdList Combined(const TItemIdList& Child) const;
    bool operator==(const TItemIdList&) const = default;

private:
    QStringList FIds;
};

// Enumeration flags.
constexpr quint32 SHCONTF_FOLDERS = 0x20;
constexpr quint32 SHCONTF_NONFOLDERS = 0x40;
constexpr quint32 SHCONTF_INCLUDEHIDDEN = 0x80;
// Attribute: the item has sub-folders.
constexpr quint32 SFGAO_HASSUBFOLDER = 0x80000000u;
// Icon flags.
constexpr quint32 SHGFI_SMALLICON = 0x1;
constexpr quint32 SHGFI_OPENICON = 0x2;

// The desktop's own list.
TItemIdList ShellDesktop();
// The children of Folder (relative lists, in the order the shell lists them:
// by name, ignoring case). False when Folder is no folder that can be read;
// Children is then left unchanged.
bool ShellEnumObjects(const TItemIdList& Folder, quint32 Flags, QList<TItemIdList>& Children);
// The name the shell shows for an absolute list.
QString ShellDisplayName(const TItemIdList& Full);
// The file-system path of an absolute list; empty for the desktop.
QString ShellPathOf(const TItemIdList& Full);
// Those of the Query attributes that the item has.
quint32 ShellAttributes(const TItemIdList& Full, quint32 Query);
// The places of the system image list of small icons.
enum TShellIconIndex { iiFolder, iiFolderOpen, iiDrive, iiHome, iiDesktop };
// The item's index in the system image list, for the given icon flags.
int ShellIconIndex(const TItemIdList& Full, quint32 Flags);

} // namespace platform
