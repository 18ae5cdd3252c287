/*
 * Checks the simulated network state: its default, the online answer for each setting, and that
 * its names parse back. The state is shared by the process, so it is reset after each test.
 */
#include "engine/platform/Reachability.h"

#include "engine/core/TestReset.h"

#include <gtest/gtest.h>

namespace engine
{
namespace
{
class ReachabilityTest : public ::testing::Test
{
protected:
    void TearDown() override { ResetAllForTests(); }
};

TEST_F(ReachabilityTest, OnlineByDefaultAndSwitchableByTests)
{
    Reachability::ResetForTests();
    EXPECT_EQ(Reachability::Current(), NetworkReachability::ReachableViaLocalAreaNetwork);
    EXPECT_TRUE(Reachability::IsOnline());
    Reachability::Set(NetworkReachability::NotReachable);
    EXPECT_FALSE(Reachability::IsOnline());
    // Online covers both kinds of network; only NotReachable reads as offline.
    Reachability::Set(NetworkReachability::ReachableViaCarrierDataNetwork);
    EXPECT_TRUE(Reachability::IsOnline());
}

TEST_F(ReachabilityTest, OptionNamesRoundTrip)
{
    for (auto value : {NetworkReachability::NotReachable, NetworkReachability::ReachableViaCarrierDataNetwork,
                       NetworkReachability::ReachableViaLocalAreaNetwork})
        EXPECT_EQ(Reachability::Parse(Reachability::Name(value)), value);
    // Text that is no exact name gives nullopt rather than some default state.
    EXPECT_EQ(Reachability::Parse("offline"), std::nullopt);
    EXPECT_EQ(Reachability::Parse("Local"), std::nullopt);
}

} // namespace
} // namespace engine
