#include "tests/Platform/Desktop/Contract/ContractDesktop.h"

#include "tests/Platform/Desktop/Contract/SimContractDesktop.h"
#include "tests/Platform/Desktop/Contract/X11ContractDesktop.h"

namespace platform::contract {

std::string backendName(Backend backend) { return backend == Backend::sim ? "Sim" : "X11"; }

std::optional<std::string> skipReason(Backend backend)
{
    if (backend == Backend::sim)
        return std::nullopt;
    return tervalin::testing::X11Session::skipReason();
}

std::unique_ptr<ContractDesktop> ContractDesktop::make(Backend backend, ContractDesktopOptions options)
{
    if (backend == Backend::sim)
        return std::make_unique<SimContractDesktop>(options);
    return std::make_unique<X11ContractDesktop>(options);
}

} // namespace platform::contract
