// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "X11Session.h"

#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tervalin::testing {

// Our snip client (SnipClient/main.cpp) as a test drives it on a session:
// its commands through a FIFO, the lines it prints, its overlay and grabs
// as the X server shows them, and the captures it saves into shots().
class SnipClientSession {
public:
    explicit SnipClientSession(X11Session& session)
        : session_(session), fifo_(session.directory() / "snip-commands"), shots_(session.directory() / "shots")
    {
        EXPECT_EQ(::mkfifo(fifo_.c_str(), 0600), 0);
        std::filesystem::create_directories(shots_);
    }

    const std::filesystem::path& shots() const { return shots_; }

    // Starts the client with these options and the session's environment
    // plus `environment`, and waits until it reads commands.
    bool start(const std::vector<std::string>& options, const std::map<std::string, std::string>& environment = {})
    {
        std::vector<std::string> argv{SNIP_CLIENT, "--commands", fifo_.string()};
        argv.insert(argv.end(), options.begin(), options.end());
        auto variables = environment;
        variables["QT_QPA_PLATFORM"] = "xcb";
        session_.startClient(argv, variables, "snip");
        return eventually([&] { return log().find("ready") != std::string::npos; });
    }

    std::string log() const { return X11Session::readText(session_.directory() / "snip.log"); }

    // Lines of the client's log that start with `prefix`, without it.
    std::vector<std::string> lines(const std::string& prefix) const
    {
        std::vector<std::string> found;
        std::istringstream text(log());
        for (std::string line; std::getline(text, line);)
            if (line.rfind(prefix, 0) == 0)
                found.push_back(line.substr(prefix.size()));
        return found;
    }

    void send(const std::string& command) const
    {
        const int fd = ::open(fifo_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        const std::string line = command + "\n";
        ASSERT_EQ(::write(fd, line.data(), line.size()), static_cast<ssize_t>(line.size()));
        ::close(fd);
    }

    bool keyboardGrabbed() const { return session_.state().keyboardIsGrabbed(); }

    // The overlay bypasses the window manager.
    bool overlayShown() const
    {
        const auto& state = session_.state();
        return std::ranges::any_of(state.shownPopups(),
                                   [&state](xcb_window_t window) { return state.title(window) == "Tervalin Capture"; });
    }

    // A request, and the overlay up with both grabs.
    bool capture(const std::string& command) const
    {
        send(command);
        return eventually([&] { return overlayShown() && keyboardGrabbed() && session_.state().pointerIsGrabbed(); });
    }

    // The `count`th capture saved, once it is there.
    std::optional<QImage> savedShot(std::size_t count) const
    {
        if (!eventually([&] { return lines("saved ").size() >= count; }))
            return std::nullopt;
        QImage image(QString::fromStdString(lines("saved ")[count - 1]));
        if (image.isNull())
            return std::nullopt;
        return image.convertToFormat(QImage::Format_ARGB32);
    }

    // The centre of the action bar's button `name` the `count`th time the
    // bar showed.
    std::pair<int, int> button(const std::string& name, std::size_t count) const
    {
        std::pair<int, int> centre;
        EXPECT_TRUE(eventually([&] { return lines("button " + name + " ").size() >= count; })) << log();
        const auto found = lines("button " + name + " ");
        if (found.size() >= count)
            std::istringstream(found[count - 1]) >> centre.first >> centre.second;
        return centre;
    }

private:
    X11Session& session_;
    std::filesystem::path fifo_;
    std::filesystem::path shots_;
};

} // namespace tervalin::testing
