// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Audio/OutputAudio.h"

#include <memory>
#include <string>

namespace platform {

// The default output through PulseAudio's client library, which PipeWire's
// PulseAudio service answers as well. The connection runs on a thread of its
// own (libpulse's threaded main loop); it is made on the first request and
// made again on the next one after the server went away, and it never starts
// a server. "The default output device" is the server's default sink.
class PulseOutputAudio final : public OutputAudio {
public:
    struct Options {
        // A server address ("unix:/run/user/1000/pulse/native"); empty: the
        // session's own, as libpulse finds it.
        std::string server{};
    };

    explicit PulseOutputAudio(Options options);
    ~PulseOutputAudio() override;
    PulseOutputAudio(const PulseOutputAudio&) = delete;
    PulseOutputAudio& operator=(const PulseOutputAudio&) = delete;

    void readOutput(std::shared_ptr<Queue> queue, ReadHandler done) override;
    void setVolume(float volume, std::shared_ptr<Queue> queue, WriteHandler done) override;
    void setMuted(bool muted, std::shared_ptr<Queue> queue, WriteHandler done) override;
    [[nodiscard]] Subscription observeOutput(std::shared_ptr<Queue> queue, ReadHandler handler) override;

private:
    class Connection;
    std::shared_ptr<Connection> connection_;
};

} // namespace platform
