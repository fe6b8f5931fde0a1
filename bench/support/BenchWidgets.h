#pragma once
// For the benchmark programs that drive widgets: their application, and the
// desktop's file icons the widget side installs at start-up.
#include "controls/FileIcons.h"

#include <QApplication>

#include <memory>

namespace bench {

inline std::unique_ptr<QCoreApplication> MakeWidgetApplication(int& Argc, char** Argv)
{
    return std::make_unique<QApplication>(Argc, Argv);
}

} // namespace bench
