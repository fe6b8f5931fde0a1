#pragma once
// TProjectManagerListBox<T>: the striped list box of a project page. Row i
// shows the ProjectName of entry i of a project manager; the six project
// commands (new, copy, delete, rename, up, down) work on the manager, its
// folders and its index file, from the owner's tool-bar buttons or from the
// keys Ctrl+D, Ctrl+C, Delete, F2, Ctrl+Up and Ctrl+Down. Every command that
// changes the list saves the index file at once; a save that fails stays
// owed to the index (controls/OwedSaves.h). A rename ends by storing the
// edited name however it ends (Enter, Escape or leaving the edit box).
//
// The owner sets Projects, fills the rows (one per entry, in list order, the
// entry as the row's object) and selects the first row. Before Projects is
// set every command does nothing.
//
// TProjectManagerListBoxBase is the interface the owning pages program against.
#include "controls/FormConfirmDialog.h"
#include "controls/ListBoxEdit.h"
#include "controls/OwedSaves.h"
#include "controls/ShortcutAction.h"
#include "persistence/ProjectManager.h"
#include "platform/DebugOutput.h"

#include <memory>

class TProjectManagerListBoxBase : public TListBoxEditColor
{
    Q_OBJECT
public:
    explicit TProjectManagerListBoxBase(QWidget* AOwner = nullptr);
    ~TProjectManagerListBoxBase() override;

    virtual QString GetFileNames(int Index) = 0;
    virtual void SetFileNames(int Index, const QString& Value) = 0;
    virtual void ItemAdd() = 0;
    virtual void ItemCopy() = 0;
    virtual void ItemDelete() = 0;
    virtual void ItemReName() = 0;
    virtual void ItemUp() = 0;
    virtual void ItemDown() = 0;
    virtual void SaveToFile() = 0;
};

// The texts of the project commands.
inline QString NewProjectName() { return QStringLiteral("新しいプロジェクト"); }
inline QString CopiedProjectSuffix() { return QStringLiteral("(コピー)"); }
inline QString DeleteQuestion() { return QStringLiteral("削除しますか？"); }

// A window opening takes Projects, which read its index when it was made:
// what a closed window still owes the index comes back with it (written now
// when it can be). The index is read again only when something was owed to
// it, which the payment may just have written. Where names the read in the
// debugger output when it fails.
template <class T>
void ReadOwedProjectIndex(QWidget* Window, TProjectManager<T>& Projects, const char* Where)
{
    const bool owed = IsSaveOwed(Projects.Filename());
    ReadOwed(Window, Projects.Filename(), Projects, [&] {
        if (owed)
            platform::Guarded(Where, [&] { Projects.LoadFromFile(); });
    });
}

template <class T>
class TProjectManagerListBox : public TProjectManagerListBoxBase
{
public:
    explicit TProjectManagerListBox(QWidget* AOwner = nullptr)
        : TProjectManagerListBoxBase(AOwner), FShortcuts(std::make_unique<TShortcutAction>())
    {
        FDialog = new TFormConfirmDialog(this);
        // Each entry calls the virtual command, so an override changes what
        // its key runs.
        FShortcuts->Add(platform::vkUp, Qt::ControlModifier, [this] { ItemUp(); });
        FShortcuts->Add(platform::vkDown, Qt::ControlModifier, [this] { ItemDown(); });
        FShortcuts->Add(quint16(platform::vkF1 + 1), Qt::NoModifier, [this] { ItemReName(); });
        FShortcuts->Add(quint16(platform::vkA + ('D' - 'A')), Qt::ControlModifier, [this] { ItemAdd(); });
        FShortcuts->Add(quint16(platform::vkA + ('C' - 'A')), Qt::ControlModifier, [this] { ItemCopy(); });
        FShortcuts->Add(platform::vkDelete, Qt::NoModifier, [this] { ItemDelete(); });
    }

    ~TProjectManagerListBox() override
    {
        FShortcuts.reset();
        delete FDialog;
        FDialog = nullptr;
    }

    // The project manager shown (not owned).
    TProjectManager<T>* Projects() const { return FProjects; }
    void SetProjects(TProjectManager<T>* Value) { FProjects = Value; }

    TFormConfirmDialog* Dialog() const { return FDialog; }
    TShortcutAction* Shortcuts() const { return FShortcuts.get(); }

    QString GetFileNames(int) override { return QString(); }
    void SetFileNames(int, const QString&) override {}

