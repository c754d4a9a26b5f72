// SPDX-License-Identifier: GPL-3.0-or-later
#include "TervalinWindowAgent/XPC/WindowAgentXPCService.h"

#include "TervalinWindowAgent/Commands/ApplicationCommands.h"
#include "TervalinWindowAgent/Inventory/WindowInventory.h"
#include "TervalinWindowAgent/Preview/TaskbarPreview.h"
#include "TervalinWindowAgent/Scroll/ScrollPosting.h"
#include "TervalinWindowAgent/Snapping/DragSnapping.h"
#include "TervalinWindowAgent/Snapping/SnapLayouts.h"
#include "TervalinWindowAgent/Snapping/WindowSnapping.h"
#include "TervalinWindowAgent/Switcher/AltTabSwitcher.h"
#include "TervalinWindowAgent/Taskbar/DockMinimizer.h"
#include "TervalinWindowAgent/Taskbar/TaskbarClicks.h"

#include "Platform/Json/JsonParser.h"
#include "Platform/Json/JsonWriter.h"
#include "VantrelCore/Config/ConfigCoding.h"
#include "VantrelCore/Geometry/SnapWindowRequest.h"
#include "VantrelCore/Geometry/TaskbarAppCommand.h"
#include "VantrelCore/Geometry/TaskbarClickRequest.h"
#include "VantrelCore/Geometry/TaskbarWindowRequests.h"
#include "VantrelCore/Runtime/BuildVersion.h"
#include "VantrelCore/Runtime/VantrelLogger.h"
#include "VantrelIPC/ServiceNames.h"

#include <exception>
#include <optional>
#include <string_view>
#include <string>
#include <utility>

#include <unistd.h>

