// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/App/InputAgentKeyboardGuard.h"

#include "Platform/Input/KeyboardFreeze.h"
#include "VantrelCore/Runtime/VantrelLogger.h"

namespace tervalin::app {

InputAgentKeyboardGuard::InputAgentKeyboardGuard(Services services)
    : services_(std::move(services)), main_(services_.scheduler.mainQueue()),
      ending_(services_.scheduler.makeSerialQueue("com.caldremon.tervalin.app.keyboard-guard"))
{
    timer_ = services_.scheduler.scheduleRepeating(main_, lookInterval, lifetime_.guard([this] { look(); }));
}

InputAgentKeyboardGuard::~InputAgentKeyboardGuard() = default;

void InputAgentKeyboardGuard::look()
{
    const std::optional<platform::Duration> frozen = services_.keyboard->frozenFor();
    if (!frozen) {
        endedThisFreeze_ = false;
        asking_ = false;
        ++question_;
        return;
    }
    if (endedThisFreeze_)
        return;
    if (*frozen >= endLimit) {
        endAgent();
        return;
    }
    if (*frozen < askAfter || asking_ || !services_.askAgent)
        return;
    asking_ = true;
    const std::uint64_t question = ++question_;
    auto heard = std::make_shared<bool>(false);
    services_.askAgent(lifetime_.guard([this, question, heard](bool answered) {
        *heard = true;
        if (question == question_ && !answered && !endedThisFreeze_)
            endAgent();
    }));
    main_->asyncAfter(answerLimit, lifetime_.guard([this, question, heard] {
        if (!*heard && question == question_ && !endedThisFreeze_)
            endAgent();
    }));
}

void InputAgentKeyboardGuard::endAgent()
{
    endedThisFreeze_ = true;
    vantrel::core::VantrelLogger::app().error(
        "The input helper holds the keyboard and does not answer: ending it so that the keys reach the programs");
    platform::asyncUnjoined(ending_, [keyboard = services_.keyboard, program = services_.agentProgram, main = main_,
                                      ended = lifetime_.guard([this] {
                                          if (services_.ended)
                                              services_.ended();
                                      })] {
        const int connections = keyboard->endClientsOf(program);
        vantrel::core::VantrelLogger::app().notice("Ended " + std::to_string(connections)
                                                   + " display connection(s) of the input helper");
        main->async(ended);
    });
}

} // namespace tervalin::app
