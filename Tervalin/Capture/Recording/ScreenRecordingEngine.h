// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Recording/ScreenRecorder.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>

namespace tervalin::app {

// Why a recording failed, with the text the user reads.
struct RecorderError {
    enum class Kind { writeFailed, noDisplay, cannotConfigure };
    Kind kind = Kind::writeFailed;
    // The user's text for writeFailed.
    std::string text;
    // What was written before the file could not be finished, left in place.
    std::optional<std::filesystem::path> unfinishedFile;

    static RecorderError writeFailed(std::string text) { return {Kind::writeFailed, std::move(text), {}}; }
    std::string description() const;

    bool operator==(const RecorderError&) const = default;
};

// A finished recording in the cache folder, with the lock its recording held
// on it: while any copy of `lock` lives, no other copy's start-up sweep
// takes the file for one left behind. Keep it until the file is saved where
// the user finds it.
struct FinishedRecording {
    std::filesystem::path file;
    std::shared_ptr<const void> lock;
};

// One recording of the screen into `outputURL`, over the platform's
// recorder: start, then stop once. Its answers and `onUnexpectedStop` come
// on the main queue.
class ScreenRecordingEngine {
public:
    using Result = std::variant<FinishedRecording, RecorderError>;

    ScreenRecordingEngine(std::filesystem::path outputURL, platform::ScreenRecorder& recorder,
                          std::shared_ptr<platform::Queue> mainQueue);

    const std::filesystem::path& outputURL() const { return outputURL_; }

    // Called with the message when the recording ends by itself after it
    // started; may come more than once. An end the recorder tells of before
    // its start has answered comes right after that answer, when it is a
    // success. What goes wrong while it starts is the start's own answer.
    // Set before start.
    std::function<void(const RecorderError&)> onUnexpectedStop;

    // Readies the recording of `settings` ahead of start, so that start only
    // lets the capture run; an engine dropped unstarted leaves no file.
    // `settings.output` is replaced by `outputURL`, here as in start.
    void prepare(platform::RecordingSettings settings);
    void start(platform::RecordingSettings settings, std::function<void(std::optional<RecorderError>)> done);
    // The finished file, or why there is none. Logs how many frames were
    // written and how many the capture missed.
    void stop(std::function<void(Result)> done);

private:
    std::filesystem::path outputURL_;
    std::shared_ptr<platform::Queue> mainQueue_;
    std::unique_ptr<platform::ScreenRecording> recording_;
};

} // namespace tervalin::app