namespace tervalin::window_agent {

using vantrel::core::VantrelLogger;

namespace {

// The request a call carries, parsed and decoded at the edge; a malformed one
// is logged with `failure` in front of what was wrong.
template <typename Decode>
auto decodeArgument(const vantrel::ipc::Data& data, Decode decode, std::string_view failure)
    -> std::optional<decltype(decode(std::declval<const platform::json::Reader&>()))>
{
    // Parsing and decoding share one try, so text that is not JSON and JSON of the wrong shape end
    // alike: one log line and an empty result. Handlers must test for that before they touch the
    // request.
    try {
        const auto document = platform::json::parse(data);
        return decode(platform::json::Reader(document));
    } catch (const std::exception& error) {
        VantrelLogger::windowAgent().error(std::string(failure) + error.what());
        return std::nullopt;
    }
}

// Callers hand the result straight to their reply, so a value that cannot be written becomes an
// answer without data. Unlike a failed decode, this is not logged.
std::optional<vantrel::ipc::Data> encodeData(const platform::json::Value& value)
{
    try {
        return platform::json::write(value, platform::json::WriteStyle::compact);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

} // namespace

// The start time is read through controller_, because the parameter has already been moved from.
// It is the zero point for the uptime in the health record.
WindowAgentXPCService::WindowAgentXPCService(std::shared_ptr<WindowAgentController> controller,
                                             std::shared_ptr<WindowAgentConfiguration> configuration)
    : controller_(std::move(controller))
    , configuration_(std::move(configuration))
    , startedAt_(controller_->backends().scheduler.uptime())
{
}

// Must run on the main thread, because latestConfig() may be read only there; healthData sees to
// that. Uptime counts from the construction of this service: built at 100 s and asked at 160 s, it
// reports 60.
vantrel::ipc::VantrelAgentHealth WindowAgentXPCService::makeHealthRecord() const
{
    const auto& backends = controller_->backends();
    return {
        .agentID = std::string(agentID),
        .protocolVersion = vantrel::ipc::VantrelAgentProtocolVersion::current,
        .appVersion = vantrel::core::BuildVersion::current().shortVersion,
        .build = vantrel::core::BuildVersion::current().build,
        .processID = static_cast<std::int32_t>(::getpid()),
        .uptimeSeconds = platform::toSeconds(backends.scheduler.uptime() - startedAt_),
        .configSchemaVersion = configuration_->latestConfig().schemaVersion,
        .runtimeKillSwitchEngaged = std::nullopt,
        .runtimeStatus = std::string(readyStatus),
        .inputMonitoringPermission = std::nullopt,
        .accessibilityPermission = backends.trust.isAccessibilityTrusted(),
        .screenRecordingPermission = backends.permissions.preflightScreenCaptureAccess(),
    };
}

// Reads no shared state, so it needs no hop and can answer even while the main thread is busy.
void WindowAgentXPCService::ping(vantrel::ipc::TextReply reply) { reply(std::string(pingText)); }

void WindowAgentXPCService::healthData(vantrel::ipc::DataReply reply)
{
    // The captured self keeps the service alive until the block has run, which a bare this would
    // not do. shared_from_this() in turn requires that a shared_ptr owns the service.
    controller_->runOnMain([this, self = shared_from_this(), reply = std::move(reply)] {
        std::optional<vantrel::ipc::Data> data;
        // A failure while building or encoding the record leaves data empty. The reply sits after
        // the catch, so the caller gets an answer on both paths.
        try {
            data = vantrel::ipc::encodeAgentHealthData(makeHealthRecord());
        } catch (const std::exception&) {
        }
        reply(std::move(data));
    });
}

void WindowAgentXPCService::applyConfigData(vantrel::ipc::Data data, vantrel::ipc::BoolReply reply)
{
    // Decoded before the hop to the main thread, so a malformed payload is refused without
    // touching the configuration in force.
    vantrel::core::VantrelConfig config;
    try {
        config = vantrel::core::decodeConfig(data);
    } catch (const std::exception& error) {
        VantrelLogger::windowAgent().error(std::string("WindowAgent config decode failed: ") + error.what());
        reply(false);
        return;
    }
    VantrelLogger::windowAgent().info("WindowAgent accepted config snapshot");
    // The yes waits for the adoption: whatever the application asks once it
    // has it (its window list, above all) is answered under these settings.
    controller_->runOnMain([configuration = configuration_, config = std::move(config),
                            reply = std::move(reply)]() mutable {
        // Adoption stores the configuration and calls the controller before it returns, which is
        // what lets the reply follow directly. True means adopted, not that Windows mode is on: an
        // engaged kill switch still masks it.
        configuration->adoptPushedConfig(std::move(config));
        reply(true);
    });
}

void WindowAgentXPCService::setRuntimeKillSwitchEngaged(bool engaged, vantrel::ipc::BoolReply reply)
{
    // The reply stands outside the block, so true says the change was handed to the main thread,
    // not that it has taken effect. That differs from applyConfigData, which answers from inside
    // its block.
    controller_->runOnMain([configuration = configuration_, engaged] { configuration->setKillSwitch(engaged); });
    reply(true);
}

// Answers at once without data, whatever the state of the agent.
void WindowAgentXPCService::currentPointerDevicesData(vantrel::ipc::DataReply reply) { reply(std::nullopt); }

void WindowAgentXPCService::currentWindowsData(vantrel::ipc::DataReply reply)
{
    // The reply moves into the callback and is answered when the inventory delivers its records.
    // An empty list is still encoded, so it differs from the missing data that stands for a failed
    // encoding.
    controller_->inventory().requestInventory(
        [reply = std::move(reply)](const std::vector<vantrel::core::VantrelWindowRecord>& records) {
            reply(encodeData(vantrel::core::encode(records)));
        });
}

// The pattern for most calls that carry a request: decode first, refuse a malformed one with
// false, then submit the work as a named action that sends the result as its reply. The request is
// moved into the action because it has to outlive this call.
void WindowAgentXPCService::performTaskbarClickData(vantrel::ipc::Data data, vantrel::ipc::BoolReply reply)
{
    auto request = decodeArgument(data, vantrel::core::decodeTaskbarClickRequest, "Taskbar click decode failed: ");
    if (!request)
        return reply(false);
    // The action holds a plain pointer, so the controller must outlive the actions submitted to
    // it.
    controller_->submitAction("TaskbarClick", [controller = controller_.get(), request = std::move(*request),
                                               reply = std::move(reply)] {
        reply(controller->taskbarClicks().performTaskbarClick(request));
    });
}

// Shares the request type and decoder of performTaskbarClickData; only the log prefix tells a
// malformed minimize from a malformed click.
void WindowAgentXPCService::dockMinimizeData(vantrel::ipc::Data data, vantrel::ipc::BoolReply reply)
{
    auto request = decodeArgument(data, vantrel::core::decodeTaskbarClickRequest, "Taskbar minimize decode failed: ");
    if (!request)
        return reply(false);
    controller_->submitAction("DockMinimize", [controller = controller_.get(), request = std::move(*request),
                                               reply = std::move(reply)] {
        reply(controller->dockMinimizer().dockMinimize(request));
    });
}

void WindowAgentXPCService::reminimizeWindowsData(vantrel::ipc::Data data, vantrel::ipc::BoolReply reply)
{
    auto request = decodeArgument(data, vantrel::core::decodeReminimizeWindowsRequest, "Reminimize decode failed: ");
    if (!request)
        return reply(false);
    // No action is submitted here: the minimizer receives the reply and gives the answer itself.
    // The request is a local that ends with this call, so work that goes on later needs its own
    // copy.
    controller_->dockMinimizer().reminimizeWindows(*request, std::move(reply));
}

void WindowAgentXPCService::closeTaskbarWindowData(vantrel::ipc::Data data, vantrel::ipc::BoolReply reply)
{
    auto request = decodeArgument(data, vantrel::core::decodeTaskbarWindowRequest, "Taskbar close decode failed: ");
    if (!request)
        return reply(false);
    // The caller's answer is the result of the close command, sent once the action has run.
    controller_->submitAction("CloseTaskbarWindow", [controller = controller_.get(), request = std::move(*request),
                                                     reply = std::move(reply)] {
        reply(controller->applicationCommands().closeTaskbarWindow(request));
    });
}

// Answers with data instead of a yes or no. A malformed request and a menu that cannot be encoded
// both give an empty answer; only the first leaves a log line.
void WindowAgentXPCService::taskbarAppMenuActionsData(vantrel::ipc::Data data, vantrel::ipc::DataReply reply)
{
    auto request =
        decodeArgument(data, vantrel::core::decodeTaskbarAppMenuRequest, "Taskbar app menu decode failed: ");
    if (!request)
        return reply(std::nullopt);
    controller_->submitAction("TaskbarAppMenuActions", [controller = controller_.get(), request = std::move(*request),
                                                        reply = std::move(reply)] {
        reply(encodeData(vantrel::core::encode(controller->applicationCommands().taskbarAppMenuActions(request))));
    });
}

void WindowAgentXPCService::performTaskbarAppCommandData(vantrel::ipc::Data data, vantrel::ipc::BoolReply reply)
{
    auto request =
        decodeArgument(data, vantrel::core::decodeTaskbarAppCommandRequest, "Taskbar app command decode failed: ");
    if (!request)
        return reply(false);
    // True or false comes from the command itself, so a false reply can mean either a malformed
    // request, which is logged, or a command that reported failure.
    controller_->submitAction("TaskbarAppCommand", [controller = controller_.get(), request = std::move(*request),
                                                    reply = std::move(reply)] {
        reply(controller->applicationCommands().performTaskbarAppCommand(request));
    });
}

void WindowAgentXPCService::showAltTab(bool reverse, vantrel::ipc::BoolReply reply)
{
    // The three Alt-Tab calls all run on the main thread, so showing, committing and cancelling
    // never overlap. The shared pointer keeps the controller alive until the block has run, and
    // mutable allows the reply to be moved on to the switcher, which answers it.
    controller_->runOnMain([controller = controller_, reverse, reply = std::move(reply)]() mutable {
        controller->altTab().showAltTab(reverse, std::move(reply));
    });
}

void WindowAgentXPCService::commitAltTab(vantrel::ipc::BoolReply reply)
{
    // Nothing is answered here; the switcher decides when the commit is done and what to report.
    controller_->runOnMain([controller = controller_, reply = std::move(reply)]() mutable {
        controller->altTab().commitAltTab(std::move(reply));
    });
}

void WindowAgentXPCService::cancelAltTab(vantrel::ipc::BoolReply reply)
{
    // Takes the same route as the commit, with the reply again left to the switcher.
    controller_->runOnMain([controller = controller_, reply = std::move(reply)]() mutable {
        controller->altTab().cancelAltTab(std::move(reply));
    });
}

void WindowAgentXPCService::snapFocusedWindowData(vantrel::ipc::Data data, vantrel::ipc::BoolReply reply)
{
    auto request = decodeArgument(data, vantrel::core::decodeSnapWindowRequest, "Snap request decode failed: ");
    if (!request)
        return reply(false);
    // The call names no window. Only the direction and the display flag are passed on, so the
    // target is settled when the action runs, not when the request arrives.
    controller_->submitAction("SnapFocusedWindow", [controller = controller_.get(), request = *request,
                                                    reply = std::move(reply)] {
        reply(controller->snapping().snapFocusedWindow(request.direction, request.moveAcrossDisplay));
    });
}

void WindowAgentXPCService::updateSnapPreview(vantrel::ipc::BoolReply reply)
{
    // The lambda is not mutable, so its captured reply is const and is passed on as it is, not
    // moved. Drag snapping answers it, and no pointer position travels with the call.
    controller_->submitAction("UpdateSnapPreview", [controller = controller_.get(), reply = std::move(reply)] {
        controller->dragSnapping().updateSnapPreview(reply);
    });
}

void WindowAgentXPCService::commitSnapPreview(vantrel::ipc::BoolReply reply)
{
    // Submitted the same way as updateSnapPreview, with drag snapping again giving the answer.
    controller_->submitAction("CommitSnapPreview", [controller = controller_.get(), reply = std::move(reply)] {
        controller->dragSnapping().commitSnapPreview(reply);
    });
}

void WindowAgentXPCService::postScrollWheel(std::int64_t deltaY, double x, double y, vantrel::ipc::BoolReply reply)
{
    // Plain numbers need no decoding, so there is no early refusal: the result of the posting is
    // the only answer.
    controller_->runOnMain([controller = controller_, deltaY, x, y, reply = std::move(reply)] {
        reply(controller->scrollPosting().postScrollWheel(deltaY, x, y));
    });
}

void WindowAgentXPCService::showTaskbarPreviewData(vantrel::ipc::Data data, vantrel::ipc::BoolReply reply)
{
    auto request =
        decodeArgument(data, vantrel::core::decodeTaskbarPreviewRequest, "Taskbar preview decode failed: ");
    if (!request)
        return reply(false);
    // Passed on directly, without a hop to the main thread here; the preview takes over both the
    // request and the duty to reply.
    controller_->taskbarPreview().showTaskbarPreview(std::move(*request), std::move(reply));
}

void WindowAgentXPCService::hideTaskbarPreview(vantrel::ipc::BoolReply reply)
{
    // Goes through the controller, not through taskbarPreview(). The answer is true whether or not
    // a preview was showing, and it is sent after the hide call has returned.
    controller_->runOnMain([controller = controller_, reply = std::move(reply)] {
        controller->hideTaskbarPreview();
        reply(true);
    });
}

void WindowAgentXPCService::showSnapLayouts(vantrel::ipc::BoolReply reply)
{
    // The reply moves on to the snap layouts, so the answer comes from there and not from this
    // block.
    controller_->runOnMain([controller = controller_, reply = std::move(reply)]() mutable {
        controller->snapLayouts().showSnapLayouts(std::move(reply));
    });
}

// No paste is attempted, and false tells the caller so at once.
void WindowAgentXPCService::synthesizePaste(vantrel::ipc::BoolReply reply) { reply(false); }

} // namespace tervalin::window_agent
