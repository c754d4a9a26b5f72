// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Tervalin/App/AgentConnection.h"
#include "Tervalin/App/AgentStartFailure.h"
#include "Tervalin/App/AgentTable.h"
#include "Tervalin/App/AppBackends.h"
#include "Tervalin/App/ApplicationChooser.h"
#include "Tervalin/App/FeedbackSound.h"
#include "Tervalin/App/HotKeyCombo.h"
#include "Tervalin/App/LatestValueWorker.h"
#include "Tervalin/App/Lifetime.h"
#include "Tervalin/App/SettingsSection.h"
#include "Tervalin/App/SystemSwitches.h"
#include "Tervalin/Capture/CaptureControllers.h"
#include "Tervalin/Capture/ShotHost.h"
#include "Tervalin/Launcher/LauncherRecords.h"

#include "Platform/Foundation/Observation/Published.h"
#include "Platform/Foundation/Scheduler/Scheduler.h"
#include "Platform/Foundation/Subscription.h"
#include "Platform/Input/KeyChordSet.h"
#include "VantrelCore/Config/VantrelConfig.h"
#include "VantrelCore/Geometry/TaskbarAppCommand.h"
#include "VantrelCore/Geometry/TaskbarWindowRequests.h"
#include "VantrelCore/Geometry/WindowRecord.h"
#include "VantrelCore/Notifications/DarwinNotificationObserver.h"
#include "VantrelCore/Runtime/ReplyDeadline.h"
#include "VantrelCore/Store/ConfigStore.h"
#include "VantrelIPC/VantrelAgentHealth.h"
#include "VantrelPermissions/PermissionGrantStatus.h"
#include "VantrelPermissions/PermissionMonitor.h"
#include "VantrelPermissions/VantrelPermission.h"

#include <array>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tervalin::app {

class InputAgentKeyboardGuard;
class TakenChordsLine;

class ScreenshotOutput;

// The application's central model and the only writer of the configuration
// in the whole system. It loads the configuration when it is made, publishes
// it, saves every change 0.2 s later (one write for a burst of changes),
// announces the save to the agents, and once its engine has started also
// sends them the configuration, keeps them registered, probes their health
// and revives them. Every view and controller of the application reads the
// published properties and changes the configuration through
// updateConfig().
//
// Belongs to the main queue: it is made, used and released there. Work that
// may block (the launcher, files, logs) runs on a utility queue and hands its
// result back to the main queue; everything scheduled holds the model
// weakly and does nothing once it is gone.
class VantrelSettingsModel : public ShotHost {
public:
    using AgentHealthMap = std::map<std::string, vantrel::ipc::VantrelAgentHealth, std::less<>>;
    using AgentErrorMap = std::map<std::string, std::string, std::less<>>;
    using MenuActionMap = std::map<std::string, std::vector<vantrel::core::TaskbarAppMenuAction>, std::less<>>;

    static constexpr platform::Duration saveDelay = platform::seconds(0.2);
    static constexpr platform::Duration healthReplyDeadline = platform::seconds(1.25);
    // Both agents are probed again this long after a start and after a
    // revival, and again at reprobeAfterRevival (reprobeUntilBothAnswer).
    static constexpr platform::Duration reprobeAfterConnect = platform::seconds(0.75);
    static constexpr platform::Duration healthWatchInterval = platform::seconds(20);
    static constexpr platform::Duration revivalCheckDelay = platform::seconds(1.5);
    static constexpr platform::Duration reprobeAfterRevival = platform::seconds(1.5);
    // An input agent gone without our asking is asked this often until it
    // answers (awaitInputAgentReturn).
    static constexpr platform::Duration returnReprobeInterval = platform::seconds(0.75);
    static constexpr int maximumRevivals = 5;
    static constexpr platform::Duration permissionPollInterval = platform::seconds(1.0);
    static constexpr std::array<platform::Duration, 2> permissionRequestRepeats{platform::seconds(0.6),
                                                                          platform::seconds(1.6)};
    static constexpr platform::Duration guidedPaneDelay = platform::seconds(0.5);
    static constexpr platform::Duration guidedScreenRecordingPaneDelay = platform::seconds(1.2);
    static constexpr platform::Duration screenRecordingGrantCheckDelay = platform::seconds(12.0);
    static constexpr platform::Duration reprobeAfterGrantCheck = platform::seconds(1.2);
    static constexpr int maximumScreenRecordingRestarts = 3;
    static constexpr platform::Duration altTabTryDuration = platform::seconds(2.5);

