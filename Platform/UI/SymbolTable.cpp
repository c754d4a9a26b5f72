/*
 * Ties each symbol name to at most two theme icons and an optional drawing, and hands the rows to
 * SymbolRegistry, which looks them up by name. The icons are tried from left to right, so
 * "magnifyingglass" and "doc.text.magnifyingglass" list the same two in opposite order to prefer
 * different ones. A row without icon names goes straight to its drawing; one without a drawing
 * ends at the placeholder when the theme has none of its icons. Names have to be unique, as the
 * registry keeps the first row of a name and ignores later ones.
 */
#include "Platform/UI/SymbolDrawings.h"
#include "Platform/UI/SymbolRegistry.h"

namespace platform {

namespace {

using namespace symbols;

// The symbols the system's views name, with the symbolic icon of the
// freedesktop naming that says the same thing. A symbol whose meaning no
// theme icon carries (a check in a filled circle, a crossed-out pin) has no
// icon name and is always drawn; common ones have a drawing as well in case
// the theme lacks them.
constexpr SymbolEntry table[] = {
    {"checkmark", {"object-select-symbolic", nullptr}, &checkmark},
    {"checkmark.circle.fill", {nullptr, nullptr}, &checkmarkCircleFill},
    {"xmark", {nullptr, nullptr}, &xmark},
    {"xmark.circle.fill", {nullptr, nullptr}, &xmarkCircleFill},
    {"exclamationmark.triangle.fill", {"dialog-warning-symbolic", nullptr}, &exclamationmarkTriangleFill},
    {"exclamationmark.triangle", {"dialog-warning-symbolic", nullptr}, &exclamationmarkTriangleFill},
    {"info.circle", {nullptr, nullptr}, &infoCircle},
    {"magnifyingglass", {"system-search-symbolic", "edit-find-symbolic"}, &magnifyingGlass},
    {"doc.text.magnifyingglass", {"edit-find-symbolic", "system-search-symbolic"}, &magnifyingGlass},
    {"plus", {"list-add-symbolic", nullptr}, &plus},
    {"minus", {"list-remove-symbolic", nullptr}, &minus},
    {"chevron.left", {"go-previous-symbolic", nullptr}, &chevronLeft},
    {"chevron.right", {"go-next-symbolic", nullptr}, &chevronRight},
    {"chevron.up", {"go-up-symbolic", nullptr}, &chevronUp},
    {"chevron.down", {"go-down-symbolic", nullptr}, &chevronDown},
    {"pin", {"view-pin-symbolic", nullptr}, &pin},
    {"pin.fill", {"view-pin-symbolic", nullptr}, &pin},
    {"pin.slash", {nullptr, nullptr}, &pinSlash},
    {"gearshape", {"emblem-system-symbolic", nullptr}, nullptr},
    {"trash", {"user-trash-symbolic", nullptr}, nullptr},
    {"trash.fill", {"user-trash-symbolic", nullptr}, nullptr},
    {"arrow.clockwise", {"view-refresh-symbolic", nullptr}, nullptr},
    {"arrow.counterclockwise", {"object-rotate-left-symbolic", nullptr}, nullptr},
    {"arrow.uturn.backward", {"edit-undo-symbolic", nullptr}, nullptr},
    {"arrow.uturn.forward", {"edit-redo-symbolic", nullptr}, nullptr},
    {"rotate.left", {"object-rotate-left-symbolic", nullptr}, nullptr},
    {"rotate.right", {"object-rotate-right-symbolic", nullptr}, nullptr},
    {"doc.on.doc", {"edit-copy-symbolic", nullptr}, nullptr},
    {"doc.on.clipboard", {"edit-paste-symbolic", nullptr}, nullptr},
    {"doc.badge.plus", {"document-new-symbolic", nullptr}, nullptr},
    {"square.and.arrow.up", {"document-send-symbolic", nullptr}, nullptr},
    {"square.and.arrow.up.fill", {"document-send-symbolic", nullptr}, nullptr},
    {"square.and.arrow.down", {"document-save-symbolic", nullptr}, nullptr},
    {"square.and.arrow.down.on.square", {"document-save-as-symbolic", nullptr}, nullptr},
    {"keyboard", {"input-keyboard-symbolic", nullptr}, nullptr},
    {"computermouse", {"input-mouse-symbolic", nullptr}, nullptr},
    {"folder", {"folder-symbolic", nullptr}, nullptr},
    {"terminal", {"utilities-terminal-symbolic", nullptr}, nullptr},
    {"lock", {"changes-prevent-symbolic", nullptr}, nullptr},
    {"lock.fill", {"changes-prevent-symbolic", nullptr}, nullptr},
    {"lock.open", {"changes-allow-symbolic", nullptr}, nullptr},
    {"eye", {"view-reveal-symbolic", nullptr}, nullptr},
    {"eye.slash", {"view-conceal-symbolic", nullptr}, nullptr},
    {"play.fill", {"media-playback-start-symbolic", nullptr}, nullptr},
    {"record.circle", {"media-record-symbolic", nullptr}, nullptr},
    {"speaker.slash.fill", {"audio-volume-muted-symbolic", nullptr}, nullptr},
    {"speaker.wave.1.fill", {"audio-volume-low-symbolic", nullptr}, nullptr},
    {"speaker.wave.2", {"audio-volume-medium-symbolic", nullptr}, nullptr},
    {"speaker.wave.2.fill", {"audio-volume-medium-symbolic", nullptr}, nullptr},
    {"speaker.wave.3.fill", {"audio-volume-high-symbolic", nullptr}, nullptr},
    {"sun.max.fill", {"display-brightness-symbolic", nullptr}, nullptr},
    {"moon.fill", {"weather-clear-night-symbolic", nullptr}, nullptr},
    {"camera.viewfinder", {"camera-photo-symbolic", nullptr}, nullptr},
    {"photo.on.rectangle.angled", {"image-x-generic-symbolic", nullptr}, nullptr},
    {"timer", {"alarm-symbolic", nullptr}, nullptr},
    {"clock.arrow.circlepath", {"document-open-recent-symbolic", nullptr}, nullptr},
    {"calendar.badge.clock", {"appointment-soon-symbolic", nullptr}, nullptr},
    {"square.grid.2x2", {"view-grid-symbolic", nullptr}, nullptr},
    {"square.grid.3x3", {"view-app-grid-symbolic", nullptr}, nullptr},
    {"square.grid.3x3.fill", {"view-app-grid-symbolic", nullptr}, nullptr},
    {"rectangle.grid.2x2", {"view-grid-symbolic", nullptr}, nullptr},
    {"list.bullet.rectangle", {"view-list-bullet-symbolic", nullptr}, nullptr},
    {"power", {"system-shutdown-symbolic", nullptr}, nullptr},
    {"person.fill", {"avatar-default-symbolic", nullptr}, nullptr},
    {"display", {"video-display-symbolic", nullptr}, nullptr},
    {"display.2", {"video-joined-displays-symbolic", nullptr}, nullptr},
    {"face.smiling", {"face-smile-symbolic", nullptr}, nullptr},
    {"pencil", {"document-edit-symbolic", nullptr}, nullptr},
    {"text.cursor", {"insert-text-symbolic", nullptr}, nullptr},
    {"textformat.size.larger", {"zoom-in-symbolic", nullptr}, nullptr},
    {"textformat.size.smaller", {"zoom-out-symbolic", nullptr}, nullptr},
    {"ellipsis", {"view-more-horizontal-symbolic", nullptr}, nullptr},
    {"iphone", {"phone-symbolic", nullptr}, nullptr},
    {"arrow.down.right.and.arrow.up.left", {"view-restore-symbolic", nullptr}, nullptr},
    {"arrow.up.backward.and.arrow.down.forward", {"view-fullscreen-symbolic", nullptr}, nullptr},
    {"externaldrive.connected.to.line.below", {"drive-harddisk-symbolic", nullptr}, nullptr},
    {"plus.rectangle.on.rectangle", {"window-new-symbolic", "list-add-symbolic"}, &plus},
    {"rectangle.stack", {"focus-windows-symbolic", "view-paged-symbolic"}, nullptr},
    {"chevron.right.square", {"go-next-symbolic", nullptr}, &chevronRight},
    {"calendar", {"x-office-calendar-symbolic", nullptr}, nullptr},
    {"smallcircle.filled.circle", {"media-record-symbolic", nullptr}, nullptr},
    {"circle.lefthalf.filled", {"night-light-symbolic", "weather-clear-night-symbolic"}, nullptr},
    {"wave.3.right.circle", {"bluetooth-active-symbolic", nullptr}, nullptr},
    {"moon.zzz", {"notifications-disabled-symbolic", nullptr}, nullptr},
    {"menubar.rectangle", {"view-continuous-symbolic", nullptr}, nullptr},
    {"menubar.dock.rectangle.badge.record", {"view-dual-symbolic", nullptr}, nullptr},
    {"slider.horizontal.3", {"preferences-system-symbolic", nullptr}, nullptr},
    {"rectangle.inset.filled", {"view-fullscreen-symbolic", nullptr}, nullptr},
    {"rectangle.3.group", {"view-grid-symbolic", nullptr}, nullptr},
    {"command", {"input-keyboard-symbolic", nullptr}, nullptr},
    {"arrow.up.forward.app", {"document-open-symbolic", nullptr}, nullptr},
    // An application the desktop cannot show an icon for.
    {"app.dashed", {nullptr, nullptr}, &appDashed},
    // The launcher's result rows, power buttons and settings results.
    {"return", {"mail-reply-sender-symbolic", nullptr}, nullptr},
    {"person.crop.circle.badge.xmark", {"system-log-out-symbolic", nullptr}, nullptr},
    {"cursorarrow.motionlines", {"input-mouse-symbolic", nullptr}, nullptr},
    {"switch.2", {"view-app-grid-symbolic", nullptr}, nullptr},
    {"macwindow.on.rectangle", {"focus-windows-symbolic", nullptr}, nullptr},
    {"dock.rectangle", {"view-dual-symbolic", nullptr}, nullptr},
    {"paintpalette", {"applications-graphics-symbolic", nullptr}, nullptr},
    {"hand.raised", {"security-high-symbolic", nullptr}, nullptr},
};

} // namespace

// The span views the array itself, which has static storage. That matters because a registry keeps
// pointers to the rows and views of their names; a span over a local copy would leave them
// dangling. Its length comes from the array, so a new row needs no count changed. Row order does
// not affect lookups, which go through a hash map. As examples of the outcomes, "pin.slash" uses
// its drawing under any theme, "pin" does so only when the theme gives no view-pin-symbolic, and
// "gearshape" without emblem-system-symbolic shows the placeholder.
std::span<const SymbolEntry> SymbolRegistry::standardEntries() { return table; }

} // namespace platform
