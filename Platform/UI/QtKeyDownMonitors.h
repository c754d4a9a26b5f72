// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/UI/KeyDownMonitors.h"

#include <QObject>

#include <cstdint>
#include <map>
#include <utility>
#include <memory>
#include <vector>

namespace platform {

class X11Keymap;

// Local key monitors on Qt: an event filter on the application while any
// monitor exists. A used-up press reaches no widget and triggers no
// shortcut. The X display's keymap is read when the first monitor of a
// while comes, so a changed layout counts from the next recording on. Main
// thread only.
class QtKeyDownMonitors final : public QObject, public KeyDownMonitors {
    Q_OBJECT

public:
    QtKeyDownMonitors();
    ~QtKeyDownMonitors() override;

    [[nodiscard]] Subscription addLocalMonitor(Handler handler) override;
    [[nodiscard]] Subscription addModifierMonitor(ModifierHandler handler) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Entry {
        Handler handler;
        ModifierHandler modifierHandler;
    };
    using Entries = std::vector<std::shared_ptr<Entry>>;

    Subscription add(std::shared_ptr<Entry> entry);
    void remove(const std::shared_ptr<Entry>& entry);
    // A press or release of a modifier key: the held set it leaves, when
    // that changed.
    bool modifierKeyEvent(const QEvent& event);

    struct SeenPress {
        const QEvent* event = nullptr;
        quint64 timestamp = 0;
        int key = 0;
        bool operator==(const SeenPress&) const = default;
    };

    std::shared_ptr<Entries> entries_ = std::make_shared<Entries>();
    std::shared_ptr<const X11Keymap> keymap_;
    SeenPress lastPassed_;
    // The modifier keys held, by their X keycode and key (a synthesised
    // press has no keycode), with their flag bits.
    std::map<std::pair<quint32, int>, std::uint64_t> heldModifiers_;

};

} // namespace platform
