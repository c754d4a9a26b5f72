# SPDX-License-Identifier: GPL-3.0-or-later
# How long ctest gives each entry of a test program (its TIMEOUT), in one
# place, each with its reason. An end-to-end program's entries are its tests,
# one at a time; a unit program's entry is all of its tests at once. Without
# a line here an end-to-end test has 120 s and a unit program 300 s.
#
# The rule for an end-to-end program: its timeout exceeds the sum of the
# limits of the waits one of its tests can make in a row, for the test with
# the longest such row, by at least the watchdog's margin. The row counts
# every wait the test and its fixture make one after the other at its full
# limit: the session's start (the X server, the buses, openbox: 30 s each
# for Xvfb's display number, each bus's address, the accessibility bus and
# dconf, and 90 s for openbox to come up and manage a window), each
# program's start, each eventually() and wait helper, fixed waits on
# futures and processes, a loop's waits as often as it makes them, and a
# wait inside another's look as the outer wait's limit plus the inner one's.
# Each reason gives that figure ("A test's waits in a row come to N s at
# most: ...") and its main parts. The figure is approximate but not low:
# each wait's limit is what a machine several times slower than a busy one
# needs for a state that comes, so a slow pass can take a good part of every
# limit, and only a hang takes all of one, which then fails the test there
# with the wait's own message. A row that would pass about 900 s is cut by
# shorter limits where a wait's is generous for no reason (a part of a window
# already shown, a key's answer, waits that count from one moment sharing
# one limit), never below what two busy processors beside a compile need.
#
# The program's watchdog acts before ctest would (a sixth of the time
# before, at most 20 s; tests/Support/TestMain/TestWatchdog.h): it names the
# test and the waits it is in, each registered where it was called
# (tests/Support/TestMain/WaitRegistry.h), and has them give up, so that a
# test still running then fails in the wait it hangs in instead of as a
# bare "Timeout".
#
#   tervalin_test_timeout(<program> <seconds> <why>)
function(tervalin_test_timeout program seconds why)
  if(NOT seconds MATCHES "^[0-9]+$" OR why STREQUAL "")
    message(FATAL_ERROR "tervalin_test_timeout(${program}): seconds and a reason, please")
  endif()
  set_property(GLOBAL PROPERTY TERVALIN_TEST_TIMEOUT_${program} ${seconds})
endfunction()

tervalin_test_timeout(TervalinInputAgentEndToEndTests 720
  "A test's waits in a row come to 660 s at most: the X server's and openbox's start 120 s, two recorders' windows and focus 120 s, the agent started three times 90 s, three chords and their keys 90 s, two windows brought forward and the agent's chords following them 60 s, the kill switch engaged 30 s, the agent ended three times and its connection let go of 60 s, and three last keys 90 s")
tervalin_test_timeout(TervalinOnboardingEndToEndTests 900
  "A test's waits in a row come to 870 s at most: the X server's, the buses' and openbox's start 180 s, the tray 30 s, the settings window and its place on the bus 120 s, the wizard's pages, each part 20 s, each click's settling 15 s and each step's effect 10 to 30 s, 330 s, the agents and the strip after Windows Mode 90 s, and the dashboard and its tiles 120 s")
tervalin_test_timeout(TervalinTaskbarEndToEndTests 900
  "A test's waits in a row come to 880 s at most: the X server's, the buses' and openbox's start 180 s, two clients on two desktops 120 s, the strip after the application's start 90 s, ten desktop switches of 10 s, the settings window ready 120 s, and its Alt-Tab section and two scopes chosen 270 s")
tervalin_test_timeout(TervalinTimedCaptureEndToEndTests 300
  "A test's waits in a row come to 240 s at most: the X server's and openbox's start 120 s, the window and its colour 60 s, and the assembly's toast 60 s")
tervalin_test_timeout(TervalinSnipEndToEndTests 600
  "A test's waits in a row come to 570 s at most: the X server's and openbox's start 120 s, and up to fifteen waits of 30 s after it on the capture client, the picked window, the editor and the focus it gives back")
tervalin_test_timeout(TervalinCaptureDisplayArrangementEndToEndTests 780
  "A test's waits in a row come to 750 s at most: the X server's and openbox's start 120 s, two clients 60 s, the capture client 30 s, a region across both monitors captured, saved and its bar cancelled 180 s, and each of the two monitors captured whole the same way 360 s")