    // Loads the configuration before it returns; never fails. Installs the
    // flush of a pending save at termination at once, so that a change made
    // before the engine starts still reaches the disk.
    VantrelSettingsModel(std::shared_ptr<vantrel::core::ConfigStore> store, AppBackends backends,
                         FeatureHooks hooks = {});
    ~VantrelSettingsModel() override;
    VantrelSettingsModel(const VantrelSettingsModel&) = delete;
    VantrelSettingsModel& operator=(const VantrelSettingsModel&) = delete;

    // --- Published state. Setting `config` directly only publishes; a change
    // that is to last goes through updateConfig().
    platform::Published<vantrel::core::VantrelConfig> config;
    // The one text slot for the user; the last writer wins.
    platform::Published<std::optional<std::string>> lastError;
    // What the load had to do with a damaged or unreadable file, apart from
    // lastError so that no later message or change replaces it: it stays
    // until the user dismisses it. While saving is off it cannot be
    // dismissed, and after a change it adds that changes are not kept.
    platform::Published<std::optional<std::string>> configNotice;
    platform::Published<std::optional<std::filesystem::path>> diagnosticsExportURL;
    platform::Published<std::vector<vantrel::core::VantrelWindowRecord>> currentWindows;
    // The settings the window agent took last, published when its yes to
    // them comes, which it gives once it acts on them: what asks the agent
    // for something they decide (its window list) asks again then. Settings
    // it did not answer (the line closed first) are sent again once it
    // answers a probe. None until it took any.
    platform::Published<std::optional<vantrel::core::VantrelConfig>> windowAgentConfig;
    platform::Published<MenuActionMap> taskbarAppMenuActions;
    platform::Published<AgentHealthMap> agentHealth;
    platform::Published<AgentErrorMap> agentHealthErrors;
    platform::Published<bool> launchAgentApprovalRequired{false};
    // The session starts the application when the user logs in (its login
    // item): read when the engine starts.
    platform::Published<bool> startsAtLogin{false};
    platform::Published<bool> runtimePaused{false};
    // The input agent is not there to take its chords: not answered yet,
    // ended for holding the keyboard, or not running; until it answers a
    // health probe, the window manager keeps the chords the agent would take.
    platform::Published<bool> inputAgentAway{true};
    // The window agent is not there to show the switcher or snap a window:
    // it has not answered yet, or a probe found nobody serving it. Until it
    // answers again, the input agent leaves the switcher's and the snap
    // keys' chords to the window manager, which keeps them. A probe that
    // only waits too long changes nothing (a busy machine may answer late,
    // and each change has the window manager read its settings again): the
    // revival that follows ends a hung agent, and a probe that then finds
    // nobody says it is away. The input agent is told at every change and
    // with every record of its own, so that a new input agent learns it too;
    // that it is away only once the window manager holds those chords again.
    platform::Published<bool> windowAgentAway{true};
    // Of the chords the window manager is to leave us (windowManagerChords),
    // those the input agent holds: what it said it takes once its keys
    // followed the configuration it was sent, the pause and the word of
    // the window agent, as the answer to a telling of that word says;
    // narrowed at once when it is to take less (a configuration, a pause),
    // and emptied while it is away, until a new one says it again. Every
    // chord for a build that knows no such word and takes whatever its
    // configuration has it take. The window manager gives up only chords
    // held here, so that at no moment does neither answer them.
    platform::Published<platform::KeyChordSet> inputAgentTakes;
    platform::Published<std::optional<SettingsSection>> selectedSection{SettingsSection::dashboard};
    platform::Published<std::vector<std::string>> taskbarItemOrder;
    // The launcher's catalogue, sorted by name, and the files its search
    // found; the launcher's model publishes both (Tervalin/Launcher).
    platform::Published<std::vector<LauncherAppRecord>> launcherApps;
    platform::Published<std::vector<LauncherFileRecord>> launcherFiles;
    // The last capture, which "reopen the last screenshot" opens in the
    // editor, and the history entry the editor's save updates.
    CaptureImage lastScreenshotImage;
    std::optional<std::string> activeHistoryEntryID;

