// SPDX-License-Identifier: GPL-3.0-or-later
// GLib allocates once, from its library constructor, when GStreamer's
// plugins bring it in, and keeps that memory until the process ends, which
// LeakSanitizer counts as a leak. Test programs that run GStreamer pipelines
// link this file; only allocations made by library constructors are excused.
// GLib is built without frame pointers, so the stacks are unwound the slow
// way: only then do they show the constructor to match.
extern "C" const char* __asan_default_options() { return "fast_unwind_on_malloc=0"; }

extern "C" const char* __lsan_default_suppressions() { return "leak:_dl_init\n"; }
