// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>

// Heap allocations made through operator new since the program started, by
// any thread. The counting operators live in their own file, so the compiler
// never pairs an inlined delete with the new of a call site.
std::size_t allocationCount();
