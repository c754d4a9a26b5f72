// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Capture/Record/CaptureHudOnPanel.h"

namespace tervalin::app {

namespace {

// Feeds one run's live values to a strip on the shared panel for as long as the returned object
// lives. The constructor fills and shows the strip; the destructor takes it away.
class ShownHud final : public CaptureHudPanel {
public:
    ShownHud(CaptureHUDPanel& panel, CaptureHudSetup& setup)
        : panel_(panel), hud_(std::make_shared<CaptureHUD>(setup.mode, setup.total, std::move(setup.stop)))
    {
        if (setup.elapsed) {
            // The present value is copied by hand, so the strip is right when first shown even if
            // no change follows.
            hud_->elapsed.set(setup.elapsed->get());
            elapsedWatch_ = setup.elapsed->subscribe([hud = hud_](double seconds) { hud->elapsed.set(seconds); });
        }
        if (setup.captured) {
            hud_->captured.set(setup.captured->get());
            capturedWatch_ =
                setup.captured->subscribe([hud = hud_](std::int64_t count) { hud->captured.set(count); });
        }
        panel_.show(hud_, setup.keepClearOf);
    }
    // This runs before the members go, so the strip still exists while the panel is ordered out.
    ~ShownHud() override { panel_.orderOut(); }

private:
    CaptureHUDPanel& panel_;
    std::shared_ptr<CaptureHUD> hud_;
    platform::Subscription elapsedWatch_;
    platform::Subscription capturedWatch_;
};

} // namespace

std::unique_ptr<CaptureHudPanel> CaptureHudOnPanel::show(CaptureHudSetup setup)
{
    return std::make_unique<ShownHud>(panel_, setup);
}

} // namespace tervalin::app
