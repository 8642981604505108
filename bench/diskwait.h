// SPDX-FileCopyrightText: The Dreb Game developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Counts the time the program spends in fsync and fdatasync (opening::syncMs), so that a
// window opened after a durable save can be told apart from the disk's wait, which the other
// writers on a loaded machine stretch at will. The two calls are replaced for the whole
// program, its libraries included: include this in one file of the program only.

#include "windowopening.h"

#ifndef Q_OS_WIN
#include <dlfcn.h>

namespace opening {

inline int timedSync(int (*real)(int), int fd)
{
    timespec from{}, to{};
    clock_gettime(CLOCK_MONOTONIC, &from);
    const int result = real(fd);
    clock_gettime(CLOCK_MONOTONIC, &to);
    syncMs() += (to.tv_sec - from.tv_sec) * 1e3 + (to.tv_nsec - from.tv_nsec) / 1e6;
    return result;
}

} // namespace opening

extern "C" int fsync(int fd)
{
    static const auto real = reinterpret_cast<int (*)(int)>(dlsym(RTLD_NEXT, "fsync"));
    return opening::timedSync(real, fd);
}

extern "C" int fdatasync(int fd)
{
    static const auto real = reinterpret_cast<int (*)(int)>(dlsym(RTLD_NEXT, "fdatasync"));
    return opening::timedSync(real, fd);
}
#endif
