// SPDX-License-Identifier: GPL-3.0-or-later
// GIO fills its shared-mime-info caches (content types, their aliases and
// parents) once per process, at the first content-type question, and keeps
// them until the process ends in ways LeakSanitizer counts as leaks. Test
// programs that ask for content types link this file; nothing else is
// excused. GIO is built without frame pointers, so the stacks are unwound
// the slow way: only then do they show the GIO function to match.
extern "C" const char* __asan_default_options() { return "fast_unwind_on_malloc=0"; }

extern "C" const char* __lsan_default_suppressions()
{
    return "leak:g_content_type_from_mime_type\n"
           "leak:g_content_type_get_description\n"
           "leak:g_content_type_guess\n";
}