    // A new project "新しいプロジェクト" before the selected one, or at the
    // end without a selection; selected and saved.
    void ItemAdd() override
    {
        if (!FProjects)
            return;
        const int i = ItemIndex();
        if (i < 0) {
            T* project = FProjects->ProjectAdd();
            project->SetProjectName(NewProjectName());
            AddItem(project->ProjectName(), project);
            SetItemIndex(Count() - 1);
        } else {
            T* project = FProjects->ProjectInsert(i);
            project->SetProjectName(NewProjectName());
            InsertItem(i, project->ProjectName(), project);
            SetItemIndex(i);
        }
        ShowSelection();
        Save();
    }

    // A new project below the selected one, named after it with "(コピー)";
    // selected and saved, then the project's data are copied into it. A copy
    // that fails is taken away again (row, entry and folder), so that no half
    // project stays listed; the source stays selected.
    void ItemCopy() override
    {
        if (!FProjects)
            return;
        const int i = ItemIndex();
        if (i < 0)
            return;
        const QString name = FProjects->Projects(i)->ProjectName() + CopiedProjectSuffix();
        T* project = FProjects->ProjectInsert(i + 1);
        project->SetProjectName(name);
        InsertItem(i + 1, name, project);
        SetItemIndex(i + 1);
        ShowSelection();
        Save();
        if (FProjects->ProjectCopy(i + 1, i))
            return;
        platform::OutputDebugString(QStringLiteral("project copy taken away: %1").arg(name));
        if (!FProjects->ProjectDelete(i + 1))
            return;
        DeleteItem(i + 1);
        SetItemIndex(i);
        ShowSelection();
        Save();
    }

    // Asks "削除しますか？" and, on OK, deletes the selected project with its
    // folder. When the manager keeps the project (its folder could not be
    // deleted) the row stays and nothing is saved.
    void ItemDelete() override
    {
        if (!FProjects)
            return;
        if (FDialog->Execute(DeleteQuestion()) != mrOk)
            return;
        const int i = ItemIndex();
        if (i < 0)
            return;
        const QString folder = FProjects->GetAbsoluteFolderByIndex(i);
        if (!FProjects->ProjectDelete(i)) {
            platform::OutputDebugString(QStringLiteral("project not deleted: %1").arg(ItemText(i)));
            return;
        }
        // Deleted on purpose: what its pages still owe is never written.
        if (!folder.isEmpty())
            for (const QString& file : OwedSaveFiles())
                if (file.startsWith(folder + u'/'))
                    DropOwedSaves(file);
        DeleteItem(i);
        SetItemIndex(i - 1);
        ShowSelection();
        Save();
    }

    void ItemReName() override
    {
        if (!FProjects)
            return;
        BeginEdit(ItemIndex());
    }

    void ItemUp() override
    {
        const int i = ItemIndex();
        if (!FProjects || i <= 0)
            return;
        Move(i, i - 1);
    }

    void ItemDown() override
    {
        const int i = ItemIndex();
        if (!FProjects || i < 0 || i + 1 >= Count())
            return;
        Move(i, i + 1);
    }

    void SaveToFile() override { Save(); }

protected:
    // Ends a rename: the edited text is stored whatever Apply says, and the
    // entry takes it as its name; saved.
    void FinishEdit(int Index, bool) override
    {
        if (Index == -1 || !IsEditing())
            return;
        const int row = EditingRow();
        TProjectManagerListBoxBase::FinishEdit(Index, true);
        if (row < 0 || !FProjects || row >= FProjects->Count())
            return;
        FProjects->Projects(row)->SetProjectName(ItemText(row));
        Save();
    }

    void KeyDown(quint16& Key, TShiftState Shift) override
    {
        TProjectManagerListBoxBase::KeyDown(Key, Shift);
        if (Key != 0)
            FShortcuts->KeyDown(Key, Shift);
    }

private:
    // A failure stays owed to the index and is shown once over the window
    // (controls/OwedSaves.h); the list keeps the change.
    void Save()
    {
        if (FProjects)
            SaveOrOwe(this, FProjects->Filename(), *FProjects);
    }

    void ShowSelection()
    {
        const int i = ItemIndex();
        if (i >= 0)
            SetTopIndex(i);
    }

    void Move(int From, int To)
    {
        FProjects->Exchange(From, To);
        ExchangeItems(From, To);
        SetItemIndex(To);
        ShowSelection();
        Save();
    }

    TProjectManager<T>* FProjects = nullptr;
    TFormConfirmDialog* FDialog = nullptr;
    std::unique_ptr<TShortcutAction> FShortcuts;
};
