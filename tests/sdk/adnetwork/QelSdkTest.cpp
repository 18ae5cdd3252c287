#include "sdk/adnetwork/QelSdk.h"

#include "engine/core/Log.h"
#include "engine/platform/Preferences.h"
#include "sdk/adnetwork/QelMediationAdapter.h"
#include "sdk/adnetwork/QelPreferences.h"
#include "sdk/adnetwork/QelSdkAndroid.h"
#include "sdk/adnetwork/QelSdkBase.h"
#include "tests/sdk/adnetwork/QelFixture.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace sdk::testing
{
namespace
{

using engine::QelPluginStandIn;

class QelSdkTest : public QelFixture
{
protected:
    // Generator() is reached through the base class. Casting to a reference throws std::bad_cast
    // if the client is of another type, so a wrong type fails the test instead of yielding null.
    static const QelSdkBase& Client() { return dynamic_cast<const QelSdkBase&>(QelSdk::Instance()); }
};

TEST_F(QelSdkTest, TheClientReachesThePlugInThroughItsClassName)
{
    ASSERT_TRUE(engine::NativeBridge::HasClass("qel.ads.QelPlugin"));
    StartSdk();
    EXPECT_TRUE(QelSdk::IsSdkInitialized());
    // The single call is the query on the line above; the start itself does not ask.
    EXPECT_EQ(QelPluginStandIn::CallsOf("isInitialized").size(), 1u);
    EXPECT_EQ(QelSdk::PluginVersion(), "1.0.2");
}

TEST_F(QelSdkTest, WithNoClassUnderThatNameTheClientReachesNothing)
{
    engine::NativeBridge::UnregisterClass("qel.ads.QelPlugin");
    engine::LogCapture capture;
    StartSdk();
    EXPECT_FALSE(QelSdk::IsSdkInitialized());
    EXPECT_TRUE(QelPluginStandIn::Calls().empty());
    // Just a lower bound; the exact message and count are checked in the test for an absent
    // plug-in.
    EXPECT_GE(capture.Count(engine::LogLevel::Error), 1);
}

TEST_F(QelSdkTest, TheSdkStartConfiguresThenInitialisesTheClientAndAppliesTheStoredFlags)
{
    EXPECT_FALSE(QelSdk::IsSdkInitialized());
    StartSdk();
    // The first entry is the test's own query above. Then come the mediation layer's three calls,
    // the payload, and the stored flags last, so consent reaches the plug-in before the payload
    // does.
    EXPECT_EQ(CallTexts(), (std::vector<std::string>{
                               "isInitialized()", "setExtraParameter(ads_enforcement, false)",
                               "setHasUserConsent(true)", "setDoNotSell(false)", "setExtraParameters(<json>)",
                               "setTestMode(false)", "setVerboseLogging(false)"}));
    EXPECT_TRUE(QelSdk::IsSdkInitialized());
    // With debug mode off the sampling parameter is left unset, not sent as zero.
    EXPECT_EQ(QelPluginStandIn::ExtraParameters().count(QelSdkAndroid::kDiagnosticSamplingKey), 0u);
}

TEST_F(QelSdkTest, ASecondInitializeDoesNothing)
{
    StartSdk();
    // The generator's address is kept to show that a second Initialize does not replace it.
    const QelTokenGenerator* generator = Client().Generator();
    ASSERT_NE(generator, nullptr);
    const std::size_t calls = QelPluginStandIn::Calls().size();

    QelSdk::Initialize();
    QelMediationAdapter::Initialize(true, false);

    EXPECT_EQ(Client().Generator(), generator);
    EXPECT_EQ(QelPluginStandIn::PayloadCount(), 1);
    EXPECT_EQ(QelPluginStandIn::CallsOf("setTestMode").size(), 1u);
    // The mediation layer's own three calls still reach the plug-in.
    EXPECT_EQ(QelPluginStandIn::Calls().size(), calls + 3);
}

TEST_F(QelSdkTest, DebugModeStoredAsOneEnablesVerboseLoggingAndSamplesEveryDiagnostic)
{
    engine::Preferences::SetInt("qel_debug_mode_enabled", 1);
    engine::Preferences::SetInt("qel_test_ads_enabled", 1);
    StartSdk();
    const std::vector<std::string> calls = CallTexts();
    // The flags are applied at the end of the start, so the tail is enough. Debug mode adds a
    // third call here, after setVerboseLogging.
    const std::vector<std::string> tail(calls.end() - 3, calls.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"setTestMode(true)", "setVerboseLogging(true)",
                                              "setExtraParameter(diagnostic_sampling_percentage, 100)"}));
    EXPECT_TRUE(QelPluginStandIn::IsVerboseLogging());
    EXPECT_TRUE(QelPluginStandIn::IsTestMode());
    EXPECT_EQ(QelPluginStandIn::ExtraParameters().at("diagnostic_sampling_percentage"), "100");
}

