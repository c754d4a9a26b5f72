// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

class QScreen;

namespace platform {

// How Qt scales our windows on each screen (its device pixel ratio:
// QT_SCALE_FACTOR, Xft.dpi), by the screen's name, for readers on any
// thread: the X display list reports it as each display's backing scale
// factor, by which layouts given in points become device pixels. Made on
// the main thread, which keeps it up to date as screens come, go and
// change.
class QtScreenScales final : public QObject {
public:
    using Reader = std::function<double(const std::string& screenName)>;

    QtScreenScales();
    ~QtScreenScales() override;

    // The scale of the screen of that name, 1 for one Qt does not know. The
    // reader may outlive this object; it then keeps the last values.
    Reader reader() const;

private:
    void watch(QScreen* screen);
    void refresh();

    struct Scales {
        std::mutex mutex;
        std::map<std::string, double> byName;
    };
    std::shared_ptr<Scales> scales_ = std::make_shared<Scales>();
};

} // namespace platform
