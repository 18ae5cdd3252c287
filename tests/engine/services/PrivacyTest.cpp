#include "engine/services/Privacy.h"

#include "tests/engine/services/ServicesFixture.h"

#include <gtest/gtest.h>

namespace engine
{
namespace
{

using PrivacyTest = testing::ServicesFixture;

TEST_F(PrivacyTest, TheSettingsScreenClosesOnTheNextFrameAndRunsItsActionOnce)
{
    int closed = 0;
    Privacy::ShowSettingsScreen([&] { ++closed; });
    EXPECT_TRUE(Privacy::IsSettingsScreenOpen());
    EXPECT_EQ(closed, 0);
    // More frames than closing needs, so an action that ran again on a later frame would raise the
    // count above 1.
    RunFrames(3);
    EXPECT_FALSE(Privacy::IsSettingsScreenOpen());
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(Privacy::SettingsScreenOpenCount(), 1);
}

TEST_F(PrivacyTest, TrackingStatusNamesParseBackExactly)
{
    EXPECT_EQ(Privacy::Current().tracking, TrackingAuthorization::NotDetermined);
    for (auto status : {TrackingAuthorization::NotDetermined, TrackingAuthorization::Restricted,
                        TrackingAuthorization::Denied, TrackingAuthorization::Authorized})
    {
        TrackingAuthorization parsed = TrackingAuthorization::NotDetermined;
        ASSERT_TRUE(ParseTrackingAuthorization(TrackingAuthorizationName(status), parsed));
        EXPECT_EQ(parsed, status);
    }
    TrackingAuthorization parsed{};
    // Parsing is case-sensitive: the name with a small first letter is refused, and the caller
    // learns it from the return value.
    EXPECT_FALSE(ParseTrackingAuthorization("authorized", parsed));
}

} // namespace
} // namespace engine
