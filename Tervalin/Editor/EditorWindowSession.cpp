// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Editor/EditorWindowSession.h"

#include "Tervalin/Editor/ScreenshotEditorRegistry.h"

#include <utility>

namespace tervalin::app {

void EditorWindowSession::windowWillClose()
{
    // The session may be released below; it lives until the end of this call.
    const std::shared_ptr<EditorWindowSession> keepAlive = std::move(selfRetain);
    if (const auto closing = window.lock()) {
        if (const auto shared = registry.lock())
            shared->unregisterWindow(*closing);
    }
    // Taken before the call, so that a close requested from inside the
    // action does not run it again.
    if (const auto close = std::exchange(onClose, nullptr))
        close();
    window.reset();
}

void EditorWindowSession::windowDidChangeKey()
{
    if (const auto shared = registry.lock())
        shared->keyWindowDidChange();
}

} // namespace tervalin::app
