// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// xcb's XKB protocol header, for C++: it names a field "explicit", which C++
// reserves, so that field is read as explicitComponents here.
#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wkeyword-macro"
#endif
#define explicit explicitComponents
#include <xcb/xkb.h>
#undef explicit
#if defined(__clang__)
#pragma clang diagnostic pop
#endif
