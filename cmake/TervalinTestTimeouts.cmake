# SPDX-License-Identifier: GPL-3.0-or-later
# How long ctest gives each entry of a test program (its TIMEOUT), in one
# place, each with its reason. An end-to-end program's entries are its tests,
# one at a time; a unit program's entry is all of its tests at once. Without
# a line here an end-to-end test has 120 s and a unit program 300 s.
#
# A test runs out of time only when something hangs, never because the
# machine is slow: each wait has a limit of its own (X11Session::startLimit,
# agentsAnswerLimit, ...) that a machine several times slower than a busy one
# does not reach, and a wait that reaches it fails the test there with its
# own message. So a program's timeout leaves its slowest test room for a slow
# pass, in which its waits take a good part of their limits but not all of
# them at once, and for a hang in its longest wait after the rest of a slow
# pass. The program's watchdog acts before ctest would (a sixth of the time
# before, at most 20 s; tests/Support/TestMain/TestWatchdog.h): it names the
# test and the waits it is in and has them give up, so that a test still
# running then fails in the wait it hangs in instead of as a bare "Timeout".
#
#   tervalin_test_timeout(<program> <seconds> <why>)
function(tervalin_test_timeout program seconds why)
  if(NOT seconds MATCHES "^[0-9]+$" OR why STREQUAL "")
    message(FATAL_ERROR "tervalin_test_timeout(${program}): seconds and a reason, please")
  endif()
  set_property(GLOBAL PROPERTY TERVALIN_TEST_TIMEOUT_${program} ${seconds})
endfunction()

set(busy "A busy machine several times slower takes minutes over the whole application's start and a test's steps")
tervalin_test_timeout(TervalinInputAgentEndToEndTests 720
  "A test's waits in a row come to 670 s at most: the X server's and openbox's start 120 s, two recorders' windows and focus 120 s, the agent's start 30 s, thirteen waits of 30 s on the client's keys, the active window and the agent's word, and the agent's end 10 s")
tervalin_test_timeout(TervalinOnboardingEndToEndTests 240 "${busy}")
tervalin_test_timeout(TervalinTaskbarEndToEndTests 300 "${busy}")
tervalin_test_timeout(TervalinTimedCaptureEndToEndTests 300 "${busy}")
tervalin_test_timeout(TervalinSnipEndToEndTests 600
  "The X server's and openbox's start may wait 120 s on a machine far slower, and the test of the editor's return of the focus waits up to fifteen times 30 s after it")
tervalin_test_timeout(TervalinCaptureDisplayArrangementEndToEndTests 300 "${busy}")
tervalin_test_timeout(TervalinScrollingEndToEndTests 400 "${busy}")
tervalin_test_timeout(TervalinRecordingEndToEndTests 480
  "A test's waits in a row come to 446 s at most: the sound server's, the X server's and openbox's start 140 s, the player 30 s, a recording's start 60 s, a copy made while it records 60 s, its stop 60 s (180 s far behind the screen), the file's lock 30 s and its reading 60 s")
tervalin_test_timeout(TervalinRecordWindowEndToEndTests 300 "${busy}")
tervalin_test_timeout(TervalinSettingsEndToEndTests 300 "${busy}")
tervalin_test_timeout(TervalinTaskbarPagesEndToEndTests 300 "${busy}")
tervalin_test_timeout(TervalinMediaPagesEndToEndTests 300 "${busy}")
tervalin_test_timeout(TervalinAppDisplayArrangementEndToEndTests 300 "${busy}")
tervalin_test_timeout(TervalinUpgradeEndToEndTests 300 "${busy}")
tervalin_test_timeout(TervalinScreenshotHistoryEndToEndTests 240 "${busy}")
tervalin_test_timeout(TervalinInstalledProgramEndToEndTests 300 "${busy}")
tervalin_test_timeout(TervalinCaptureFocusEndToEndTests 240 "${busy}")
tervalin_test_timeout(TervalinLauncherWindowEndToEndTests 300 "${busy}")
tervalin_test_timeout(TervalinLauncherX11Tests 240
  "The X server's and openbox's start may wait 120 s on a machine far slower, and a test waits up to three times 30 s after it")
tervalin_test_timeout(TervalinKeyboardSettingsEndToEndTests 300 "${busy}")
tervalin_test_timeout(TervalinInputSettingsEndToEndTests 300 "${busy}")
tervalin_test_timeout(TervalinWindowAgentEndToEndTests 240 "${busy}")
tervalin_test_timeout(FileManagerEndToEndTests 600 "A real file manager's start, with its search indexer, takes a while on a busy machine")
tervalin_test_timeout(TervalinAppEndToEndTests 300
  "The whole application's start, its agents' answers (up to a minute each while the X server is stopped) and a second start")
tervalin_test_timeout(TervalinRunningCopyEndToEndTests 540
  "Copies start one after the other, the second waiting on the first's slow start; a test's waits in a row come to 510 s at most: the X server's, the buses' and openbox's start 180 s, the first copy's tray icons, strip and start 120 s, two later starts 60 s, the window's showing and going 40 s, the copies counted 20 s, and the copy, the window manager and the tray caught up twice 60 s")
tervalin_test_timeout(TervalinAppWindowManagerKeysEndToEndTests 240 "${busy}")
tervalin_test_timeout(TervalinAppKeyboardGuardEndToEndTests 240
  "The guard's endings and the agent's revival follow a whole application's start")
tervalin_test_timeout(TervalinDesktopSessionEndToEndTests 240 "${busy}")
tervalin_test_timeout(TervalinClipboardEndToEndTests 240 "${busy}")
tervalin_test_timeout(TervalinClipboardPanelEndToEndTests 240 "${busy}")
tervalin_test_timeout(TervalinEditorEndToEndTests 240 "${busy}")
tervalin_test_timeout(TervalinCaptureEndToEndTests 240 "${busy}")
tervalin_test_timeout(X11SessionTests 240
  "Each test starts a display, a window manager and clients of its own, some twice")
tervalin_test_timeout(PlatformUIX11Tests 480
  "The X server's and openbox's start may wait 120 s on a machine far slower, and the launcher panel's test of its opening and fade on a stopped server waits up to eleven times 30 s after it")
unset(busy)
