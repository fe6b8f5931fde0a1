#pragma once
// TInjectedWriteFailure: while it lives, every save below Folder through the
// one file writer fails with the system error given, as when the system
// refuses it: a full disk, a folder without write permission (which root
// would ignore), a read-only disk. The next save after it is gone writes.
#include "persistence/WriteFailure.h"

#include <QString>

class TInjectedWriteFailure
{
public:
    TInjectedWriteFailure(int SystemError, const QString& Folder) { SetWriteFailureForTests(SystemError, Folder); }
    ~TInjectedWriteFailure() { SetWriteFailureForTests(0, QString()); }
    TInjectedWriteFailure(const TInjectedWriteFailure&) = delete;
    TInjectedWriteFailure& operator=(const TInjectedWriteFailure&) = delete;
};
