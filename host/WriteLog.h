#pragma once
// The log procedures of the plug-in, the tool launcher and the navigation
// window. Their steps are named for whoever wants to trace them; WriteLog
// takes the main steps and WriteLogDetail the finer ones. Both bodies discard
// the text.
#include <QString>

void WriteLog(const QString& Msg);
void WriteLogDetail(const QString& Msg);
