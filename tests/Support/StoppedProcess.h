// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <utility>

#include <signal.h>
#include <sys/types.h>

namespace tervalin::testing {

// Each thread of the process stands stopped by a signal: what a stopped
// process is once SIGSTOP has reached all of it.
inline bool everyThreadStopped(pid_t process)
{
    std::error_code error;
    const std::filesystem::path tasks = std::filesystem::path("/proc") / std::to_string(process) / "task";
    bool any = false;
    for (const auto& task : std::filesystem::directory_iterator(tasks, error)) {
        std::ifstream stat(task.path() / "stat");
        std::string line;
        std::getline(stat, line);
        const auto close = line.rfind(')');
        if (close == std::string::npos || close + 2 >= line.size())
            return false;
        const char state = line[close + 2];
        if (state != 'T' && state != 't')
            return false;
        any = true;
    }
    return any && !error;
}

// A process stopped with SIGSTOP while this lives, and continued as it goes,
// however the test leaves the scope.
class StoppedProcess {
public:
    explicit StoppedProcess(pid_t process) : process_(process), stopped_(::kill(process, SIGSTOP) == 0) {}
    ~StoppedProcess()
    {
        if (stopped_)
            ::kill(process_, SIGCONT);
    }
    StoppedProcess(const StoppedProcess&) = delete;
    StoppedProcess& operator=(const StoppedProcess&) = delete;
    bool stopped() const { return stopped_; }

private:
    pid_t process_;
    bool stopped_;
};

} // namespace tervalin::testing
