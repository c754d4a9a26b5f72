// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <string>

namespace platform {

// Runs one item of a queue's work so that nothing it throws leaves the
// queue: a failure is logged with the queue's label and the queue goes on
// with its next item. One bad answer from outside must not end a queue, or
// the program with it. Every queue that runs work of its own runs it here.
void runCaught(const std::string& queueLabel, const std::function<void()>& work) noexcept;

} // namespace platform
