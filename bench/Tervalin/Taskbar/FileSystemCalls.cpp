// SPDX-License-Identifier: GPL-3.0-or-later
#undef _FORTIFY_SOURCE

#include "FileSystemCalls.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>

#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tervalin::bench {
namespace {

// Counts the calls a thread makes to the C library's path functions. The functions below carry the
// library's own names, so the dynamic linker binds callers to them first; each one counts, then
// passes its arguments to the next definition of that name. The flag belongs to one thread, so
// only a thread that called startCountingFileSystemCalls is counted, while the total is shared by
// all. A direct system call goes past these functions and is not counted.
thread_local bool counting = false;
// Atomic because more than one thread may have its flag set at the same time.
std::atomic<long> calls{0};

// Runs before the real call, so a call that fails, such as a look for a file that does not exist,
// counts like one that succeeds.
void count()
{
    if (counting)
        ++calls;
}

template <typename Function>
Function next(const char* name)
{
    // RTLD_NEXT starts the search after the object that holds this code; an ordinary lookup could
    // find the wrapper itself and recurse without end. The name must be one that a later library
    // exports, because the wrappers call the result unchecked.
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

// The mode argument is there only when the flags create a file.
mode_t modeOf(int flags, va_list arguments)
{
    return (flags & (O_CREAT | O_TMPFILE)) != 0 ? static_cast<mode_t>(va_arg(arguments, int)) : 0;
}

} // namespace

// Start and stop must be called on the same thread, the one whose calls are to be counted. A start
// also resets the total for any other thread that is counting.
void startCountingFileSystemCalls()
{
    calls = 0;
    counting = true;
}

// Clears the flag of the calling thread only and leaves the total in place until the next start.
long stopCountingFileSystemCalls()
{
    counting = false;
    return calls.load();
}

} // namespace tervalin::bench

using tervalin::bench::count;
using tervalin::bench::modeOf;
using tervalin::bench::next;

extern "C" {

int open(const char* path, int flags, ...)
{
    count();
    va_list arguments;
    va_start(arguments, flags);
    // A variable argument list cannot be handed on as it is, so the mode is taken out here and
    // passed as an ordinary argument.
    const mode_t mode = modeOf(flags, arguments);
    va_end(arguments);
    // Looked up on the first call and kept; the initialization of a local static is thread-safe,
    // so threads may make that first call together.
    static const auto real = next<int (*)(const char*, int, ...)>("open");
    // The mode is always passed: the real function ignores it unless the flags create a file.
    // Nothing runs after the real call, so its errno reaches the caller unchanged.
    return real(path, flags, mode);
}

// A symbol of its own, used by code built for 64-bit file offsets; without this wrapper those
// calls would be missed. The same holds for the other names ending in 64.
int open64(const char* path, int flags, ...)
{
    count();
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = modeOf(flags, arguments);
    va_end(arguments);
    static const auto real = next<int (*)(const char*, int, ...)>("open64");
    return real(path, flags, mode);
}

int openat(int directory, const char* path, int flags, ...)
{
    count();
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = modeOf(flags, arguments);
    va_end(arguments);
    static const auto real = next<int (*)(int, const char*, int, ...)>("openat");
    return real(directory, path, flags, mode);
}

int openat64(int directory, const char* path, int flags, ...)
{
    count();
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = modeOf(flags, arguments);
    va_end(arguments);
    static const auto real = next<int (*)(int, const char*, int, ...)>("openat64");
    return real(directory, path, flags, mode);
}

// The C library's checked headers turn an open without a mode into this call, so code built with
// _FORTIFY_SOURCE arrives here and not at open. That is also why there is no mode to read.
int __open_2(const char* path, int flags)
{
    count();
    static const auto real = next<int (*)(const char*, int)>("__open_2");
    return real(path, flags);
}

int __open64_2(const char* path, int flags)
{
    count();
    static const auto real = next<int (*)(const char*, int)>("__open64_2");
    return real(path, flags);
}

int __openat_2(int directory, const char* path, int flags)
{
    count();
    static const auto real = next<int (*)(int, const char*, int)>("__openat_2");
    return real(directory, path, flags);
}

// Opening a stream is what counts; reading from it and closing it have no wrapper.
FILE* fopen(const char* path, const char* mode)
{
    count();
    static const auto real = next<FILE* (*)(const char*, const char*)>("fopen");
    return real(path, mode);
}

FILE* fopen64(const char* path, const char* mode)
{
    count();
    static const auto real = next<FILE* (*)(const char*, const char*)>("fopen64");
    return real(path, mode);
}

// The struct keyword has to stay in these signatures, because the function and the type share the
// name.
int stat(const char* path, struct stat* result)
{
    count();
    static const auto real = next<int (*)(const char*, struct stat*)>("stat");
    return real(path, result);
}

int stat64(const char* path, struct stat64* result)
{
    count();
    static const auto real = next<int (*)(const char*, struct stat64*)>("stat64");
    return real(path, result);
}

int lstat(const char* path, struct stat* result)
{
    count();
    static const auto real = next<int (*)(const char*, struct stat*)>("lstat");
    return real(path, result);
}

int lstat64(const char* path, struct stat64* result)
{
    count();
    static const auto real = next<int (*)(const char*, struct stat64*)>("lstat64");
    return real(path, result);
}

int fstatat(int directory, const char* path, struct stat* result, int flags)
{
    count();
    static const auto real = next<int (*)(int, const char*, struct stat*, int)>("fstatat");
    return real(directory, path, result, flags);
}

int fstatat64(int directory, const char* path, struct stat64* result, int flags)
{
    count();
    static const auto real = next<int (*)(int, const char*, struct stat64*, int)>("fstatat64");
    return real(directory, path, result, flags);
}

int statx(int directory, const char* path, int flags, unsigned int mask, struct statx* result)
{
    count();
    static const auto real = next<int (*)(int, const char*, int, unsigned int, struct statx*)>("statx");
    return real(directory, path, flags, mask, result);
}

int access(const char* path, int mode)
{
    count();
    static const auto real = next<int (*)(const char*, int)>("access");
    return real(path, mode);
}

int faccessat(int directory, const char* path, int mode, int flags)
{
    count();
    static const auto real = next<int (*)(int, const char*, int, int)>("faccessat");
    return real(directory, path, mode, flags);
}

// One call for each directory opened, however many entries are then read from it.
DIR* opendir(const char* path)
{
    count();
    static const auto real = next<DIR* (*)(const char*)>("opendir");
    return real(path);
}

ssize_t readlink(const char* path, char* buffer, size_t size)
{
    count();
    static const auto real = next<ssize_t (*)(const char*, char*, size_t)>("readlink");
    // The length comes back as the real call gave it; readlink puts no terminating zero in the
    // buffer.
    return real(path, buffer, size);
}

} // extern "C"
