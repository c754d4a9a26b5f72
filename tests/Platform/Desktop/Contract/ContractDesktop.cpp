// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/Platform/Desktop/Contract/ContractDesktop.h"

#include "tests/Platform/Desktop/Contract/SimContractDesktop.h"
#include "tests/Platform/Desktop/Contract/X11ContractDesktop.h"

namespace platform::contract {

// Chooses the implementation for a backend: Backend::sim gets the simulated desktop, and any other
// value falls through to the X11 one. The caller owns the result.
std::unique_ptr<ContractDesktop> ContractDesktop::make(Backend backend, ContractDesktopOptions options)
{
    if (backend == Backend::sim)
        return std::make_unique<SimContractDesktop>(options);
    return std::make_unique<X11ContractDesktop>(options);
}

} // namespace platform::contract