tervalin_test_timeout(TervalinScrollingEndToEndTests 450
  "A test's waits in a row come to 395 s at most: the X server's and openbox's start 120 s, the capture client 65 s, xterm scrolled back 90 s, the capture's start 30 s and its end 90 s")
tervalin_test_timeout(TervalinRecordingEndToEndTests 480
  "A test's waits in a row come to 446 s at most: the sound server's, the X server's and openbox's start 140 s, the player 30 s, a recording's start 60 s, a copy made while it records 60 s, its stop 60 s (180 s far behind the screen), the file's lock 30 s and its reading 60 s")
tervalin_test_timeout(TervalinRecordWindowEndToEndTests 750
  "A test's waits in a row come to 680 s at most: the sound server's start 20 s, the X server's, the bus's and openbox's 150 s, the client 30 s, a region chosen and the recording started 120 s, its stop, the kill and the kept file 150 s, the next start and its notice 90 s, and the file's reveal and its playing 120 s")
tervalin_test_timeout(TervalinSettingsEndToEndTests 840
  "A test's waits in a row come to 820 s at most: the X server's and openbox's start 120 s, the tray 30 s, both agents' answers 180 s, the strip, the window and its closing 120 s, the tray's icons and two rounds of a click on its item 130 s, and the menu's Settings, the search (the window's turn and its listing) and two switches of Windows Mode 240 s")
tervalin_test_timeout(TervalinTaskbarPagesEndToEndTests 840
  "A test's waits in a row come to 810 s at most: the X server's, the buses' and openbox's start 180 s, two clients 60 s, the window agent's answer, the settings window and its place on the bus 180 s, the section 60 s, a row and its menu 210 s, and the strip and the pinned list 120 s")
tervalin_test_timeout(TervalinMediaPagesEndToEndTests 900
  "A test's waits in a row come to 840 s at most: the X server's, the buses' and openbox's start 180 s, the input agent's answer and its held chords 90 s, the settings window and its place on the bus 90 s, two clicks into a sheet 100 s and the sheet 30 s, six keys' names of 15 s, two more words of 30 s, the save 50 s, and five waits of 30 s on what it changed")
tervalin_test_timeout(TervalinAppDisplayArrangementEndToEndTests 900
  "A test's waits in a row come to 870 s at most: the X server's and openbox's start 120 s, the runtime's start and the input agent's answer 90 s, each of two monitors' strips 120 s, and on each the launcher opened and closed and the panels opened and closed 540 s")
tervalin_test_timeout(TervalinUpgradeEndToEndTests 870
  "A test's waits in a row come to 820 s at most: the X server's and openbox's start 120 s, the tray 30 s, both agents' answers 120 s, the window shown and closed 60 s, the programs replaced and the agents restarted 60 s, the offer to restart and a later start's window beside it 190 s, the restart as the new program and its runtime 120 s, a later start's end 60 s and both agents' answers again 60 s")
tervalin_test_timeout(TervalinScreenshotHistoryEndToEndTests 840
  "A test's waits in a row come to 800 s at most: the X server's, the buses' and openbox's start 180 s, the tray and the application's icons 60 s, two icons clicked (two rounds each) and their popovers closed 300 s, the Capture & Record window, its place on the bus and its Record button 140 s, the recording's growth 60 s, and the application's end 60 s")
tervalin_test_timeout(TervalinInstalledProgramEndToEndTests 720
  "A test's waits in a row come to 660 s at most: the installation with cmake --install 300 s, and eight starts of an agent outside an X session, each ending, saying why and closing its output within 45 s")
tervalin_test_timeout(TervalinCaptureFocusEndToEndTests 780
  "A test's waits in a row come to 730 s at most: the X server's, the buses' and openbox's start 180 s, the application and the window agent 60 s, three windows on their desktops 160 s, the editor opened and its parts clicked twice 180 s, and the windows back on their desktops with the focus 150 s")
tervalin_test_timeout(TervalinLauncherWindowEndToEndTests 780
  "A test's waits in a row come to 750 s at most: the X server's, the buses' and openbox's start 180 s, the tray, the application, the agents' answers and the settings window 210 s, the launcher opened with Super 180 s, an entry typed and started 150 s, and the focus back 30 s")
tervalin_test_timeout(TervalinLauncherX11Tests 270
  "A test's waits in a row come to 240 s at most: the X server's, the bus's and openbox's start 150 s, and three waits of 30 s on a terminal's window and the recent list")
