#pragma once

#include "Platform/UI/KeyDownMonitors.h"

#include <QObject>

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

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Entry {
        Handler handler;
    };
    using Entries = std::vector<std::shared_ptr<Entry>>;

    void remove(const std::shared_ptr<Entry>& entry);

    struct SeenPress {
        const QEvent* event = nullptr;
        quint64 timestamp = 0;
        int key = 0;
        bool operator==(const SeenPress&) const = default;
    };

    std::shared_ptr<Entries> entries_ = std::make_shared<Entries>();
    std::shared_ptr<const X11Keymap> keymap_;
    SeenPress lastPassed_;
};

} // namespace platform
