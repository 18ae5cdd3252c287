#include "engine/services/QelPluginStandIn.h"

#include "engine/core/TestReset.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine
{
namespace
{

class QelPluginStandInTest : public ::testing::Test
{
protected:
    void SetUp() override { ResetAllForTests(); }
    void TearDown() override { ResetAllForTests(); }

    // Looks the class up anew at each call, so it throws NativeError while the plug-in is absent.
    // A test that needs a handle through later changes keeps the returned one.
    static NativeClass Plugin() { return NativeClass(QelPluginStandIn::kClassName); }

    // Reduces the record to the method names, in call order.
    static std::vector<std::string> MethodNames()
    {
        std::vector<std::string> names;
        for (const QelPluginCall& call : QelPluginStandIn::Calls())
            names.push_back(call.method);
        return names;
    }
};

TEST_F(QelPluginStandInTest, RecordsEveryCallInOrderAndKeepsTheStateTheyChange)
{
    const NativeClass plugin = Plugin();
    EXPECT_FALSE(plugin.CallStaticBool("isInitialized"));
    plugin.CallStatic("setHasUserConsent", {true});
    plugin.CallStatic("setDoNotSell", {false});
    plugin.CallStatic("setExtraParameter", {std::string("ads_enforcement"), std::string("false")});
    plugin.CallStatic("setExtraParameter", {std::string("ads_enforcement"), std::string("true")});
    plugin.CallStatic("setTestMode", {true});
    plugin.CallStatic("setVerboseLogging", {true});
    plugin.CallStatic("setExtraParameters", {std::string(R"({"a":1})")});

    // Queries such as isInitialized are recorded too, and repeated calls are kept apart. Loading
    // the class adds no entry.
    EXPECT_EQ(MethodNames(),
              (std::vector<std::string>{"isInitialized", "setHasUserConsent", "setDoNotSell",
                                        "setExtraParameter", "setExtraParameter", "setTestMode",
                                        "setVerboseLogging", "setExtraParameters"}));
    // Index 1 is the second of the two calls. The record keeps both, while the state below keeps
    // the last value for the key.
    EXPECT_EQ(QelPluginStandIn::CallsOf("setExtraParameter")[1].args,
              (NativeArgs{std::string("ads_enforcement"), std::string("true")}));
    EXPECT_EQ(QelPluginStandIn::HasUserConsent(), true);
    // Compared with false rather than tested, because consent flags also have an unset state, as
    // the debug text shows.
    EXPECT_EQ(QelPluginStandIn::DoNotSell(), false);
    EXPECT_TRUE(QelPluginStandIn::IsTestMode());
    EXPECT_TRUE(QelPluginStandIn::IsVerboseLogging());
    EXPECT_EQ(QelPluginStandIn::ExtraParameters().at("ads_enforcement"), "true");
    EXPECT_EQ(QelPluginStandIn::LastPayload(), R"({"a":1})");
    EXPECT_EQ(QelPluginStandIn::PayloadCount(), 1);
    // The first payload completes the plug-in's initialisation.
    EXPECT_TRUE(plugin.CallStaticBool("isInitialized"));
}

TEST_F(QelPluginStandInTest, TheDebugTextShowsTheState)
{
    const NativeClass plugin = Plugin();
    plugin.CallStatic("setTestMode", {true});
    plugin.CallStatic("setExtraParameter", {std::string("k"), std::string("v")});
    const std::string text = plugin.CallStaticString("logSdkDebugInfo");
    EXPECT_EQ(text, QelPluginStandIn::DebugInfo());
    // The lines are searched one by one, so their order and any further lines do not matter. The
    // line break at the end keeps a longer value from matching.
    for (const char* line : {"initialized: no\n", "test mode: yes\n", "verbose logging: no\n",
                             "has user consent: unset\n", "extra parameter k: v\n", "payloads received: 0\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line;
}

TEST_F(QelPluginStandInTest, ArgumentsOfTheWrongCountOrTypeThrowAfterBeingRecorded)
{
    const NativeClass plugin = Plugin();
    // Three kinds of mismatch: a text for a bool, one argument where two are needed, and an
    // argument where none is taken.
    EXPECT_THROW(plugin.CallStatic("setTestMode", {std::string("yes")}), NativeError);
    EXPECT_THROW(plugin.CallStatic("setExtraParameter", {std::string("only key")}), NativeError);
    EXPECT_THROW(plugin.CallStaticBool("isInitialized", {true}), NativeError);
    // The three calls are in the record although each one threw.
    EXPECT_EQ(QelPluginStandIn::Calls().size(), 3u);
    EXPECT_FALSE(QelPluginStandIn::IsTestMode());
    try
    {
        plugin.CallStatic("setDoNotSell", {});
        ADD_FAILURE() << "no error";
    }
    catch (const NativeError& error)
    {
        // The message gives the class, the method, the expected types and the types received. An
        // empty list reads as ().
        EXPECT_STREQ(error.what(), "qel.ads.QelPlugin.setDoNotSell: expected (bool), got ()");
    }
}

TEST_F(QelPluginStandInTest, AnAbsentPlugInCannotBeLoadedUntilItIsPresentAgain)
{
    QelPluginStandIn::SetPresent(false);
    EXPECT_THROW(Plugin(), NativeError);
    // The bridge's built-ins do not bring it back.
    NativeBridge::RegisterClass("test.Other", {});
    EXPECT_FALSE(NativeBridge::HasClass(QelPluginStandIn::kClassName));
    QelPluginStandIn::SetPresent(true);
    EXPECT_NO_THROW(Plugin());
}

TEST_F(QelPluginStandInTest, ScriptedFailuresThrowForTheirMethodOrForEveryMethod)
{
    // Loaded before any failure is scripted; failures reach calls made through a handle that
    // already exists.
    const NativeClass plugin = Plugin();
    // With a method name the failure hits that method alone, so setVerboseLogging still works.
    QelPluginStandIn::FailCalls("test mode broke", "setTestMode");
    EXPECT_THROW(plugin.CallStatic("setTestMode", {true}), NativeError);
    EXPECT_FALSE(QelPluginStandIn::IsTestMode());
    EXPECT_NO_THROW(plugin.CallStatic("setVerboseLogging", {true}));

    // Without a method name it applies to every method, and the text is thrown as given, with no
    // class or method in front.
    QelPluginStandIn::FailCalls("everything broke");
    try
    {
        plugin.CallStaticBool("isInitialized");
        ADD_FAILURE() << "no error";
    }
    catch (const NativeError& error)
    {
        EXPECT_STREQ(error.what(), "everything broke");
    }
    QelPluginStandIn::ClearFailures();
    EXPECT_NO_THROW(plugin.CallStatic("setTestMode", {true}));
    // The failed call and the one after ClearFailures both count, so a scripted failure is
    // recorded like any other call.
    EXPECT_EQ(QelPluginStandIn::CallsOf("setTestMode").size(), 2u);
}

} // namespace
} // namespace engine
