// Preloaded into a child process of the tests (LD_PRELOAD), this makes every
// file system look like those FUSE and network file systems that can refuse
// to replace a name neither in a rename nor in a link: a rename asked not to
// replace fails with EINVAL, as the system answers a flag the file system
// does not know, and every link fails with EPERM, as where links are not
// made at all. Every other rename goes through as it would.
#include <cerrno>
#include <cstdio>
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

extern "C" {

int renameat2(int OldFolder, const char* OldPath, int NewFolder, const char* NewPath, unsigned int Flags)
{
    if (Flags & RENAME_NOREPLACE) {
        errno = EINVAL;
        return -1;
    }
    using TRenameAt2 = int (*)(int, const char*, int, const char*, unsigned int);
    static const auto real = reinterpret_cast<TRenameAt2>(dlsym(RTLD_NEXT, "renameat2"));
    if (!real) {
        errno = ENOSYS;
        return -1;
    }
    return real(OldFolder, OldPath, NewFolder, NewPath, Flags);
}

int link(const char*, const char*)
{
    errno = EPERM;
    return -1;
}

int linkat(int, const char*, int, const char*, int)
{
    errno = EPERM;
    return -1;
}

} // extern "C"
