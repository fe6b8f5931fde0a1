#include "host/FormToolBar.h"

#include "controls/OwedSaves.h"
#include "host/BootManager.h"
#include "host/ToolBarIcons.h"
#include "host/WriteLog.h"
#include "persistence/AppFolder.h"
#include "controls/RTTIFormPosition.h"

#include <QPalette>

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <typeinfo>

bool ToolBarOpen = false;

namespace {

// What the caption strip adds to the width of its entries (see
// TToolbarCaptions::Relayout).
constexpr int kCaptionStripMargin = 4;

// The navigation window that the registry's OnToolFinish points at, so that
// the window can unhook itself when it goes while it is still the target.
TFormToolBar* GToolFinishTarget = nullptr;

QString ExceptionClassName(const std::exception& E)
{
    const char* mangled = typeid(E).name();
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    return QString::fromUtf8(status == 0 && name ? name.get() : mangled);
}

QString ExceptionMessage(const std::exception& E)
{
    return QString::fromUtf8(E.what());
}

// The nine entries of the bar: caption, icon, hint; an empty caption with
// icon -1 is a separator.
struct TToolBarEntry
{
    const char* Caption;
    int ImageIndex;
    const char* Hint;
};

const TToolBarEntry ToolBarEntries[] = {
    {"Exit", 0, "Quillmarを終了する"},
    {nullptr, -1, nullptr},
    {"立ち絵", 1, "立ち絵を登録してAviUtl2で使う"},
    {"表情", 2, "立ち絵の表情を変更する"},
    {nullptr, -1, nullptr},
    {"セリフ", 4, "セリフの受け取りとAviUtl2への流し込み"},
    {nullptr, -1, nullptr},
    {"Explorer", 5, "AviUtl2専用エクスプローラーを起動"},
    {"音楽", 7, "音楽ツールを起動"},
};

} // namespace

TFormToolBar::TFormToolBar(QObject* AOwner) : TForm(AOwner), FImageList1(new TImageList(this))
{
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                   Qt::WindowStaysOnTopHint | Qt::MSWindowsFixedSizeDialogHint);
    setWindowTitle(QStringLiteral("Quillmar"));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, pal.color(QPalette::Button));
    setPalette(pal);
    setAutoFillBackground(true);
    SetDesignFont(QStringLiteral("Segoe UI"), 12);
    resize(500, 61);
    FImageList1->SetWidth(64);
    FImageList1->SetHeight(64);
    FillToolBarIcons(*FImageList1);
    FormCreate();
}

TFormToolBar::~TFormToolBar()
{
    FormDestroy();
}

void TFormToolBar::FormCreate()
{
    WriteLog(QStringLiteral("FormCreate start"));
    try {
        FixAppFolderRoot();
        WriteLog(QStringLiteral("After SetAppFolderRoot"));
        FBound = new TRTTIFormPosition(this);
        WriteLog(QStringLiteral("After FBound.Create"));
        FBound->SetFilename(GetAppFilePath(QStringLiteral("ToolBar"), QStringLiteral("ToolBarWindow.ini")));
        WriteLog(QStringLiteral("After Filename Set"));
        FToolCaptions = new TToolbarCaptions(this);
        FToolCaptions->setGeometry(rect());
        FToolCaptions->SetImages(FImageList1);
        FToolCaptions->OnButtonClick = [this](QObject* Sender, int ATag) { OnToolClick(Sender, ATag); };
        WriteLog(QStringLiteral("After TToolbarCaptions.Create"));
        if (!BootManager)
            throw std::logic_error("the tool registry does not exist");
        BootManager->OnToolFinish = [this](QObject* Sender) { OnToolFinish(Sender); };
        GToolFinishTarget = this;
        WriteLog(QStringLiteral("FormCreate end OK"));
    } catch (const std::exception& E) {
        WriteLog(QStringLiteral("FormCreate EXCEPTION: ") + ExceptionClassName(E) + QLatin1Char(' ') +
                 ExceptionMessage(E));
    }
}

