/*
 * Checks that the core module's resets are listed in a fixed order and that one call to run them
 * brings the object count, the clocks and the wall clock back to their initial state. The name
 * list is shared by the whole process, so the tests expect exactly the three core entries in it.
 */
#include "engine/core/TestReset.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/core/WallClock.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace engine
{
namespace
{

void DoNothing() {}

// The core module enrols its resets; the runtime's goes first because the others expect no objects left.
TEST(TestReset, TheCoreModulesResetsRunWithTheRuntimeFirst)
{
    EXPECT_EQ(TestResetNames(), (std::vector<std::string>{"Runtime", "Templates", "WallClock"}));
}

TEST(TestReset, OneCallPutsObjectsClocksAndTheWallClockBack)
{
    GameObject::Create("Left over");
    Runtime::Tick(0.5);
    Time::SetTimeScale(0.25);
    DateTime start;
    ASSERT_TRUE(DateTime::TryParseIso8601("2026-01-01T12:00:00.000Z", start));
    WallClock::UseFixed(start);

    ResetAllForTests();

    EXPECT_EQ(Runtime::ObjectCount(), 0u);
    EXPECT_EQ(Time::FrameCount(), 0);
    EXPECT_EQ(Time::TimeScale(), 1.0);
    EXPECT_FALSE(WallClock::IsFixed()) << "the wall clock follows the system again";
}

TEST(TestReset, ANameIsTakenOnce)
{
    // The first is refused because the name is already listed, the second because its function is
    // null; the count below shows that neither left an entry.
    EXPECT_THROW(TestResetRegistrar(TestResetOrder::Engine, "WallClock", &DoNothing), std::logic_error);
    EXPECT_THROW(TestResetRegistrar(TestResetOrder::Engine, "Unnamed", nullptr), std::logic_error);
    EXPECT_EQ(TestResetNames().size(), 3u);
}

} // namespace
} // namespace engine
