#include "host/Form.h"

#include "controls/FileProblemNotice.h"
#include "controls/OwedSaves.h"
#include "host/Application.h"
#include "host/ToolMemory.h"
#include "persistence/AppFolder.h"
#include "platform/DebugOutput.h"
#include "platform/Monitors.h"

#include <QCloseEvent>
#include <QEvent>
#include <QLayout>
#include <QShowEvent>

#include <exception>
#include <stdexcept>

namespace {

void ReportHandlerFailure(const QObject* Form, const char* Handler, const char* What)
{
    platform::OutputDebugString(QStringLiteral("%1.%2: %3")
                                    .arg(QString::fromLatin1(Form->metaObject()->className()),
                                         QString::fromLatin1(Handler), QString::fromUtf8(What)));
}

} // namespace

TForm::TForm(QObject* AOwner) : QWidget(nullptr, Qt::Window), FOwner(AOwner)
{
    if (auto* app = qobject_cast<TApplication*>(AOwner)) {
        app->InsertForm(this);
    } else if (auto* window = qobject_cast<QWidget*>(AOwner)) {
        setParent(window, windowFlags() | Qt::Window);
    } else if (AOwner) {
        connect(AOwner, &QObject::destroyed, this, [this] { delete this; });
    }
}

TForm::~TForm() = default;

void TForm::FormShow()
{
}

void TForm::FormClose(TCloseAction&)
{
}

void TForm::showEvent(QShowEvent* Event)
{
    QWidget::showEvent(Event);
    if (Event->spontaneous())
        return; // the platform showing a window that is already visible to us
    try {
        FormShow();
    } catch (const std::exception& e) {
        ReportHandlerFailure(this, "FormShow", e.what());
    } catch (...) {
        ReportHandlerFailure(this, "FormShow", "unknown exception");
    }
}

void TForm::closeEvent(QCloseEvent* Event)
{
    TCloseAction action = caHide;
    try {
        FormClose(action);
    } catch (const std::exception& e) {
        ReportHandlerFailure(this, "FormClose", e.what());
        action = caNone;
    } catch (...) {
        ReportHandlerFailure(this, "FormClose", "unknown exception");
        action = caNone;
    }
    switch (action) {
    case caNone:
        Event->ignore();
        return;
    case caHide:
        Event->accept();
        break;
    case caFree:
        Event->accept();
        deleteLater();
        break;
    case caMinimize:
        Event->ignore();
        showMinimized();
        break;
    }
    // Closing the main window ends the program's message loop.
    if (Application && Application->MainForm() == this)
        Application->Terminate();
}

namespace {
TFirstPlacement GFirstPlacement;
}

void SetFirstPlacement(TFirstPlacement Placement)
{
    GFirstPlacement = std::move(Placement);
}

void ApplyFirstPlacement(QWidget* Form)
{
    if (GFirstPlacement)
        GFirstPlacement(Form);
}

void FitFirstSize(QWidget* Form)
{
    QSize size = Form->size().expandedTo(Form->sizeHint());
    const platform::TMonitorList monitors = platform::Monitors();
    const int primary = platform::PrimaryMonitorIndex(monitors);
    if (primary >= 0 && !monitors[primary].WorkArea.isEmpty())
        size = size.boundedTo(monitors[primary].WorkArea.size());
    if (size != Form->size())
        Form->resize(size);
}

void TForm::SetDesignFont(const QString& Family, int PixelSize)
{
    QFont f = font();
    f.setFamily(Family);
    f.setPixelSize(PixelSize);
    setFont(f);
}

TToolForm::TToolForm(QObject* AOwner, std::unique_ptr<TRTTIFormBounds> Bound, const QString& SubFolder,
                     const QString& FileName, bool& OpenFlag)
    : TForm(AOwner), FBound(std::move(Bound)), FOpenFlag(OpenFlag)
{
    InstallFileProblemNotice();
    FixAppFolderRoot();
    // The data folder used before is gone and the user did not want a new
    // one: the tool does not open (nothing is read or written elsewhere).
    if (AppFolderRefused())
        throw std::runtime_error("データフォルダが見つからないため、ツールを開きません。");
    FBound->SetFilename(GetAppFilePath(SubFolder, FileName));
    ToolWindowMade();
}

TToolForm::~TToolForm()
{
    ToolWindowFreed();
}

void TToolForm::FormShow()
{
    HoldMinimum();
    RestoreFormBound(*FBound, this);
    FOpenFlag = true;
}

void TToolForm::SetSmallestSize(const QSize& Size)
{
    FSmallest = Size;
    HoldMinimum();
}

void TToolForm::HoldMinimum()
{
    if (FSmallest.isEmpty())
        return; // the layout's own minimum holds
    // A minimum set here replaces the one the layout would set: the layout's
    // own (a page that needs more) is kept as well.
    QSize need = FSmallest;
    if (QLayout* l = layout())
        need = need.expandedTo(l->totalMinimumSize());
    if (minimumSize() != need)
        setMinimumSize(need);
}

bool TToolForm::event(QEvent* Event)
{
    const bool result = TForm::event(Event);
    // The layout has just been brought up to date (a page shown, a bar that
    // wrapped): its minimum may have changed.
    if (Event->type() == QEvent::LayoutRequest)
        HoldMinimum();
    return result;
}

void TToolForm::FormClose(TCloseAction& Action)
{
    // The desktop program's main window takes the program with it: its
    // close is the program's end, whose one message names what cannot be
    // written (a close message first would promise a later save that the
    // end then withdraws).
    if (Application && Application->MainForm() == this)
        BeginOwedSavesEnd();
    // What the window could not save is written now, or kept and named once.
    CloseOwedSaves(this);
    FOpenFlag = false;
    StoreFormBound(*FBound, this);
    Action = caFree;
}

void StoreFormBound(TRTTIFormPosition& Bound, QWidget* Form)
{
    Bound.FormToSelf(Form);
    try {
        Bound.SaveToFile();
    } catch (const std::exception& e) {
        ReportHandlerFailure(Form, "FormClose", e.what());
    }
}