    vantrel::permissions::PermissionMonitor& permissions() { return *permissions_; }
    bool configPersistenceAllowed() const { return configPersistenceAllowed_; }
    bool didStartEngine() const { return didStartEngine_; }

    static constexpr std::string_view inputAgentUnreachableText =
        "Could not reach the Input Helper to apply the settings.";
    // The model's lines to the agents: the taskbar's and the coordinator's
    // requests share them.
    AgentConnection& windowAgentClient() { return *windowAgentClient_; }
    AgentConnection& inputAgentClient() { return *inputAgentClient_; }
    // Work that must not outlive the model is guarded by this.
    const Lifetime& lifetime() const { return lifetime_; }

    // --- Configuration lifecycle.
    // Permission polling, the runtime-pause observer and, when onboarding is
    // completed or Windows mode is on, the engine and the launcher scan.
    void start();
    void updateConfig(vantrel::core::VantrelConfig newConfig);
    void dismissConfigNotice();
    // Saves the pending configuration now. True when nothing was pending or
    // it was saved.
    // While saving is off the agents are sent the change instead, since the
    // file they would read keeps the old configuration.
    bool flushPendingSave();
    // The application ends, once its event loop has returned: the agents
    // are no longer watched (the keyboard guard goes, and with it every
    // piece of its work that would read the scheduler), and the model's own
    // queues (the utility queue, the file-manager switches' workers) end,
    // what waits there dropped, before the services their work uses go.
    // Whether nothing runs there any more by `limit`; while something still
    // does, those services must stay.
    bool stopWork(platform::Duration limit);
    // Sends the configuration to both agents once the engine runs.
    void pushConfigToAgents(const vantrel::core::VantrelConfig& configuration);
    bool isWindowsModeActive() const { return config.get().windowsMode && !runtimePaused.get(); }
    void setRuntimePaused(bool paused);
    void reloadRuntimePause();
    void startEngineIfNeeded();

    // --- The agents.
    // The chords the window manager is to leave to the input agent now:
    // those of the configuration, the pause and the window agent's word
    // (windowManagerChords) that the input agent holds (inputAgentTakes).
    platform::KeyChordSet chordsWeTake() const;
    void registerAgents();
    void connectAgents();
    void startAgentHealthWatch();
    void probeAgentHealth(std::string_view key);
    // The application has the window manager give up `chords` (none:
    // nothing) from now on, so that the input agent takes them; call the
    // answer once the window manager has taken that up. Meanwhile, and in
    // the records asked for before then, the status does not report them
    // as taken by another program: the window manager still holds them for
    // that moment. Until then the input agent is not told anything that
    // would have it let go of a chord the window manager does not hold
    // again. The answer does nothing once the model is gone.
    std::function<void()> windowManagerGivesUp(const platform::KeyChordSet& chords);
    void reviveAgentIfUnresponsive(std::string_view key, std::string_view label);
    void refreshLaunchAgentApproval();
    void refreshPointerDevices();
    void resumeRuntime();
    void reportAgentCallError(std::string description);
    // An upgrade replaced these agents' programs: each is registered again
    // and restarted from its new file, its running process ended before the
    // new one starts, and the fingerprint of the files now there is stored.
    // Only while this run looks after the agents (its engine started, and
    // they were not stopped on purpose). `done` hears, on the main queue,
    // which of them did not come up: their start failed, or they did not
    // answer a health probe a moment later. Agents this run does not look
    // after are not started, and none of them counts as down.
    void restartReplacedAgents(const std::vector<AgentEntry>& agents, AgentStartsDone done = {});
    // An agent did not come up from its new program: the health views say
    // why, and whether it is started again, until it answers a probe.
    void showAgentNotUpAfterUpgrade(const AgentStartFailure& failure, int startsLeft);
    // Unregisters and stops both agents and forgets the fingerprint, so that
    // the next start registers them afresh; they are no longer revived.
    // `done` runs on the main queue once everything has ended.
    void stopAndUnregisterAgents(std::function<void()> done = {});

