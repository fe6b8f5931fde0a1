#pragma once
// TFileSizeLimit: while it lives, no file of this process can grow past a
// few bytes, so every longer write fails part-way as on a full disk (the
// writer sees EFBIG, "File too large"; the signal that would end the process
// is ignored meanwhile). The C library's messages are pinned to English
// meanwhile, so that tests can expect the reason's text.
#include <clocale>
#include <csignal>
#include <string>

#include <sys/resource.h>

class TFileSizeLimit
{
public:
    explicit TFileSizeLimit(rlim_t Bytes = 64) : FMessages(setlocale(LC_MESSAGES, nullptr))
    {
        setlocale(LC_MESSAGES, "C");
        FHandler = std::signal(SIGXFSZ, SIG_IGN);
        if (getrlimit(RLIMIT_FSIZE, &FSaved) != 0)
            return;
        rlimit small = FSaved;
        small.rlim_cur = Bytes;
        FActive = setrlimit(RLIMIT_FSIZE, &small) == 0;
    }
    ~TFileSizeLimit()
    {
        if (FActive)
            setrlimit(RLIMIT_FSIZE, &FSaved);
        std::signal(SIGXFSZ, FHandler);
        setlocale(LC_MESSAGES, FMessages.c_str());
    }
    TFileSizeLimit(const TFileSizeLimit&) = delete;
    TFileSizeLimit& operator=(const TFileSizeLimit&) = delete;

    // False when the limit could not be set (the test then proves nothing).
    bool Active() const { return FActive; }

private:
    std::string FMessages;
    void (*FHandler)(int) = nullptr;
    rlimit FSaved{};
    bool FActive = false;
};
