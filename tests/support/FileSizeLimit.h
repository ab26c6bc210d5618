#pragma once

#include <csignal>
#include <sys/resource.h>

/** While it lives, no file of this process grows beyond `bytes`: a write is cut short, as on
    a full disk, and reports only what fitted. Folder modes cannot show such a failure when the
    tests run as the superuser; this can. */
class FileSizeLimit
{
public:
    explicit FileSizeLimit (rlim_t bytes)
    {
        ::getrlimit (RLIMIT_FSIZE, &before);
        previousHandler = std::signal (SIGXFSZ, SIG_IGN);
        auto limited = before;
        limited.rlim_cur = bytes;
        ::setrlimit (RLIMIT_FSIZE, &limited);
    }

    ~FileSizeLimit()
    {
        ::setrlimit (RLIMIT_FSIZE, &before);
        std::signal (SIGXFSZ, previousHandler);
    }

private:
    rlimit before {};
    void (*previousHandler) (int) = nullptr;
};