    // --- Feedback sounds and the desktop's own settings.
    // Plays the sound set's sound for `sound`; silent while a required gate
    // (the sounds switched on, Windows mode on) is closed.
    void playFeedbackSound(FeedbackSound sound, bool requireSoundsEnabled = true, bool requireWindowsMode = true);
    // Each switches the desktop's own setting on the utility queue; a failure
    // lands in lastError, a success leaves it alone.
    void toggleDarkMode();
    // The file manager's display: the configuration follows at once, the
    // file manager a moment later. Each switch has a worker of its own that
    // applies the changes in order, a newer one replacing one not yet
    // applied, so the file manager always ends as the switch does.
    void setShowAllFileExtensions(bool shows);
    void setShowHiddenFiles(bool shows);
    void setFinderShowsAllExtensions(bool shows) { setShowAllFileExtensions(shows); }
    void setFinderShowsHiddenFiles(bool shows) { setShowHiddenFiles(shows); }
    // Why the desktop did not take the last change of each switch; none once
    // it took one. A refused change puts the switch's old value back into
    // the configuration, so the switch never shows what the desktop lacks.
    platform::Published<std::optional<FileManagerSwitchFailure>> showExtensionsFailure;
    platform::Published<std::optional<FileManagerSwitchFailure>> showHiddenFailure;
    // Asks the desktop, on the utility queue, whether it has the two
    // settings at all; one it lacks is published as a failure.
    void probeFileManagerSwitches();
    // Restarts the file manager; 0.3 s later the window agent minimises
    // again the windows the request names, when it names any.
    void restartFinderAndReminimize(vantrel::core::ReminimizeWindowsRequest request);

    // --- The two master switches (SettingsModelModes.cpp).
    // Off: only the flag. On: the recommended settings the first time, else
    // only the flag; the paused runtime resumes and the engine starts.
    void setWindowsMode(bool on);
    // The dashboard comes next and the engine starts once onboarding is
    // completed, and from then on the application starts at login.
    void setOnboardingCompleted(bool completed);

    // --- Starting with the session (SettingsModelLoginStart.cpp).
    // Registers or removes the application's login item off the main thread;
    // startsAtLogin follows at once and goes back, with the reason in
    // lastError, when the change fails.
    void setStartsAtLogin(bool on);
    // Reads whether the login item is registered and, when it is, points it
    // at the program that runs now (the installed command, or this build
    // tree's program).
    void refreshStartsAtLogin();

