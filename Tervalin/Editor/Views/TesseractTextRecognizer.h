#pragma once

#include "Tervalin/Editor/EditorTextRecognition.h"

#include <string>
#include <vector>

namespace tervalin::app {

// Reads text with Tesseract's LSTM engine and automatic page segmentation,
// line by line, in English and the given languages whose data is
// installed. Each call makes an engine of its own, so calls may run on
// several threads at once.
class TesseractTextRecognizer final : public TextRecognizer {
public:
    // Tesseract's language codes ("deu", "fra"); English is always read.
    explicit TesseractTextRecognizer(std::vector<std::string> languages = {});

    std::optional<std::vector<RecognizedLine>> recognize(const EditorImage& image,
                                                         const std::atomic<bool>& cancelled) const override;

    // The "eng+…" argument of the installed languages among those given.
    const std::string& languageArgument() const { return languageArgument_; }

private:
    static std::string installedLanguages(const std::vector<std::string>& languages);

    std::string languageArgument_;
};

// Tesseract's codes of the user's locale languages (LANGUAGE, LC_ALL,
// LC_MESSAGES, LANG as the environment gives them, e.g. "de_DE.UTF-8").
std::vector<std::string> tesseractLanguagesOfLocale(const std::vector<std::string>& localeNames);
// The locale names of this process's environment, in that order.
std::vector<std::string> environmentLocaleNames();

} // namespace tervalin::app
