#pragma once
// The log procedure of the tool launcher and the navigation window. Its steps
// are named for whoever wants to trace them; the body discards them.
#include <QString>

void WriteLog(const QString& Msg);