    // --- The settings panels' operations. Each changes one setting of a copy
    // of `config` and hands the copy to updateConfig(); a refused value
    // leaves the configuration as it was.
    // Pointer class defaults and single devices (SettingsModelPointer.cpp).
    // Speed and sensitivity are clamped to 0.25...4.0.
    void setDefaultScrollDirection(vantrel::core::ScrollDirection direction, vantrel::core::DeviceClass deviceClass);
    void setDefaultScrollSpeed(double speed, vantrel::core::DeviceClass deviceClass);
    void setDefaultSteppedScrolling(bool stepped, vantrel::core::DeviceClass deviceClass);
    void setDefaultFlatPointer(bool flat, vantrel::core::DeviceClass deviceClass);
    void setDefaultSensitivity(double sensitivity, vantrel::core::DeviceClass deviceClass);
    void setScrollDirection(vantrel::core::ScrollDirection direction, const vantrel::core::PointerDeviceSignature& device);
    void setScrollSpeed(double speed, const vantrel::core::PointerDeviceSignature& device);
    void setSteppedScrolling(bool stepped, const vantrel::core::PointerDeviceSignature& device);
    void setFlatPointer(bool flat, const vantrel::core::PointerDeviceSignature& device);
    void setSensitivity(double sensitivity, const vantrel::core::PointerDeviceSignature& device);
    // The connected devices join the known ones; no update when the known
    // list stays the same.
    void mergeKnownPointerDevices(const std::vector<vantrel::core::PointerDeviceRecord>& connected);
    // Keyboard (SettingsModelKeyboard.cpp).
    void setAppKeyboardPolicy(vantrel::core::AppKeyboardPolicy policy, const std::string& bundleID);
    void setGlobalChord(vantrel::core::KeyboardChordID chord, bool enabled);
    // Makes the application's profile custom.
    void setAppChord(vantrel::core::KeyboardChordID chord, bool enabled, const std::string& bundleID);
    // False, with the reasons in lastError, when the chord is refused.
    bool setKillSwitch(const vantrel::core::KeyboardHotKey& hotKey);
    // An existing profile stays as it is; the configuration is saved either
    // way.
    void addAppException(const std::string& bundleID, vantrel::core::AppKeyboardPolicy policy);
    // Asks the user for an application through `chooser` and adds it as a
    // native exception; a cancelled or unusable choice adds nothing.
    void addKeyboardException(ApplicationChooser& chooser);
    // Tray and clipboard (SettingsModelTrayClipboard.cpp).
    void setTrayTile(vantrel::core::TrayTileID tile, bool enabled);
    // Mirrors the clipboard history's own switch and shortcut into the
    // configuration that the input agent reads; nothing when they match.
    void applyClipboardSettings(bool enabled, const HotKeyCombo& hotKey);
    // The same with the switch and shortcut the history keeps in the
    // application's defaults: at launch, so that a reset or recovered
    // configuration never lets the input agent catch the wrong chord, and
    // when Windows mode's preset replaces the clipboard section.
    void mirrorClipboardHistorySettings();

    // --- Permissions (SettingsModelPermissions.cpp). The agents' accepted
    // health records first, the permission monitor where they say nothing.
    vantrel::permissions::PermissionGrantStatus permissionStatus(vantrel::permissions::VantrelPermission permission) const;
    // What the responsible agents' accepted records say of the permission:
    // false as soon as one says false, true once all say true, nothing while
    // they have not all said.
    std::optional<bool> reportedPermission(vantrel::permissions::VantrelPermission permission) const;
    bool agentReportsPermission(vantrel::permissions::VantrelPermission permission) const;
    // Asks the responsible agents, now and twice more.
    void requestPermission(vantrel::permissions::VantrelPermission permission);
    // The request, then the permission's settings pane while it is missing.
    void requestPermissionAndGuide(vantrel::permissions::VantrelPermission permission);
    void startScreenRecordingGrantWatch();
    void stopScreenRecordingGrantWatch();
    void checkScreenRecordingGrant();
    bool isWatchingScreenRecordingGrant() const { return screenRecordingGrantWatchObserver_.isActive(); }
    int screenRecordingGrantWatchAttempts() const { return screenRecordingGrantWatchAttempts_; }
    // The accessibility settings' display pane; where the desktop has none,
    // lastError says so.
    void openAccessibilitySettings();

    // --- Alt-Tab (SettingsModelAltTab.cpp): shows the window agent's
    // switcher and cancels it 2.5 s later, never switching.
    void tryAltTabSwitcher();

