// Window files: the input is the bounds file of a tool window on a desktop of
// two monitors. The window is placed from it, read back and saved, as every
// tool window does on opening and closing. Properties: the window lands on a
// monitor's work area with a size that fits it, and the file saved on closing
// places the window the same way again.
#include "fuzz/support/FuzzSupport.h"

#include "controls/RTTIFormPosition.h"
#include "platform/Monitors.h"

#include <QApplication>
#include <QWidget>

namespace {

QString gFolder;

platform::TMonitorList TwoMonitors()
{
    platform::TMonitor left{QRect(0, 0, 1920, 1080), QRect(0, 0, 1920, 1040), true};
    platform::TMonitor right{QRect(1920, -200, 1280, 1024), QRect(1920, -200, 1280, 1024), false};
    return {left, right};
}

bool FitsSomeWorkArea(const QSize& Size)
{
    for (const platform::TMonitor& m : TwoMonitors())
        if (Size.width() <= m.WorkArea.width() && Size.height() <= m.WorkArea.height())
            return true;
    return false;
}

QStringList Lines(TRTTIFormBounds& Bounds)
{
    QStringList lines;
    Bounds.SerializeToStrings(&Bounds, lines);
    return lines;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    // The window places are read onto a window: this target needs widgets.
    fuzz::Initialize(argc, argv,
                     [](int& Argc, char** Argv) -> QCoreApplication* { return new QApplication(Argc, Argv); });
    platform::SetMonitorSource(&TwoMonitors);
    gFolder = fuzz::DataFolder() + QStringLiteral("FuzzWindows");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    const fuzz::TTreeState before = fuzz::SnapshotOutsideDataFolder();
    const QString file = fuzz::WriteInputFile(gFolder, QStringLiteral("Window.ini"), fuzz::Bytes(Data, Size));

    QWidget form;
    form.resize(400, 300);
    TRTTIFormBounds bounds;
    bounds.SetFilename(file);
    if (!bounds.LoadFromFile())
        bounds.InitializeFromForm(&form);
    bounds.SelfToForm(&form);
    fuzz::Require(FitsSomeWorkArea(form.size()),
                  QStringLiteral("a window of %1 x %2").arg(form.width()).arg(form.height()));

    // Closing: the place is read back and saved; opening again must give the
    // same place and the same file.
    bounds.FormToSelf(&form);
    bounds.SaveToFile();
    const QStringList saved = Lines(bounds);
    QWidget second;
    second.resize(400, 300);
    TRTTIFormBounds again;
    again.SetFilename(file);
    fuzz::Require(again.LoadFromFile(), "a saved window file does not load");
    fuzz::Require(Lines(again) == saved, "a saved window file does not read back");
    again.SelfToForm(&second);
    if (form.windowState() == Qt::WindowNoState)
        fuzz::Require(second.geometry() == form.geometry(),
                      QStringLiteral("a window reopens elsewhere: %1,%2 %3x%4 -> %5,%6 %7x%8")
                          .arg(form.x()).arg(form.y()).arg(form.width()).arg(form.height())
                          .arg(second.x()).arg(second.y()).arg(second.width()).arg(second.height()));
    fuzz::RequireNothingOutsideDataFolder(before, "window file");
    return 0;
}
