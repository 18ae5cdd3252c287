#include "run/behaviours/NeverSleep.h"

#include "tests/engine/physics/PhysicsFixture.h"

#include <gtest/gtest.h>

namespace run
{
namespace
{

class NeverSleepTest : public engine::testing::PhysicsFixture
{
protected:
    // A body at rest in empty space, put to sleep by hand after its first step.
    engine::Rigidbody& MakeSleeper(const std::string& name, float x)
    {
        engine::Rigidbody& body = AddBody(MakeBox(name, {x, 0, 0}));
        body.SetUseGravity(false);
        return body;
    }
};

TEST_F(NeverSleepTest, WakesABodyThatWasPutToSleep)
{
    engine::Rigidbody& kept = MakeSleeper("kept", 0);
    kept.GetGameObject().AddComponent<NeverSleep>();
    engine::Rigidbody& other = MakeSleeper("other", 5);
    RunFrames(1);
    kept.Sleep();
    other.Sleep();
    ASSERT_TRUE(kept.IsSleeping());
    RunFrames(1);
    EXPECT_FALSE(kept.IsSleeping());
    EXPECT_TRUE(other.IsSleeping());
}

TEST_F(NeverSleepTest, ABodyAtRestForLongStaysAwake)
{
    engine::Rigidbody& kept = MakeSleeper("kept", 0);
    kept.GetGameObject().AddComponent<NeverSleep>();
    engine::Rigidbody& other = MakeSleeper("other", 5);
    int sleepingFrames = 0;
    for (int frame = 0; frame < 300; ++frame)
    {
        RunFrames(1);
        sleepingFrames += kept.IsSleeping() ? 1 : 0;
    }
    EXPECT_TRUE(other.IsSleeping()); // the control: left alone, a body at rest falls asleep
    EXPECT_LE(sleepingFrames, 3);    // at most the frame a step put it to sleep, once every 2 s or so
}

TEST_F(NeverSleepTest, RemovesItselfFromAnObjectWithoutABody)
{
    engine::GameObject& object = MakeBox("static", engine::Vector3::Zero());
    object.AddComponent<NeverSleep>();
    RunFrames(1);
    EXPECT_EQ(object.GetComponent<NeverSleep>(), nullptr);
}

} // namespace
} // namespace run