    // --- Screenshots (SettingsModelScreenshots.cpp). The capture flows'
    // host, and the output operations beside it.
    static constexpr std::string_view screenCaptureFailedText =
        "Tervalin could not read the screen. On X11 it needs an X display it can capture; under XWayland, "
        "native Wayland windows stay black.";
    static constexpr platform::Duration toastDuration = platform::seconds(1.8);
    void requestScreenRecordingAccess() override;
    std::optional<std::filesystem::path> saveScreenshot(EncodedScreenshot& capture,
                                                        const std::filesystem::path& folder) override;
    bool copyToClipboard() const override { return config.get().screenshot.copyToClipboard; }
    bool saveToFile() const override { return config.get().screenshot.saveToFile; }
    bool captureCursor() const override { return config.get().screenshot.captureCursor; }
    bool hideDesktopIcons() const override { return config.get().screenshot.hideDesktopIcons; }
    std::filesystem::path screenshotFolderURL() const;
    // Into the screenshot folder with a log line, the success sound and the
    // "Saved to" toast; a failure is left in lastError.
    std::optional<std::filesystem::path> saveScreenshotToDefaultFolder(EncodedScreenshot& capture);
    // The user's Save: straight into the folder when so set, else through
    // the save dialog, whose folder becomes the screenshot folder.
    void promptSaveScreenshot(std::shared_ptr<EncodedScreenshot> capture);
    // A new folder for one timed capture run inside `base`, else inside the
    // screenshot folder.
    std::optional<std::filesystem::path> makeTimedCaptureFolder(const std::optional<std::filesystem::path>& base);
    std::string screenshotFileName(vantrel::core::ScreenshotFormat format) const;
    void setScreenshotFilenameTemplate(std::string_view text);
    std::string screenshotFolderDisplayName() const;
    void chooseScreenshotFolder();

