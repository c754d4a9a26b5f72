// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Editor/Views/TesseractTextRecognizer.h"

#include <tesseract/baseapi.h>
#include <tesseract/ocrclass.h>
#include <tesseract/resultiterator.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>

// GCC's OpenMP runtime, which Tesseract runs on, declared here: clang's
// header would name clang's runtime, a second one Tesseract never uses.
extern "C" void omp_set_dynamic(int dynamicThreads);

namespace tervalin::app {

namespace {

// ISO 639-1 codes of locales to Tesseract's data names.
const std::map<std::string, std::string, std::less<>>& languageCodes()
{
    // Built on the first call and shared after that. Both "nb" and "no" lead to "nor", so two
    // locale codes can give one data name, and whoever collects the names has to drop repeats.
    static const std::map<std::string, std::string, std::less<>> codes{
        {"cs", "ces"}, {"da", "dan"}, {"de", "deu"}, {"el", "ell"}, {"es", "spa"}, {"fi", "fin"},
        {"fr", "fra"}, {"hu", "hun"}, {"it", "ita"}, {"ja", "jpn"}, {"ko", "kor"}, {"nb", "nor"},
        {"nl", "nld"}, {"no", "nor"}, {"pl", "pol"}, {"pt", "por"}, {"ru", "rus"}, {"sv", "swe"},
        {"tr", "tur"}, {"uk", "ukr"}, {"zh", "chi_sim"},
    };
    return codes;
}

// Tesseract reads grey pixels best: the picture laid on white.
std::vector<unsigned char> greyOnWhite(const platform::CapturedImage& image)
{
    // One byte per pixel in the source's order with no padding between rows, which is why
    // recognize() can pass the width as the bytes per line.
    std::vector<unsigned char> grey(image.pixels.size());
    for (std::size_t i = 0; i < image.pixels.size(); ++i) {
        const std::uint32_t p = image.pixels[i];
        const unsigned a = p >> 24;
        // Premultiplied: over white each channel gains 255 − alpha.
        const unsigned r = ((p >> 16) & 0xff) + 255 - a;
        // The sums cannot go below zero, as alpha is at most 255.
        const unsigned g = ((p >> 8) & 0xff) + 255 - a;
        const unsigned b = (p & 0xff) + 255 - a;
        // The weights add up to 1000, so white stays 255. Half-transparent black, 0x80000000, has
        // alpha 128: each channel becomes 0 + 255 − 128 = 127, and so does the grey. The cap
        // matters only for a pixel whose channels exceed its alpha, which would otherwise wrap
        // around in the cast.
        grey[i] = static_cast<unsigned char>(std::min(255u, (r * 299 + g * 587 + b * 114) / 1000));
    }
    return grey;
}

// Has the signature of Tesseract's cancel callback, whose second argument is not needed here. The
// flag is the caller's atomic, so another thread can set it during a reading.
bool cancelRequested(void* flag, int)
{
    return static_cast<const std::atomic<bool>*>(flag)->load();
}

bool isBlank(const std::string& text)
{
    return std::ranges::all_of(text, [](char c) { return c == ' ' || c == '\n' || c == '\t' || c == '\r'; });
}

} // namespace

// Keeps the order of first mention and adds each data name once. "de_DE.UTF-8" is cut at the
// underscore to "de" and gives "deu"; codes outside the table, such as "C" or "en", are skipped.
std::vector<std::string> tesseractLanguagesOfLocale(const std::vector<std::string>& localeNames)
{
    std::vector<std::string> languages;
    for (const std::string& name : localeNames) {
        // LANGUAGE lists several, separated by colons.
        std::size_t from = 0;
        // The last entry ends at the name's size, which puts `from` one past it and ends the loop.
        // An empty name takes one pass with an empty entry that matches no code.
        while (from <= name.size()) {
            const std::size_t to = std::min(name.find(':', from), name.size());
            const std::string entry = name.substr(from, to - from);
            // With none of these separators the search gives npos, and substr then keeps the whole
            // entry.
            const std::string code = entry.substr(0, entry.find_first_of("_.@"));
            if (const auto found = languageCodes().find(code);
                found != languageCodes().end() && std::ranges::find(languages, found->second) == languages.end())
                languages.push_back(found->second);
            from = to + 1;
        }
    }
    return languages;
}

std::vector<std::string> environmentLocaleNames()
{
    std::vector<std::string> names;
    for (const char* variable : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        // An empty variable is treated like an unset one.
        if (const char* value = std::getenv(variable); value && *value)
            names.emplace_back(value);
    }
    return names;
}

// Defined here so that the header needs no Tesseract includes. For the same reason the destructor
// is defined in this source file: the unique_ptr can delete an Engine only where the type is
// complete.
struct TesseractTextRecognizer::Engine {
    tesseract::TessBaseAPI api;
    std::string languages;
};

TesseractTextRecognizer::TesseractTextRecognizer(std::vector<std::string> languages)
    : languages_(std::move(languages))
{
}

TesseractTextRecognizer::~TesseractTextRecognizer() = default;

// The caller holds mutex_. `engine_` is set only after every Init has succeeded, so a failed
// attempt leaves it null and the next call tries again. The count rises before Init, so failed
// attempts are counted too.
TesseractTextRecognizer::Engine* TesseractTextRecognizer::loadedEngine() const
{
    if (engine_)
        return engine_.get();
    auto engine = std::make_unique<Engine>();
    ++loads_;
    // English is loaded alone first because the API can list the installed languages only once it
    // has been initialised. The null path leaves Tesseract to find its data directory itself.
    if (engine->api.Init(nullptr, "eng", tesseract::OEM_LSTM_ONLY) != 0)
        return nullptr;
    engine->languages = "eng";
    std::vector<std::string> installed;
    engine->api.GetAvailableLanguagesAsVector(&installed);
    // A language without data is left out, as asking for it could spoil the load. Given "deu" and
    // "fra" with only "deu" installed, the argument becomes "eng+deu".
    for (const std::string& language : languages_) {
        if (language != "eng" && std::ranges::find(installed, language) != installed.end())
            engine->languages += "+" + language;
    }
    // The second Init replaces the first one's models. It is skipped when no language was added,
    // so an English-only setup loads its data once.
    if (engine->languages != "eng" && engine->api.Init(nullptr, engine->languages.c_str(), tesseract::OEM_LSTM_ONLY) != 0)
        return nullptr;
    engine_ = std::move(engine);
    return engine_.get();
}

std::string TesseractTextRecognizer::languageArgument() const
{
    const std::lock_guard lock(mutex_);
    const Engine* engine = loadedEngine();
    return engine != nullptr ? engine->languages : "eng";
}

int TesseractTextRecognizer::engineLoads() const
{
    const std::lock_guard lock(mutex_);
    return loads_;
}

std::optional<std::vector<RecognizedLine>> TesseractTextRecognizer::recognize(const EditorImage& image,
                                                                              const std::atomic<bool>& cancelled) const
{
    if (!image.hasBitmap())
        return std::nullopt;
    const platform::CapturedImage& pixels = *image.bitmap;
    // Tesseract's OpenMP teams spin on their cores while they wait; on a
    // busy desktop they starve each other and the reading slows many times
    // over. Dynamic teams take only the cores the load leaves free.
    omp_set_dynamic(1);
    // Held until the return, because the results read below live in the shared engine and the next
    // reading clears them.
    const std::lock_guard lock(mutex_);
    Engine* loaded = loadedEngine();
    if (loaded == nullptr)
        return std::nullopt;
    tesseract::TessBaseAPI& engine = loaded->api;
    // The last reading's picture and results go; the models stay.
    engine.Clear();
    engine.SetPageSegMode(tesseract::PSM_AUTO);
    const std::vector<unsigned char> grey = greyOnWhite(pixels);
    // One byte per pixel, and a row is as many bytes as the picture is wide.
    engine.SetImage(grey.data(), pixels.width, pixels.height, 1, pixels.width);
    // Screen pictures have no print resolution; this keeps Tesseract from
    // guessing one and saying so.
    engine.SetSourceResolution(96);
    tesseract::ETEXT_DESC monitor;
    monitor.cancel = cancelRequested;
    // The monitor takes a plain void pointer, hence the cast; cancelRequested only reads the flag.
    monitor.cancel_this = const_cast<std::atomic<bool>*>(&cancelled);
    // A reading that stops after the flag was set gives an empty list, while a real failure gives
    // nullopt, so callers can tell the two apart.
    if (engine.Recognize(&monitor) != 0)
        return cancelled.load() ? std::optional(std::vector<RecognizedLine>{}) : std::nullopt;
    std::vector<RecognizedLine> lines;
    // The caller owns the iterator. It is available only after Recognize, and a null one is taken
    // as a picture without text.
    const std::unique_ptr<tesseract::ResultIterator> iterator(engine.GetIterator());
    if (!iterator)
        return lines;
    do {
        // Tesseract allocates the text with new[], so it needs the array form of unique_ptr.
        const std::unique_ptr<char[]> text(iterator->GetUTF8Text(tesseract::RIL_TEXTLINE));
        int left = 0;
        int top = 0;
        int right = 0;
        int bottom = 0;
        // In a do-while loop `continue` still evaluates the condition, so a line without text or
        // box is passed over and the iterator moves on.
        if (!text || !iterator->BoundingBox(tesseract::RIL_TEXTLINE, &left, &top, &right, &bottom))
            continue;
        // "Hello \n" becomes "Hello". A line left with nothing but white space, such as a lone
        // tab, is dropped by the check below.
        std::string line(text.get());
        while (!line.empty() && (line.back() == '\n' || line.back() == ' '))
            line.pop_back();
        if (!isBlank(line))
            lines.push_back({std::move(line), static_cast<double>(top)});
    } while (iterator->Next(tesseract::RIL_TEXTLINE));
    return lines;
}

} // namespace tervalin::app
