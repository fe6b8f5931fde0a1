/*
 * Both log routines take the text and do nothing with it.
 */
#include "host/WriteLog.h"

void WriteLog(const QString& Msg)
{
    Q_UNUSED(Msg);
}

void WriteLogDetail(const QString& Msg)
{
    Q_UNUSED(Msg);
}
