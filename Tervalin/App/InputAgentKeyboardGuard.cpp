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
        decidedThisFreeze_ = false;
        asking_ = false;
        ++question_;
        return;
    }
    if (decidedThisFreeze_ || *frozen < askAfter || asking_)
        return;
    asking_ = true;
    const std::uint64_t question = ++question_;
    auto answered = std::make_shared<bool>(false);
    services_.askAgent(lifetime_.guard([this, question, answered](AgentAnswer answer) {
        *answered = true;
        heard(question, answer);
    }));
    main_->asyncAfter(answerLimit, lifetime_.guard([this, question, answered] {
        if (!*answered)
            heard(question, AgentAnswer::none);
    }));
}

void InputAgentKeyboardGuard::heard(std::uint64_t question, AgentAnswer answer)
{
    if (question != question_ || decidedThisFreeze_)
        return;
    switch (answer) {
    case AgentAnswer::none:
        endAgent("it does not answer");
        return;
    case AgentAnswer::holdsTheKeyboard:
        endAgent("it holds the keyboard");
        return;
    case AgentAnswer::holdsNothing:
        decidedThisFreeze_ = true;
        vantrel::core::VantrelLogger::app().notice(
            "Another program holds the keyboard; the input helper answers and holds none of it, so it keeps running");
        return;
    }
}

void InputAgentKeyboardGuard::endAgent(const std::string& why)
{
    decidedThisFreeze_ = true;
    vantrel::core::VantrelLogger::app().error("The keyboard is frozen and the input helper is ended, as " + why
                                              + ", so that the keys reach the programs");
    platform::asyncUnjoined(ending_, [keyboard = services_.keyboard, program = services_.agentProgram, main = main_,
                                      ended = lifetime_.guard([this] {
                                          if (services_.ended)
                                              services_.ended();
                                      })] {
        const int processes = keyboard->endClientsOf(program);
        vantrel::core::VantrelLogger::app().notice("Ended " + std::to_string(processes)
                                                   + " input helper process(es) of this display");
        main->async(ended);
    });
}

} // namespace tervalin::app