    // --- Diagnostics and local data.
    // Writes the diagnostics record to the file the user chose.
    void exportDiagnostics(std::filesystem::path destination);
    void resetLocalData();

private:
    AgentConnection& connection(std::string_view key);
    void handleAgentHealthReply(std::optional<vantrel::ipc::VantrelAgentHealth> record, const std::string& key,
                                const std::string& token);
    void expireAgentHealthProbe(const std::string& key, const std::string& token);
    void healthWatchTick();
    void reprobeAgents();
    // The re-probe step of both agents 0.75 s and 1.5 s from now (after a
    // start or a revival), then probes of an agent that has not answered
    // yet at 3, 6 and 12 s, each gap twice the last, until both have
    // answered or the watch's next tick is near. A started agent listens
    // only once it has set itself up, which takes seconds on a busy
    // machine: a probe soon after its start finds nobody, and its answer
    // would otherwise wait for the watch's tick.
    void reprobeUntilBothAnswer();
    // The step `waited` after the start of the re-probes.
    void reprobeStep(unsigned generation, platform::Duration waited);
    // The agent gives no answer: its record goes, and the health views say
    // `text` instead.
    void markAgentDown(const std::string& key, std::string text);
    // Publishes whether the window agent is away and tells the input agent
    // of a change.
    void setWindowAgentAway(bool away);
    // The input agent's record came: it is told whether the window agent is
    // away, unless it is of a build that knows no such word.
    void inputAgentAnswered(const vantrel::ipc::VantrelAgentHealth& record);
    // Tells the input agent whether the window agent is away, once the
    // window manager holds every chord it has left to us that the input
    // agent would let go of then (at once when none); its answer says that
    // its keys follow the word and everything sent before it, so which
    // chords it takes.
    void tellInputAgentWhetherWindowAgentIsAway();
    // What the input agent takes once it has followed all it was sent and
    // the word `away`.
    platform::KeyChordSet chordsTheInputAgentTakesWhenTold(bool away) const;
    // The input agent takes no more than `chords` from now on: what it
    // holds is narrowed at once, and the answers to tellings made before
    // count for nothing.
    void inputAgentTakesAtMost(const platform::KeyChordSet& chords);
    // The input agent is gone: the window manager has every chord back, and
    // a new input agent must say again what it takes.
    void markInputAgentAway();
    // The input agent went away, and its unit may start it again without
    // us (5 s after a crash): it is asked every returnReprobeInterval until
    // it answers, for as long as the watch's next tick might otherwise be
    // the first to ask, so that a new one is told within a second what it
    // is to take.
    void awaitInputAgentReturn();
    void returnReprobeStep(unsigned generation, platform::Duration waited);
    // What a failed probe of the agent says: why it did not come up from
    // its new program, when it did not, else `otherwise`.
    std::string agentDownText(std::string_view key, std::string otherwise) const;
    // Probes the agents an upgrade restarted once they had time to come up,
    // and tells `done` which did not, with those whose start failed.
    void checkRestartedAgentsCameUp(const std::vector<AgentEntry>& agents, std::vector<AgentStartFailure> failed,
                                    AgentStartsDone done);
    // Ends the agent's running process and starts it again.
    void kickstartAgent(std::string_view label);
    // Starts the agent when none runs, ending nothing.
    void startAgent(std::string_view label);
    void guardTheKeyboard();
    // Its health record says it holds the keyboard: ended and started
    // again at once.
    void inputAgentHoldsTheKeyboard();
    void inputAgentEndedForHoldingTheKeyboard();
    void handlePointerDevicesReply(std::optional<std::string> data);
    void finishLocalDataReset(std::optional<std::string> failure);
    void runSystemSwitch(std::function<void(platform::SystemSettings&)> change);
    std::unique_ptr<LatestValueWorker<bool>> makeFileManagerSwitchWorker(
        std::string label, void (*apply)(platform::SystemSettings&, bool), bool vantrel::core::FinderConfig::*field,
        platform::Published<std::optional<FileManagerSwitchFailure>>& failure);
    void confirmScreenshotSaved(const std::filesystem::path& file);
    void updatePointerDefaults(vantrel::core::DeviceClass deviceClass,
                               const std::function<void(vantrel::core::PointerDeviceSettings&)>& change);
    void updatePointerDevice(const vantrel::core::PointerDeviceSignature& device,
                             const std::function<void(vantrel::core::PointerDeviceSettings&)>& change);
    void postPermissionRequests(vantrel::permissions::VantrelPermission permission);
    void refreshApprovalAndProbe();
    // Sends the configuration to both agents, whether the engine runs or
    // not; `reportUnreachable`: an input agent that cannot be reached is
    // told to the user and sent the configuration again once it answers.
    void sendConfigToAgents(const vantrel::core::VantrelConfig& configuration, bool reportUnreachable);
    // Sends the configuration to the window agent, and publishes its yes;
    // one it did not answer is sent again once it answers a probe.
    void sendConfigToWindowAgent(const vantrel::core::VantrelConfig& configuration);
    // Runs `job` with the launcher on the utility queue, unless the agents
    // were stopped on purpose. Every path that may start an agent
    // (registration, kickstarts) goes through here, so that none starts
    // one again after a stop or a reset.
    void runAgentStartingJob(std::function<void(platform::LaunchControl&)> job);
    // The agents are left alone from now on: no watch, no revival, no start.
    void stopSupervisingAgents();

    AppBackends backends_;
    FeatureHooks hooks_;
    std::shared_ptr<vantrel::core::ConfigStore> store_;
    std::shared_ptr<platform::Queue> mainQueue_;
    // Blocking work, one piece at a time: registration passes, job commands,
    // file removal, log collection.
    std::shared_ptr<platform::Queue> utilityQueue_;
    // Counts the changes of the login item asked for, so that a reading
    // taken before one does not undo what it shows.
    int startsAtLoginChanges_ = 0;
    std::unique_ptr<vantrel::permissions::PermissionMonitor> permissions_;
    std::unique_ptr<AgentConnection> inputAgentClient_;
    std::unique_ptr<AgentConnection> windowAgentClient_;
    std::unique_ptr<ScreenshotOutput> screenshotOutput_;
    std::unique_ptr<LatestValueWorker<bool>> showExtensionsWorker_;
    std::unique_ptr<LatestValueWorker<bool>> showHiddenWorker_;

