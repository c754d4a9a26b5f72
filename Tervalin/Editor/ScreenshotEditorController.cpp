// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Editor/ScreenshotEditorController.h"

#include "Tervalin/Editor/EditorPixellator.h"
#include "Tervalin/Editor/EditorWindow.h"
#include "Tervalin/Editor/EditorWindowSession.h"
#include "Tervalin/Editor/ScreenshotEditorRegistry.h"

#include "Platform/UI/ApplicationPresence.h"

namespace tervalin::app {

namespace {

// A window action that finds its window through the session, and does
// nothing once the window closed or the session went.
std::function<void()> windowAction(const std::shared_ptr<EditorWindowSession>& session,
                                   void (EditorWindow::*action)())
{
    // Only a weak pointer is captured, because the editor keeps this closure among its actions and
    // would otherwise keep the session alive. The two locked pointers hold session and window for
    // the length of the call, even if closing drops their other owners.
    return [weak = std::weak_ptr<EditorWindowSession>(session), action] {
        if (const auto held = weak.lock()) {
            if (const auto window = held->window.lock())
                ((*window).*action)();
        }
    };
}

} // namespace

ScreenshotEditorController::ScreenshotEditorController(std::shared_ptr<ScreenshotEditorRegistry> registry,
                                                       EditorWindowMaker& maker,
                                                       std::shared_ptr<platform::Queue> main,
                                                       std::shared_ptr<platform::Queue> background,
                                                       platform::ApplicationPresence* presence,
                                                       EditorServices services)
    : registry_(std::move(registry)), maker_(maker), main_(std::move(main)), background_(std::move(background)),
      presence_(presence), services_(std::move(services))
{
    // Filled in once here, since open() copies services_ into each editor.
    if (!services_.main)
        services_.main = main_;
}

void ScreenshotEditorController::open(std::shared_ptr<EditorWindowSession> session, EditorImage image,
                                      std::string title, EditorCallerActions actions)
{
    // The session must not be null. onClose goes to it and not into the view's actions. selfRetain
    // then makes the session own itself until that field is cleared, so the window's weak delegate
    // outlives the caller's pointer.
    session->onClose = std::move(actions.onClose);
    session->selfRetain = session;
    session->registry = registry_;

    // Filled by position: the image actions share one type, so a swapped pair would still compile.
    EditorViewActions viewActions{std::move(actions.onCopy),
                                  std::move(actions.onSave),
                                  std::move(actions.onPin),
                                  windowAction(session, &EditorWindow::close),
                                  windowAction(session, &EditorWindow::minimize),
                                  windowAction(session, &EditorWindow::zoom),
                                  std::move(actions.onEdited),
                                  std::move(actions.pasteImageFromHistory)};
    // Read before the next statement moves the image away.
    const Size contentSize = editorContentSize(image.size);
    auto editor = std::make_shared<ScreenshotEditor>(std::move(viewActions), std::move(image),
                                                     std::make_shared<EditorPixellator>(main_, background_), services_);
    const std::shared_ptr<EditorWindow> window =
        maker_.makeWindow({std::move(title), contentSize, editorMinimumSize, std::move(editor), session});

    if (presence_)
        presence_->setActivationPolicy(platform::ActivationPolicy::regular);
    window->bringForward();
    // The session's pointer is weak, so registering the window gives it an owner that outlasts
    // this call. Until this assignment the close, minimise and zoom actions find no window and do
    // nothing.
    session->window = window;
    registry_->registerWindow(window);
}

} // namespace tervalin::app
