/*
 * Checks the by-name calls into native classes. RegisterEcho puts a table of lambdas into the
 * bridge's registry under a class name, a NativeClass handle looks that name up when it is
 * constructed, and the typed CallStatic methods then run an entry and check the type of its
 * result. Lookup and type failures arrive as NativeError with a text naming the class or method.
 * The registry is global, so each test resets it before and after.
 */
#include "engine/services/NativeBridge.h"

#include "engine/core/TestReset.h"
#include "engine/services/QelPluginStandIn.h"

#include <gtest/gtest.h>

#include <string>

namespace engine
{
namespace
{

constexpr const char* kEcho = "test.Echo";

class NativeBridgeTest : public ::testing::Test
{
protected:
    void SetUp() override { ResetAllForTests(); }
    void TearDown() override { ResetAllForTests(); }

    // "join" concatenates its arguments' texts, "isEmpty" answers whether it got none, "nothing" returns
    // none.
    static void RegisterEcho(std::string prefix = {})
    {
        NativeMethodTable methods;
        // The prefix is captured by value because the table outlives this call. It also marks
        // which registration a handle is using.
        methods["join"] = [prefix](const NativeArgs& args)
        {
            std::string text = prefix;
            for (const NativeValue& arg : args)
                text += NativeValueText(arg);
            return NativeValue(text);
        };
        methods["isEmpty"] = [](const NativeArgs& args) { return NativeValue(args.empty()); };
        methods["nothing"] = [](const NativeArgs&) { return NativeValue(); };
        NativeBridge::RegisterClass(kEcho, std::move(methods));
    }
};

TEST_F(NativeBridgeTest, StaticMethodsAreCalledByNameWithTheirArgumentsInOrder)
{
    RegisterEcho();
    const NativeClass echo(kEcho);
    EXPECT_EQ(echo.Name(), kEcho);
    // Booleans are joined as the words true and false, so the result shows both the order and the
    // types of the arguments.
    EXPECT_EQ(echo.CallStaticString("join", {std::string("a"), true, std::string("b"), false}),
              "atruebfalse");
    EXPECT_TRUE(echo.CallStaticBool("isEmpty"));
    EXPECT_FALSE(echo.CallStaticBool("isEmpty", {true}));
    EXPECT_NO_THROW(echo.CallStatic("nothing"));
    // A void call accepts and drops any result.
    EXPECT_NO_THROW(echo.CallStatic("join", {std::string("x")}));
}

TEST_F(NativeBridgeTest, AMissingClassOrMethodOrAResultOfTheWrongTypeThrowsANamedError)
{
    // The inner catch checks the text and throws again, so that EXPECT_THROW still sees the error
    // and can check its type.
    EXPECT_THROW(
        {
            try
            {
                NativeClass missing("test.Missing");
            }
            catch (const NativeError& error)
            {
                EXPECT_STREQ(error.what(), "native class \"test.Missing\" not found");
                throw;
            }
        },
        NativeError);

    RegisterEcho();
    const NativeClass echo(kEcho);
    struct Case
    {
        const char* method;
        bool asBool;
        const char* message;
    };
    // A missing method is reported before any result type is looked at. The other three methods do
    // run, and it is their result that does not match the requested type.
    for (const Case& c : {Case{"absent", false, "test.Echo.absent: no such static method"},
                          Case{"nothing", true, "test.Echo.nothing: returned void, expected bool"},
                          Case{"isEmpty", false, "test.Echo.isEmpty: returned bool, expected string"},
                          Case{"join", true, "test.Echo.join: returned string, expected bool"}})
    {
        SCOPED_TRACE(c.method);
        try
        {
            if (c.asBool)
                echo.CallStaticBool(c.method);
            else
                echo.CallStaticString(c.method);
            // Reached when the call returns normally, which would otherwise let the case pass
            // without a check.
            ADD_FAILURE() << "no error";
        }
        catch (const NativeError& error)
        {
            EXPECT_STREQ(error.what(), c.message);
        }
    }
}

TEST_F(NativeBridgeTest, AHandleKeepsTheClassItLoadedWhileLaterHandlesSeeTheRegistryNow)
{
    RegisterEcho("old:");
    const NativeClass loaded(kEcho);
    // Replaces the class under the same name. The handle made before keeps the old table, so join
    // without arguments still returns just the old prefix.
    RegisterEcho("new:");
    EXPECT_EQ(loaded.CallStaticString("join"), "old:");
    EXPECT_EQ(NativeClass(kEcho).CallStaticString("join"), "new:");

    NativeBridge::UnregisterClass(kEcho);
    EXPECT_FALSE(NativeBridge::HasClass(kEcho));
    // The braces matter: with parentheses this statement would declare a variable named kEcho
    // instead of constructing a handle.
    EXPECT_THROW(NativeClass{kEcho}, NativeError);
    EXPECT_EQ(loaded.CallStaticString("join"), "old:");
    // Removing a name that is no longer registered is allowed and does nothing.
    NativeBridge::UnregisterClass(kEcho);
}

TEST_F(NativeBridgeTest, TheAdNetworkPlugInIsBuiltInAndComesBackAfterAReset)
{
    EXPECT_TRUE(NativeBridge::HasClass(QelPluginStandIn::kClassName));
    NativeBridge::UnregisterClass(QelPluginStandIn::kClassName);
    EXPECT_FALSE(NativeBridge::HasClass(QelPluginStandIn::kClassName));
    // A reset of the bridge alone brings the built-in class back.
    NativeBridge::ResetForTests();
    EXPECT_TRUE(NativeBridge::HasClass(QelPluginStandIn::kClassName));
}

} // namespace
} // namespace engine