    bool configPersistenceAllowed_ = true;
    // While saving is off, the load's notice, which configNotice keeps.
    std::optional<std::string> persistenceNotice_;
    std::optional<vantrel::core::VantrelConfig> pendingSaveConfig_;
    platform::WorkItem saveDebounce_;
    platform::Subscription terminationObserver_;
    // The application has announced its end: changes are saved at once.
    bool terminating_ = false;
    std::optional<vantrel::core::DarwinNotificationObserver> pauseObserver_;

    bool didStartEngine_ = false;
    // Agents here are started by the launcher, not by the first call to
    // them, so a push can find the input agent not yet listening. It then
    // loads the file itself; the push is repeated once it answers a probe,
    // in case the configuration changed before that.
    bool inputAgentMissedPush_ = false;
    // The window agent's yes to the configuration it was sent last did not
    // come: it is sent again once it answers a probe. The pushes to it so
    // far, of which only the last one's answer decides.
    bool windowAgentMissedPush_ = false;
    std::uint64_t windowAgentPushes_ = 0;
    std::optional<vantrel::core::VantrelConfig> configSentToWindowAgent_;
    // Off for good once the agents were stopped on purpose or local data was
    // reset: nothing may start an agent again (runAgentStartingJob).
    bool supervisingAgents_ = true;
    std::map<std::string, vantrel::core::ReplyDeadline, std::less<>> healthProbes_;
    // When the latest probe of the input agent was asked: as one is
    // outstanding at a time, when the one a record answers was.
    platform::Duration inputAgentAskedAt_{};
    // The input agent's tellings of whether the window agent is away so far,
    // the word of the last (none: it was told nothing, and takes the window
    // agent to answer), and the number of the first since which it has been
    // sent nothing that narrowed what it takes (nor gone): only the answer
    // to a telling from then on says what its keys do now.
    std::uint64_t windowAgentTellings_ = 0;
    std::optional<bool> windowAgentWord_;
    std::uint64_t tellingsHeardFrom_ = 0;
    // What the last telling would have it take.
    platform::KeyChordSet lastTellingTakes_;
    // A telling waits for the window manager to hold again what the input
    // agent would let go of.
    bool tellingWaits_ = false;
    // Whether the input agent's record reports the word of the window agent:
    // none until a record of the one running now came; false for one of an
    // earlier build, which takes the window agent's chords whatever the
    // window agent does.
    std::optional<bool> inputAgentHearsWindowAgentWord_;
    // The configuration the input agent was last sent.
    std::optional<vantrel::core::VantrelConfig> configSentToInputAgent_;
    // The window manager's changes asked for and those it has taken up, and
    // the chords it leaves to us as of the last.
    std::uint64_t windowManagerChanges_ = 0;
    std::uint64_t windowManagerChangesTakenUp_ = 0;
    platform::KeyChordSet windowManagerLeaves_;
    // A newer wait for the input agent's return ends an older one.
    unsigned returnGeneration_ = 0;
    // lastError's line of the chords another program holds.
    std::unique_ptr<TakenChordsLine> takenChordsLine_;
    platform::Subscription agentHealthWatchTimer_;
    // A newer run of re-probes ends an older one.
    unsigned reprobeGeneration_ = 0;
    std::map<std::string, int, std::less<>> agentReviveAttempts_;
    // By agent key: why it did not come up from its new program after an
    // upgrade, until it answers a probe.
    std::map<std::string, std::string, std::less<>> upgradeStartProblems_;
    // The last record of each agent that was accepted in time and speaks the
    // current protocol: what the permission status believes.
    AgentHealthMap acceptedHealth_;
    // Ends an input agent that holds the keyboard; made with the engine.
    std::unique_ptr<InputAgentKeyboardGuard> keyboardGuard_;

    platform::WorkItem screenRecordingGrantWatchTimer_;
    platform::Subscription screenRecordingGrantWatchObserver_;
    int screenRecordingGrantWatchAttempts_ = 0;

    Lifetime lifetime_;
};

} // namespace tervalin::app
