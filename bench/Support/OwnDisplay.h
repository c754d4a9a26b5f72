// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "X11Session.h"

#include <benchmark/benchmark.h>

#include <exception>
#include <memory>
#include <optional>
#include <string>

namespace tervalin::bench {

// The benchmark program's own X display, started as the end-to-end tests
// start theirs (Xvfb with openbox, through tests/Support/X11Session),
// whatever DISPLAY says: the first caller starts it with its options, and
// it lasts until the program ends. Null where none can start (Xvfb missing,
// say), with the reason in `whyNot`.
inline tervalin::testing::X11Session* ownDisplay(const tervalin::testing::X11SessionOptions& options = {},
                                                 std::string* whyNot = nullptr)
{
    static std::unique_ptr<tervalin::testing::X11Session> session;
    static std::optional<std::string> failure;
    if (!session && !failure) {
        if (auto reason = tervalin::testing::X11Session::skipReason()) {
            failure = *reason;
        } else {
            try {
                session = std::make_unique<tervalin::testing::X11Session>(options);
            } catch (const std::exception& error) {
                failure = error.what();
            }
        }
    }
    if (!session && whyNot)
        *whyNot = *failure;
    return session.get();
}

// The same for one benchmark, which is skipped with the reason where no
// display can start.
inline tervalin::testing::X11Session* ownDisplay(benchmark::State& state,
                                                 const tervalin::testing::X11SessionOptions& options = {})
{
    std::string whyNot;
    auto* session = ownDisplay(options, &whyNot);
    if (!session)
        state.SkipWithError(("no X display of its own: " + whyNot).c_str());
    return session;
}

} // namespace tervalin::bench
