// SPDX-License-Identifier: GPL-3.0-or-later
#include "VantrelIPC/AgentXPCClient.h"
#include "VantrelIPC/ServiceNames.h"
#include "VantrelIPC/VantrelCodeSigning.h"

#include <gtest/gtest.h>

namespace vantrel::ipc {
namespace {

namespace signing = VantrelCodeSigning;

// Checks how peer identifiers become program names within one folder, and which peer must stand
// behind a service name, without starting or connecting anything.
TEST(PeerRequirement, NamesTheAllowedProgramsInTheProgramFolder)
{
    const auto requirement = signing::peerRequirement(
        {std::string(VantrelPeerIdentifier::mainApp), std::string(VantrelPeerIdentifier::inputAgent)},
        "/usr/libexec/tervalin");
    EXPECT_EQ(requirement.folder(), "/usr/libexec/tervalin");
    // The programs come out in the order the identifiers were given.
    EXPECT_EQ(requirement.programs(), (std::vector<std::filesystem::path>{"Tervalin", "TervalinInputAgent"}));
}

// An empty list, an unknown identifier and a missing folder each lead to a requirement that nobody
// meets, so incomplete input never widens access.
TEST(PeerRequirement, AdmitsNobodyWithoutAKnownIdentifierOrOutsideAProgramFolder)
{
    EXPECT_TRUE(signing::peerRequirement({}, "/usr/libexec/tervalin").admitsNobody());
    EXPECT_TRUE(signing::peerRequirement({"com.example.other"}, "/usr/libexec/tervalin").admitsNobody());
    EXPECT_TRUE(signing::peerRequirement({std::string(VantrelPeerIdentifier::mainApp)}, std::nullopt).admitsNobody());
}

// An unrecognised service name falls back to the window agent, so a client still has a definite
// peer to check.
TEST(RequiredPeer, TheInputAgentsServiceMustBeServedByTheInputAgentAndAnyOtherByTheWindowAgent)
{
    EXPECT_EQ(AgentXPCClient::requiredPeer(VantrelMachService::inputAgent), VantrelPeerIdentifier::inputAgent);
    EXPECT_EQ(AgentXPCClient::requiredPeer(VantrelMachService::windowAgent), VantrelPeerIdentifier::windowAgent);
    EXPECT_EQ(AgentXPCClient::requiredPeer("com.example.some-service"), VantrelPeerIdentifier::windowAgent);
}

} // namespace
} // namespace vantrel::ipc