TEST_F(QelSdkTest, TheStoredFlagsReadTrueOnlyForOne)
{
    struct Case
    {
        std::optional<int> stored;
        bool expected;
    };
    for (const Case& c :
         {Case{std::nullopt, false}, Case{0, false}, Case{1, true}, Case{2, false}, Case{-1, false}})
    {
        // The -100 only labels the case without a stored value in the trace; it is not written
        // anywhere.
        SCOPED_TRACE(c.stored.value_or(-100));
        // Cleared for each case, so the unset one does not see the value of the case before it.
        engine::Preferences::DeleteAll();
        if (c.stored)
            engine::Preferences::SetInt("qel_test_ads_enabled", *c.stored);
        EXPECT_EQ(QelPreferences::IsTestAdsEnabled(), c.expected);
        EXPECT_FALSE(QelPreferences::IsDebugModeEnabled());
    }
    // A "1" stored as a string does not count as the integer 1.
    engine::Preferences::SetString("qel_debug_mode_enabled", "1");
    EXPECT_FALSE(QelPreferences::IsDebugModeEnabled());

    QelPreferences::SetDebugModeEnabled(true);
    EXPECT_EQ(engine::Preferences::GetInt("qel_debug_mode_enabled", -1), 1);
    QelPreferences::SetDebugModeEnabled(false);
    EXPECT_EQ(engine::Preferences::GetInt("qel_debug_mode_enabled", -1), 0);
}

TEST_F(QelSdkTest, DoNotSellIsPassedOnlyWithoutConsent)
{
    struct Case
    {
        bool consent;
        bool doNotSell;
        bool passedDoNotSell;
    };
    // Do-not-sell reaches the plug-in as true only when it is set and consent is missing. No reset
    // happens between cases, so the third must overwrite the true left by the second.
    for (const Case& c : {Case{true, true, false}, Case{false, true, true}, Case{true, false, false},
                          Case{false, false, false}})
    {
        SCOPED_TRACE(::testing::Message() << "consent " << c.consent << ", do-not-sell " << c.doNotSell);
        QelMediationAdapter::Initialize(c.consent, c.doNotSell);
        EXPECT_EQ(QelPluginStandIn::HasUserConsent(), c.consent);
        EXPECT_EQ(QelPluginStandIn::DoNotSell(), c.passedDoNotSell);
    }
}

TEST_F(QelSdkTest, TheSdkStartHandsOverThePrivacySettings)
{
    // Both values are the opposite of what a start without these settings passes on, so neither
    // can match by default. Do-not-sell gets through because consent is refused.
    PlaceDataSettings({{"privacy", {{"adsConsent", false}, {"doNotSell", true}}}});
    StartSdk();
    EXPECT_EQ(QelPluginStandIn::HasUserConsent(), false);
    EXPECT_EQ(QelPluginStandIn::DoNotSell(), true);
}

TEST_F(QelSdkTest, WithoutThePlugInTheClientIsInertAndSaysSoOnce)
{
    QelPluginStandIn::SetPresent(false);
    engine::LogCapture capture;
    StartSdk();
    QelSdk::SetDebugModeEnabled(true);

    EXPECT_FALSE(QelSdk::IsSdkInitialized());
    EXPECT_EQ(QelSdk::LogSdkDebugInfo(), "");
    // One error covers the start, the flag change and both queries, since the failed lookup is not
    // repeated.
    EXPECT_EQ(capture.Count(engine::LogLevel::Error), 1);
    EXPECT_EQ(
        capture.Count(engine::LogLevel::Error, "[QelSdk]: native class \"qel.ads.QelPlugin\" not found"), 1);
    // The client still initialised once: the payload is built, it has nowhere to go.
    EXPECT_NE(Client().Generator(), nullptr);

    QelPluginStandIn::SetPresent(true);
    EXPECT_FALSE(QelSdk::IsSdkInitialized()) << "the handle is created once per process";
    EXPECT_TRUE(QelPluginStandIn::Calls().empty());
}

TEST_F(QelSdkTest, APlugInCallThatThrowsIsLoggedWithTheTagAndTheRestGoesOn)
{
    QelPluginStandIn::FailCalls("payload refused", "setExtraParameters");
    engine::LogCapture capture;
    StartSdk();
    EXPECT_EQ(capture.Count(engine::LogLevel::Error, "[QelSdk]: payload refused"), 1);
    EXPECT_EQ(QelPluginStandIn::CallsOf("setVerboseLogging").size(), 1u) << "the flags are still applied";
    // Refusing the payload alone is enough to keep the plug-in from reporting itself initialised.
    EXPECT_FALSE(QelSdk::IsSdkInitialized());

    // Without a method name the failure applies to whichever call comes next, not just the
    // payload.
    QelPluginStandIn::FailCalls("plug-in down");
    capture.Clear();
    EXPECT_FALSE(QelSdk::IsSdkInitialized());
    EXPECT_EQ(QelSdk::LogSdkDebugInfo(), "");
    QelSdk::SetTestAdsEnabled(true);
    // One error for each of the three client calls since the capture was cleared.
    EXPECT_EQ(capture.Count(engine::LogLevel::Error, "[QelSdk]: plug-in down"), 3);
    EXPECT_FALSE(QelPluginStandIn::IsTestMode());
}

TEST_F(QelSdkTest, TheClientInitialisesOncePerProcess)
{
    StartSdk();
    RestartProcess();
    EXPECT_FALSE(QelSdk::IsSdkInitialized());
    StartSdk();
    EXPECT_TRUE(QelSdk::IsSdkInitialized());
    EXPECT_EQ(QelPluginStandIn::PayloadCount(), 1);
}

} // namespace
} // namespace sdk::testing
