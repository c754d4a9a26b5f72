// SPDX-License-Identifier: GPL-3.0-or-later
#include "VantrelIPC/AgentXPCClient.h"
#include "VantrelIPC/ServiceNames.h"
#include "VantrelIPC/VantrelCodeSigning.h"

#include <gtest/gtest.h>

namespace vantrel::ipc {
namespace {

namespace signing = VantrelCodeSigning;

struct BundleRootCase {
    const char* executable;
    std::optional<std::filesystem::path> root;
};

class BundleRootOf : public ::testing::TestWithParam<BundleRootCase> {};

TEST_P(BundleRootOf, IsFoundOnlyForAProgramAtItsPlaceInTheBundle)
{
    EXPECT_EQ(signing::bundleRootOf(GetParam().executable), GetParam().root);
}

INSTANTIATE_TEST_SUITE_P(Cases, BundleRootOf,
    ::testing::Values(
        BundleRootCase{"/opt/Tervalin.app/Contents/MacOS/Tervalin", std::filesystem::path("/opt/Tervalin.app")},
        BundleRootCase{"/home/u/Apps/Tervalin.app/Contents/Library/LoginItems/TervalinInputAgent.app/Contents/MacOS/"
                       "TervalinInputAgent",
                       std::filesystem::path("/home/u/Apps/Tervalin.app")},
        BundleRootCase{"/b/Tervalin.app/Contents/Library/LoginItems/TervalinWindowAgent.app/Contents/MacOS/"
                       "TervalinWindowAgent",
                       std::filesystem::path("/b/Tervalin.app")},
        BundleRootCase{"/usr/bin/Tervalin", std::nullopt},
        BundleRootCase{"/opt/Tervalin.app/Contents/MacOS/TervalinInputAgent", std::nullopt},
        BundleRootCase{"/Contents/MacOS/Tervalin", std::nullopt},
        BundleRootCase{"Tervalin.app/Contents/MacOS/Tervalin", std::nullopt}));

TEST(PeerRequirement, NamesThePlacesOfTheAllowedProgramsInsideTheBundle)
{
    const auto requirement = signing::peerRequirement(
        {std::string(VantrelPeerIdentifier::mainApp), std::string(VantrelPeerIdentifier::inputAgent)}, "/opt/Tervalin.app");
    EXPECT_EQ(requirement.bundleRoot(), "/opt/Tervalin.app");
    EXPECT_EQ(requirement.programs(),
              (std::vector<std::filesystem::path>{
                  "Contents/MacOS/Tervalin",
                  "Contents/Library/LoginItems/TervalinInputAgent.app/Contents/MacOS/TervalinInputAgent"}));
}

TEST(PeerRequirement, AdmitsNobodyWithoutAKnownIdentifierOrOutsideABundle)
{
    EXPECT_TRUE(signing::peerRequirement({}, "/opt/Tervalin.app").admitsNobody());
    EXPECT_TRUE(signing::peerRequirement({"com.example.other"}, "/opt/Tervalin.app").admitsNobody());
    EXPECT_TRUE(signing::peerRequirement({std::string(VantrelPeerIdentifier::mainApp)}, std::nullopt).admitsNobody());
}

TEST(RequiredPeer, TheInputAgentsServiceMustBeServedByTheInputAgentAndAnyOtherByTheWindowAgent)
{
    EXPECT_EQ(AgentXPCClient::requiredPeer(VantrelMachService::inputAgent), VantrelPeerIdentifier::inputAgent);
    EXPECT_EQ(AgentXPCClient::requiredPeer(VantrelMachService::windowAgent), VantrelPeerIdentifier::windowAgent);
    EXPECT_EQ(AgentXPCClient::requiredPeer("com.example.some-service"), VantrelPeerIdentifier::windowAgent);
}

} // namespace
} // namespace vantrel::ipc
