// SPDX-License-Identifier: GPL-3.0-or-later
#include "VantrelCore/Runtime/OSVersionStatus.h"

#include "Platform/Foundation/Overloaded.h"

namespace vantrel::core {

// Turns the stored case into user text by visiting the variant with one lambda per alternative, so
// an alternative added without its lambda here does not compile.
std::string VantrelOSVersionStatus::title() const
{
    return std::visit(platform::Overloaded{
                          [](const Supported&) -> std::string { return "Supported"; },
                          [](const BelowMinimum&) -> std::string { return "Unsupported"; },
                          [](const UnvalidatedFuture&) -> std::string { return "Needs update"; },
                      },
                      case_);
}

std::string VantrelOSVersionStatus::message() const
{
    // std::visit needs one result type from all lambdas; each of these joins a literal to a
    // std::string, so all deduce std::string.
    return std::visit(platform::Overloaded{
                          [](const Supported& status) {
                              return "macOS " + status.current + " is supported by this version of Tervalin.";
                          },
                          [](const BelowMinimum& status) {
                              // The minimum arrives with its ".0" already on it, "14.0", so
                              // nothing is added but the full stop.
                              return "macOS " + status.current + " is below Tervalin's minimum supported version "
                                  + status.minimum + ".";
                          },
                          [](const UnvalidatedFuture& status) {
                              // The maximum is a bare number, so ".x" is added here: 28.0.0
                              // against 27 ends in "supported macOS 27.x line."
                              return "macOS " + status.current + " is newer than Tervalin's supported macOS "
                                  + std::to_string(status.maximumSupportedMajor) + ".x line.";
                          },
                      },
                      case_);
}

} // namespace vantrel::core
