#include "VantrelCore/Config/ConfigCoding.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

using namespace vantrel::core;

namespace {

// The settings a record carries, without the kept nested members: those are
// recaptured against the normalised sections on the second decode (a device
// list sorted by the first decode moves their entries), so only their effect
// on the written bytes is compared.
bool sameSettings(const VantrelConfig& a, const VantrelConfig& b)
{
    return a.schemaVersion == b.schemaVersion && a.windowsMode == b.windowsMode &&
           a.recommendedProfileApplied == b.recommendedProfileApplied && a.onboarding == b.onboarding &&
           a.pointer == b.pointer && a.keyboard == b.keyboard && a.altTab == b.altTab && a.taskbar == b.taskbar &&
           a.dock == b.dock && a.snapping == b.snapping && a.launcher == b.launcher && a.tray == b.tray &&
           a.finder == b.finder && a.appearance == b.appearance && a.screenshot == b.screenshot &&
           a.clipboard == b.clipboard && a.unknownFields == b.unknownFields;
}

} // namespace

// Whatever decodes must encode, decode again to the same settings, and write
// the same bytes a second time. A refused document is fine; any other
// exception or a mismatch aborts, which libFuzzer reports as a crash.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    VantrelConfig first;
    try {
        first = decodeConfig(std::string_view(reinterpret_cast<const char*>(data), size));
    } catch (const ConfigDecodeError&) {
        return 0;
    }
    std::string written = encodeConfig(first);
    VantrelConfig second = decodeConfig(written);
    if (!sameSettings(first, second) || encodeConfig(second) != written)
        std::abort();
    return 0;
}