tervalin_test_timeout(TervalinKeyboardSettingsEndToEndTests 840
  "A test's waits in a row come to 810 s at most: the X server's, the buses' and openbox's start 180 s, the application, its agents and the keyboard panel 180 s, an exceptions policy chosen from its menu and saved 180 s, the agent's chords with our window in front 90 s, a client started and the agent's chords for it 90 s, and what the client receives, up to a key typed once the agent has ended, 90 s")
tervalin_test_timeout(TervalinInputSettingsEndToEndTests 720
  "A test's waits in a row come to 660 s at most: the X server's, the buses' and openbox's start 180 s, the application, its agents and the settings window 120 s, the section 60 s, the mouse's chip and its level clicked 180 s, and the device's and the agent's word 120 s")
tervalin_test_timeout(TervalinWindowAgentEndToEndTests 540
  "A test's waits in a row come to 510 s at most: the X server's, the buses' and openbox's start 180 s, the agent's start and first answer 60 s, and a window activated and the agent's panels shown and closed on each monitor 270 s")
tervalin_test_timeout(FileManagerEndToEndTests 1470
  "A test's waits in a row come to 1410 s at most: the X server's, the buses' and openbox's start 180 s, the file manager and its view 90 s, and ten steps of a minute each and two looks of three minutes for Nautilus's cells, each what a starved machine's file manager needs")
tervalin_test_timeout(TervalinAppEndToEndTests 690
  "A test's waits in a row come to 635 s at most: the X server's and openbox's start 120 s, the tray 30 s, the application and its agents 120 s, a damaged file's defaults and the agents following them 240 s, and the application's end and the agents' word 125 s")
tervalin_test_timeout(TervalinRunningCopyEndToEndTests 570
  "A test's waits in a row come to 540 s at most: the X server's, the buses' and openbox's start 180 s, the first copy's tray icons, strip and start 120 s, two later starts 60 s, the window's showing and going 40 s, the copies counted 20 s, and the copy, the window manager and the tray caught up three times 90 s")
tervalin_test_timeout(TervalinAppWindowManagerKeysEndToEndTests 840
  "A test's waits in a row come to 810 s at most: the X server's, the bus's, dconf's and openbox's start 180 s, openbox started again with the system's configuration and the application with its agents 180 s, three rounds of Alt+Tab and Windows Mode switched 390 s, and the agent's word 60 s")
tervalin_test_timeout(TervalinAppEndingEndToEndTests 540
  "A test's waits in a row come to 480 s at most: the X server's and openbox's start 120 s, the input agent's answer 90 s, the launcher's making held 30 s, the end held 60 s, the making's end 30 s, and the application's end, its last lines and the input agent's end 120 s")
tervalin_test_timeout(TervalinAppKeyboardGuardEndToEndTests 570
  "A test's waits in a row come to 530 s at most: the X server's and openbox's start 120 s, a terminal and its first bytes 60 s, the application with its agents holding their chords 120 s, the window agent's start 20 s, a key held and the hold's mark 60 s, the input agent stopped 30 s, the keyboard answering and the keys typed reaching the terminal 60 s, the guard's four lines of its ending 30 s, and a new agent's answer with no mark standing 30 s")
tervalin_test_timeout(TervalinDesktopSessionEndToEndTests 480
  "A test's waits in a row come to 450 s at most: the X server's, the buses' and openbox's start 180 s, the tray and the application 90 s, the tray's going 30 s, and quitting through the start button's menu 150 s")
tervalin_test_timeout(TervalinClipboardEndToEndTests 510
  "A test's waits in a row come to 480 s at most: the X server's, the bus's, the keyring's and openbox's start 180 s, and the history's items and saved texts over two starts 300 s")
tervalin_test_timeout(TervalinClipboardPanelEndToEndTests 600
  "A test's waits in a row come to 550 s at most: the X server's and openbox's start 120 s, the application, its agents and the client 160 s, the panel opened at the pointer 150 s, and a click pasting into the client 120 s")
tervalin_test_timeout(TervalinEditorEndToEndTests 870
  "A test's waits in a row come to 830 s at most: the X server's and openbox's start 120 s, the harness and its editors 90 s, the text editor opened and shrunk 90 s, ten buttons found and pressed, each 45 s with the harness's answer, 450 s, the sheet's text 45 s and the clipboard's 35 s")
