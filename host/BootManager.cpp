/*
 * Keeps the tools in a vector searched front to back, so the first entry with a number or name
 * wins. A tool started by number is owned by the application but, made without CreateForm, is not
 * made its main window; one started by name goes through CreateForm. Each new window is watched
 * for destruction, which clears its entry.
 */
#include "host/BootManager.h"

#include "host/Application.h"
#include "platform/DebugOutput.h"

#include <exception>

TBootManager* BootManager = nullptr;

// Only A to Z are folded, unlike a locale-aware lower-casing: "Chara1" becomes "chara1", and any
// non-ASCII letter stays as it is.
QString AsciiLowerCase(const QString& Text)
{
    QString out = Text;
    for (QChar& c : out)
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + (u'a' - u'A'));
    return out;
}

TBootManager::TBootManager(QObject* AOwner) : QObject(AOwner)
{
}

TBootManager::~TBootManager() = default;

void TBootManager::RegisterTool(int ID, const QString& Arg, TToolFormClass AClass)
{
    FEntries.push_back({ID, AsciiLowerCase(Arg), AClass, nullptr});
}

int TBootManager::IndexOfID(int ID) const
{
    for (size_t i = 0; i < FEntries.size(); ++i)
        if (FEntries[i].ID == ID)
            return int(i);
    return -1;
}

int TBootManager::IndexOfArg(const QString& Arg) const
{
    const QString key = AsciiLowerCase(Arg);
    for (size_t i = 0; i < FEntries.size(); ++i)
        if (FEntries[i].Arg == key)
            return int(i);
    return -1;
}

bool TBootManager::RunByID(int ID)
{
    const int index = IndexOfID(ID);
    if (index < 0)
        return false;
    ShowTool(index);
    return true;
}

bool TBootManager::RunByArg(const QString& Arg)
{
    const int index = IndexOfArg(AsciiLowerCase(Arg));
    if (index < 0)
        return false;
    ShowToolAsMain(index);
    return true;
}

void TBootManager::Subscribe(TForm* Form)
{
    connect(Form, &QObject::destroyed, this, [this](QObject* Removed) {
        // Runs inside the window's destruction: nothing may escape.
        try {
            Notification(Removed, opRemove);
        } catch (const std::exception& e) {
            platform::OutputDebugString(QStringLiteral("TBootManager.Notification: ") + QString::fromUtf8(e.what()));
        } catch (...) {
            platform::OutputDebugString(QStringLiteral("TBootManager.Notification: unknown exception"));
        }
    });
}

void TBootManager::ShowTool(int Index)
{
    TBootEntry& entry = FEntries[size_t(Index)];
    if (!entry.Instance) {
        // With the application as owner, the window is freed at the application's end; a null
        // Application leaves it unowned.
        entry.Instance = entry.FormClass(Application);
        Subscribe(entry.Instance);
    }
    TForm* form = entry.Instance;
    // Only the window started last leads to OnToolFinish; an earlier one closing later just clears
    // its entry.
    FRunningForm = form;
    form->show();
    form->raise();
    form->activateWindow();
}

void TBootManager::ShowToolAsMain(int Index)
{
    if (Application)
        Application->SetMainFormOnTaskBar(false);
    TBootEntry& entry = FEntries[size_t(Index)];
    if (!entry.Instance) {
        // CreateForm makes this the main window only if none exists yet, and closing the main
        // window ends the message loop.
        entry.Instance = Application ? Application->CreateForm(entry.FormClass) : entry.FormClass(nullptr);
        Subscribe(entry.Instance);
    }
    TForm* form = entry.Instance;
    FRunningForm = form;
    form->show();
}

void TBootManager::Notification(QObject* AComponent, TOperation Operation)
{
    if (Operation != opRemove)
        return;
    for (TBootEntry& entry : FEntries) {
        if (entry.Instance == AComponent) {
            entry.Instance = nullptr;
            break;
        }
    }
    if (AComponent == FRunningForm) {
        // Cleared before the event, so a handler that starts another tool records it anew.
        FRunningForm = nullptr;
        DoToolFinish();
    }
}

void TBootManager::DoToolFinish()
{
    if (OnToolFinish)
        OnToolFinish(this);
}
