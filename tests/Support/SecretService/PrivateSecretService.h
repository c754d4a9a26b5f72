// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include <sys/types.h>

namespace tervalin::testing {

// GNOME Keyring as the Secret Service on a test's own session bus: its
// keyrings in a private folder, the login keyring made and unlocked with a
// test password, as a desktop session unlocks it at login. It runs as a
// child of the test and ends with the object. Unlock prompts go to whatever
// prompter the bus can start: none on a bus without service files, so a
// prompt is dismissed at once; on a desktop bus, the prompter's window.
class PrivateSecretService {
public:
    static constexpr const char* password = "tervalin-test-password";
    // Generous, as X11Session's: a busy machine starts the daemon slowly.
    static constexpr std::chrono::seconds startLimit{30};

    // Why the tests that need it cannot run here: gnome-keyring-daemon is not
    // installed and CI is unset. Nothing when they must run.
    static std::optional<std::string> skipReason();

    // Starts the daemon with `environment` (DISPLAY and the like) on the bus
    // at `busAddress`, keeping its files in `directory`, and waits until it
    // answers. Throws std::runtime_error when it does not.
    PrivateSecretService(std::string busAddress, std::filesystem::path directory,
                         std::map<std::string, std::string> environment = {});
    ~PrivateSecretService();
    PrivateSecretService(const PrivateSecretService&) = delete;
    PrivateSecretService& operator=(const PrivateSecretService&) = delete;

    pid_t pid() const { return pid_; }
    const std::filesystem::path& logFile() const { return log_; }

    // The default collection: locked, as after a time-out or a screen lock,
    // and unlocked again with the test password, without any prompt.
    void lockDefaultCollection();
    void unlockDefaultCollection();
    bool isDefaultCollectionLocked();
    // Items whose attributes include these, locked or not.
    std::size_t itemCount(const std::map<std::string, std::string>& attributes);

    // SIGSTOP / SIGCONT: a service that hangs without going away.
    void pause();
    void resume();

private:
    std::string defaultCollection();

    std::string busAddress_;
    std::filesystem::path directory_;
    std::filesystem::path log_;
    pid_t pid_ = -1;
};

} // namespace tervalin::testing