tervalin_test_timeout(TervalinCaptureEndToEndTests 390
  "A test's waits in a row come to 360 s at most: the X server's and openbox's start 120 s, and eight waits of 30 s on the toast, the focus and the clicks through it")
tervalin_test_timeout(X11SessionTests 300
  "A test's waits in a row come to 270 s at most: the X server's, the bus's and openbox's start 150 s, and four waits of 30 s on a client and what openbox publishes")
tervalin_test_timeout(PlatformUIX11Tests 480
  "A test's waits in a row come to 450 s at most: the X server's and openbox's start 120 s, and the launcher panel's test of its opening and fade on a stopped server eleven waits of 30 s after it")
tervalin_test_timeout(PlatformAccessibilityContractTests 240
  "A test's waits in a row come to 210 s at most: the X server's and openbox's start 120 s, two waits of 30 s on what observers hear, and the queue's drain 30 s")
tervalin_test_timeout(PlatformAccessibilityX11Tests 330
  "A test's waits in a row come to 300 s at most: the X server's, the buses' and openbox's start 180 s, a window active 30 s, and three waits of 30 s on what observers hear")
tervalin_test_timeout(PlatformCaptureX11Tests 420
  "A test's waits in a row come to 390 s at most: the X server's and openbox's start 120 s, two clients started, active and painted 240 s, and a capture 30 s")
tervalin_test_timeout(PlatformDefaultHandlerOpenerTests 120
  "A test's waits in a row come to 60 s at most, without an X server: two waits of 30 s on what the opened program records")
tervalin_test_timeout(PlatformDesktopContractTests 270
  "A test's waits in a row come to 240 s at most: the X server's and openbox's start 120 s, and four steps of the contract's desktop, 30 s each")
tervalin_test_timeout(PlatformDesktopEntryLaunchTests 210
  "A test's waits in a row come to 170 s at most: the X server's and openbox's start 120 s, the reveal's answer 20 s, and the started program's record 30 s")
tervalin_test_timeout(PlatformDesktopX11Tests 360
  "A test's waits in a row come to 330 s at most: the X server's and openbox's start 120 s, the desktop's watch 60 s, and five waits of 30 s on frames and desktops")
tervalin_test_timeout(PlatformHIDX11Tests 240
  "A test's waits in a row come to 210 s at most: the X server's and openbox's start 120 s, and three waits of 30 s on devices coming and going")
tervalin_test_timeout(PlatformHotKeysX11Tests 330
  "A test's waits in a row come to 300 s at most: the X server's and openbox's start 120 s, the other client 60 s, and four waits of 30 s on the hot key")
tervalin_test_timeout(PlatformInputContractTests 210
  "A test's waits in a row come to 180 s at most: the X server's and openbox's start 120 s, and two waits of 30 s on the keys' arrival")
tervalin_test_timeout(PlatformInputX11Tests 440
  "A test's waits in a row come to 410 s at most, a late rewrite's: the X server's and openbox's start 120 s, the two recorders, their windows and the focus 180 s, the hold's let-go, what the stream posts once its thread is back and the stream's end 30 s, the focus moved to the other window and back 60 s, and a last key in each 20 s")
tervalin_test_timeout(PlatformPermissionsTests 210
  "A test's waits in a row come to 180 s at most: the X server's and openbox's start 120 s, and two waits of 30 s on the watch's answers")
tervalin_test_timeout(PlatformWindowManagerKeysX11Tests 270
  "A test's waits in a row come to 240 s at most: the X server's and openbox's start 120 s, and four waits of 30 s on openbox's file and grabs")
tervalin_test_timeout(PlatformX11Tests 270
  "A test's waits in a row come to 240 s at most: the X server's and openbox's start 120 s, and four waits of 30 s on deliveries")
tervalin_test_timeout(TervalinAppX11Tests 300
  "A test's waits in a row come to 270 s at most: the X server's and openbox's start 120 s, the client's focus 30 s, and four waits of 30 s on the hot key")
tervalin_test_timeout(TervalinTaskManagerX11Tests 450
  "A test's waits in a row come to 420 s at most: the X server's and openbox's start 120 s, the clients 90 s, and seven waits of 30 s on the task manager's window and the focus")
tervalin_test_timeout(TervalinTestWatchdogTests 330
  "A test's waits in a row come to 300 s at most: the hanging program's run, its output, end and errors' end 90 s each, and its child's end 30 s")
