// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Tervalin/Editor/EditorTextRecognition.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace tervalin::app {

// Reads text with Tesseract's LSTM engine and automatic page segmentation,
// line by line, in English and the given languages whose data is
// installed. The engine and its models, slow to load and large, are loaded
// at the first reading, on the thread that reads, and kept for the later
// ones; readings take turns on the one engine. Making a recognizer loads
// nothing.
class TesseractTextRecognizer final : public TextRecognizer {
public:
    // Tesseract's language codes ("deu", "fra"); English is always read.
    explicit TesseractTextRecognizer(std::vector<std::string> languages = {});
    ~TesseractTextRecognizer() override;

    std::optional<std::vector<RecognizedLine>> recognize(const EditorImage& image,
                                                         const std::atomic<bool>& cancelled) const override;

    // The "eng+…" argument of the installed languages among those given;
    // loads the engine when it is not loaded yet.
    std::string languageArgument() const;
    // How often the engine was loaded: once at most, however often it reads.
    int engineLoads() const;

private:
    struct Engine;
    // Loads the engine when it is not loaded; none when it cannot be. Under
    // the mutex.
    Engine* loadedEngine() const;

    const std::vector<std::string> languages_;
    mutable std::mutex mutex_;
    mutable std::unique_ptr<Engine> engine_;
    mutable int loads_ = 0;
};

// Tesseract's codes of the user's locale languages (LANGUAGE, LC_ALL,
// LC_MESSAGES, LANG as the environment gives them, e.g. "de_DE.UTF-8").
std::vector<std::string> tesseractLanguagesOfLocale(const std::vector<std::string>& localeNames);
// The locale names of this process's environment, in that order.
std::vector<std::string> environmentLocaleNames();

} // namespace tervalin::app