void TFormToolBar::FormDestroy()
{
    WriteLog(QStringLiteral("FormDestroy start"));
    try {
        // A tool window closing after this window has gone must not reach it.
        if (GToolFinishTarget == this) {
            GToolFinishTarget = nullptr;
            if (BootManager)
                BootManager->OnToolFinish = nullptr;
        }
        delete FToolCaptions;
        FToolCaptions = nullptr;
        // The place is no change of the user's to keep past the window: what
        // a click could not store is not written after the window is gone.
        if (FBound)
            DropOwedSaves(FBound->Filename());
        delete FBound;
        FBound = nullptr;
        WriteLog(QStringLiteral("FormDestroy end OK"));
    } catch (const std::exception& E) {
        WriteLog(QStringLiteral("FormDestroy EXCEPTION: ") + ExceptionMessage(E));
    }
}

void TFormToolBar::FormShow()
{
    WriteLog(QStringLiteral("FormShow start"));
    try {
        if (!FBound || !FToolCaptions)
            throw std::logic_error("the navigation window was not created completely");
        if (!FBound->LoadFromFile()) {
            WriteLog(QStringLiteral("LoadFromFile returned false"));
            FBound->InitializeFromForm(this);
        }
        WriteLog(QStringLiteral("After LoadFromFile"));
        FBound->SelfToForm(this);
        ToolBarOpen = true;
        FToolCaptions->Clear();
        for (const TToolBarEntry& entry : ToolBarEntries) {
            if (entry.ImageIndex < 0)
                FToolCaptions->AddSeparator();
            else
                FToolCaptions->AddCaption(QString::fromUtf8(entry.Caption), entry.ImageIndex,
                                          QString::fromUtf8(entry.Hint));
        }
        // The strip lays itself out 4 pixels wider than its entries: the
        // window holds the whole strip.
        resize(FToolCaptions->GetRequiredWidth() + kCaptionStripMargin, height());
        // Narrower, the strip would cut its last entries off.
        setMinimumSize(FToolCaptions->GetRequiredWidth() + kCaptionStripMargin, 61);
        setWindowTitle(QStringLiteral("Quillmar"));
        WriteLog(QStringLiteral("FormShow end OK"));
    } catch (const std::exception& E) {
        WriteLog(QStringLiteral("FormShow EXCEPTION: ") + ExceptionClassName(E) + QLatin1Char(' ') +
                 ExceptionMessage(E));
    }
}

void TFormToolBar::FormClose(TCloseAction& Action)
{
    WriteLog(QStringLiteral("FormClose start"));
    ToolBarOpen = false;
    // The window goes whether or not its place can be stored.
    Action = caFree;
    if (!FBound) {
        WriteLog(QStringLiteral("FormClose: the navigation window has no window file"));
        return;
    }
    // As every tool window's place at its close: a file that cannot be
    // written goes to the debugger output only. A place a click could not
    // store was told then; this store is its last try.
    StoreFormBound(*FBound, this);
    DropOwedSaves(FBound->Filename());
    WriteLog(QStringLiteral("FormClose end OK"));
}

void TFormToolBar::OnToolClick(QObject*, int ATag)
{
    WriteLog(QStringLiteral("OnToolClick start"));
    try {
        if (ATag == 0) {
            close();
            return;
        }
        StorePlace();
        if (!BootManager)
            throw std::logic_error("the tool registry does not exist");
        if (BootManager->RunByID(ATag))
            hide();
        WriteLog(QStringLiteral("OnToolClick end OK"));
    } catch (const std::exception& E) {
        WriteLog(QStringLiteral("OnToolClick EXCEPTION: ") + ExceptionMessage(E));
    }
}

void TFormToolBar::StorePlace()
{
    if (!FBound)
        return;
    FBound->FormToSelf(this);
    // Never raises: a place that cannot be written (the data folder
    // read-only, gone or full) is told once over this window and stays owed
    // until a later click writes it.
    SaveOrOwe(this, FBound->Filename(), *FBound);
}

void TFormToolBar::OnToolFinish(QObject*)
{
    WriteLog(QStringLiteral("OnToolFinish"));
    show();
}

void TFormToolBar::resizeEvent(QResizeEvent* Event)
{
    TForm::resizeEvent(Event);
    // The caption bar fills the client area.
    if (FToolCaptions)
        FToolCaptions->setGeometry(rect());
}
