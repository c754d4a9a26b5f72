// SPDX-License-Identifier: GPL-3.0-or-later
// The settings window on the offscreen platform: a cold window made,
// presented and painted; a switch of sections, painted; one keystroke of the
// sidebar's search with the rows rebuilt; a 40 KB legal document laid out
// and painted in its sheet; and the Screenshots panel made, laid out and
// painted on the application's history store.
#include "Support/AppWorld.h"

#include "Tervalin/App/Views/SettingsWindow.h"
#include "Tervalin/Capture/ScreenshotHistorySettings.h"
#include "Tervalin/Capture/ScreenshotHistoryStore.h"
#include "Tervalin/Settings/LegalMarkup.h"
#include "Tervalin/Settings/Views/LegalDocumentView.h"
#include "Tervalin/Settings/Views/ScreenshotsPanelView.h"
#include "Tervalin/Settings/Views/SettingsSidebar.h"

#include "Platform/UI/QtImageCoding.h"
#include "Platform/UI/sim/SimKeyDownMonitors.h"

#include <QApplication>
#include <QLineEdit>
#include <QPixmap>

#include <benchmark/benchmark.h>

namespace {

using tervalin::app::SettingsSection;
using tervalin::app::SettingsWindow;
using tervalin::app::testing::AppWorld;

// Changes a copy of the configuration and hands it back through updateConfig. The benchmarks call
// it before they make a window or panel, so that these start with onboarding already marked as
// completed.
void completeOnboarding(tervalin::app::VantrelSettingsModel& model)
{
    auto config = model.config.get();
    config.onboarding.completed = true;
    model.updateConfig(config);
}

void ColdWindowFirstPaint(benchmark::State& state)
{
    AppWorld world;
    auto model = world.makeModel();
    completeOnboarding(*model);
    for (auto _ : state) {
        // A new window in each round keeps the start cold; only the world and the model are
        // carried over.
        SettingsWindow window([](std::string_view, bool) {});
        window.present(*model);
        // Events that presenting the window left in the queue are handled before the grab, and so
        // within the timed part.
        QApplication::processEvents();
        benchmark::DoNotOptimize(window.grab());
        // Only the hiding is left out of the time. The window is destroyed at the end of the
        // round, after timing has resumed.
        state.PauseTiming();
        window.hide();
        state.ResumeTiming();
    }
}
BENCHMARK(ColdWindowFirstPaint)->Unit(benchmark::kMillisecond);

void SectionSwitch(benchmark::State& state)
{
    AppWorld world;
    auto model = world.makeModel();
    completeOnboarding(*model);
    SettingsWindow window([](std::string_view, bool) {});
    window.present(*model);
    int turn = 0;
    for (auto _ : state) {
        // Odd turns select about and even turns dashboard, so from the second round on each one
        // leaves the section that the last one selected.
        model->selectedSection.set(++turn % 2 ? SettingsSection::about : SettingsSection::dashboard);
        QApplication::processEvents();
        benchmark::DoNotOptimize(window.grab());
    }
    window.hide();
}
BENCHMARK(SectionSwitch)->Unit(benchmark::kMillisecond);

void SearchKeystroke(benchmark::State& state)
{
    AppWorld world;
    auto model = world.makeModel();
    completeOnboarding(*model);
    SettingsWindow window([](std::string_view, bool) {});
    window.present(*model);
    const QString word = QStringLiteral("clipboard");
    int length = 0;
    for (auto _ : state) {
        // Runs through 1 to 9 and starts over: 0 % 9 + 1 = 1, 8 % 9 + 1 = 9, then 9 % 9 + 1 = 1.
        // The text thus differs in every round, which matters because a line edit reports no
        // change when it is set to the text it already holds.
        length = length % word.size() + 1;
        window.sidebar().searchField().setText(word.left(length));
        QApplication::processEvents();
        // Only the sidebar is painted; the rest of the window is left out of the grab.
        benchmark::DoNotOptimize(window.sidebar().grab());
    }
    window.hide();
}
BENCHMARK(SearchKeystroke)->Unit(benchmark::kMillisecond);

// From nothing to the first paint at the settings window's size, as a click
// on "Screenshots" in the sidebar makes it.
void ScreenshotsPanelBuild(benchmark::State& state)
{
    AppWorld world;
    auto model = world.makeModel();
    completeOnboarding(*model);
    platform::QtImageCoding codec;
    // The store, its settings adapter and the key monitors are declared before the loop, so they
    // outlive every panel and their construction is not timed.
    tervalin::app::ScreenshotHistoryStore store({*world.files, *world.defaults, codec, world.scheduler},
                                                world.folder() / "History");
    tervalin::app::StoreHistorySettings history(store);
    platform::SimKeyDownMonitors monitors;
    for (auto _ : state) {
        // The panel is local to the round: its destruction is timed too.
        tervalin::settings::ScreenshotsPanelView panel({*model, monitors, history});
        panel.resize(720, 640);
        panel.show();
        QApplication::processEvents();
        benchmark::DoNotOptimize(panel.grab());
    }
}
BENCHMARK(ScreenshotsPanelBuild)->Unit(benchmark::kMillisecond);

std::string fortyKilobytes()
{
    std::string markdown;
    // The size is checked only before a section is added, so the text ends with a whole section
    // and is at least 40 * 1024 = 40,960 bytes long, past that by less than one section.
    for (int section = 0; markdown.size() < 40 * 1024; ++section) {
        markdown += "## " + std::to_string(section) + ". A section of the agreement\n\n";
        // Each section mixes headings, bold, a link, italics, code, struck text, list points and a
        // rule, so that the whole range of markup is met over and over.
        markdown += "You may use **Tervalin** on any computer you own, as described in "
                    "[the terms](https://example.org/legal/terms); *nothing* here limits `rights` you have.\n";
        markdown += "- A point with ~~old~~ new wording\n- Another point\n\n---\n";
    }
    return markdown;
}

// The part without the toolkit: lines classified and their markup turned
// into rich text.
void FortyKilobyteDocumentMarkup(benchmark::State& state)
{
    // Built once outside the loop: the time is that of the conversion alone.
    const std::string markdown = fortyKilobytes();
    for (auto _ : state)
        benchmark::DoNotOptimize(tervalin::settings::legalDocumentRichText(markdown, "#777777"));
}
BENCHMARK(FortyKilobyteDocumentMarkup)->Unit(benchmark::kMillisecond);

void FortyKilobyteDocument(benchmark::State& state)
{
    const std::string markdown = fortyKilobytes();
    // On the heap, so that the delete can stand inside the pause; a local object would be
    // destroyed with the clock running.
    tervalin::settings::LegalMarkdownText* text = nullptr;
    for (auto _ : state) {
        text = new tervalin::settings::LegalMarkdownText(markdown, {});
        text->resize(660, 520);
        benchmark::DoNotOptimize(text->grab());
        state.PauseTiming();
        // Deleted in the round that made it, so that no more than one laid-out document exists at
        // a time.
        delete text;
        state.ResumeTiming();
    }
    // The real length, since the text runs somewhat over 40 KB.
    state.counters["bytes"] = static_cast<double>(markdown.size());
}
BENCHMARK(FortyKilobyteDocument)->Unit(benchmark::kMillisecond);

} // namespace
