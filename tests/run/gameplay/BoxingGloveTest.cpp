/*
 * Checks the boxing glove from waking hidden, through Activate and Deactivate, to breaking what
 * enters its trigger. Activate enables the trigger, builds a level, makes sure there is a speed
 * wave and starts the scaling up; Deactivate undoes this, but lets the wave fade for two seconds
 * before it is destroyed. The argument of both scales the tween's duration, with 0 ending it at
 * the next step. The scaling runs on the tween system, so the fixture installs that and a wave
 * template before a glove is made.
 */
#include "run/gameplay/BoxingGlove.h"

#include "course/level/Level.h"
#include "engine/core/AssetSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/tween/Tweens.h"
#include "run/fx/SpeedWaveScript.h"
#include "tests/run/chisel/DiggingFixture.h"
#include "tests/support/RuntimeFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace run
{
namespace
{

using run::testing::TestObstacle;

constexpr const char* kWavePath = "fx/GloveWave.json";
// A power of two is exact in binary, so frame times add up without rounding: 32 frames are exactly
// 0.5 s and 128 are 2 s.
constexpr double kFrame = 1.0 / 64;
// Not 1, so a glove that returned to unit scale instead of its own would fail.
const engine::Vector3 kInitScale{2, 2, 2};

class BoxingGloveTest : public engine::testing::RuntimeFixture
{
protected:
    void SetUp() override
    {
        RuntimeFixture::SetUp();
        engine::Tweens::Install();
        engine::AssetSource::InstallMemory(
            {{kWavePath,
              R"({"kind": "template", "root": {"name": "Wave", "components": [{"type": "run.SpeedWaveScript"}]}})"}});
    }
    // The in-memory assets are global, so they are emptied to keep this template out of later
    // tests.
    void TearDown() override
    {
        RuntimeFixture::TearDown();
        engine::AssetSource::InstallMemory({});
    }

    // The glove at scale kInitScale with its trigger and speed wave, awake.
    BoxingGlove& MakeGlove()
    {
        engine::GameObject& object = engine::GameObject::Create("Glove");
        // Kept inactive while it is put together, so that it wakes on the last step, with its
        // scale, trigger and wave template already in place. Woken earlier, it would record a
        // scale of 1 as its own.
        object.SetActive(false);
        object.GetTransform().SetLocalScale(kInitScale);
        engine::BoxCollider* trigger = object.AddComponent<engine::BoxCollider>();
        BoxingGlove* glove = object.AddComponent<BoxingGlove>();
        glove->BoxingGloveCollider = trigger;
        glove->SpeedWaveRef = engine::TemplateRef(kWavePath);
        object.SetActive(true);
        return *glove;
    }
    static void Frames(int count = 1) { RunFrames(count, kFrame); }
    static float Scale(const BoxingGlove& glove) { return glove.GetTransform().GetLocalScale().x; }
    // Counts the waves under the glove itself, which shows both a duplicate and one left behind.
    static int Waves(const BoxingGlove& glove)
    {
        return static_cast<int>(glove.GetGameObject().GetComponentsInChildren<SpeedWaveScript>().size());
    }
};

TEST_F(BoxingGloveTest, ItStartsHiddenAndActivatePopsItPastItsScaleWithOneEaseOverTheWhole)
{
    BoxingGlove& glove = MakeGlove();
    EXPECT_EQ(glove.Strength(), BoxingGlove::kStrength);
    // Read before the first frame, which sets the scale to 0; the glove has to remember its own
    // scale before it hides.
    EXPECT_EQ(glove.InitScale, kInitScale);
    Frames();
    EXPECT_EQ(Scale(glove), 0) << "hidden by the end of its first frame";
    EXPECT_FALSE(glove.BoxingGloveCollider->IsEnabled());
    EXPECT_FALSE(glove.BoxingGloveLevel);
    EXPECT_EQ(Waves(glove), 0);

    glove.Activate(1);
    EXPECT_TRUE(glove.BoxingGloveCollider->IsEnabled());
    EXPECT_TRUE(glove.BoxingGloveLevel);
    EXPECT_TRUE(glove.CurrentSpeedWave);
    // Samples the scale after each of 32 frames, 0.5 s in all, which covers the 0.4 s sequence.
    // The turn expected at 0.155 s falls at 0.155 x 64 = 9.9 frames, so the peak should appear
    // around frame 10.
    float peak = 0;
    int peakFrame = 0;
    for (int frame = 1; frame <= 32; ++frame)
    {
        Frames();
        if (Scale(glove) > peak)
        {
            peak = Scale(glove);
            peakFrame = frame;
        }
    }
    // The turn can fall between two frames, so the highest sample may lie slightly below the true
    // peak.
    EXPECT_NEAR(peak, BoxingGlove::kPopScale * kInitScale.x, 0.05f);
    // OutQuad over the whole 0.4 s reaches the turn at 0.25 s of the sequence after 0.155 s; without it
    // the turn would come at 0.25 s (frame 16).
    EXPECT_LE(peakFrame, 11);
    EXPECT_EQ(Scale(glove), kInitScale.x);
}

// A factor of 0 gives a tween of no length, yet the scale still changes in the frame update and
// not during the call, so callers see the old scale until then.
TEST_F(BoxingGloveTest, WithFactorZeroEachScalingEndsAtTheNextTweenStep)
{
    BoxingGlove& glove = MakeGlove();
    Frames();
    glove.Activate(0);
    EXPECT_EQ(Scale(glove), 0) << "never inside the call";
    Frames();
    EXPECT_EQ(Scale(glove), kInitScale.x);
    glove.Deactivate(0);
    Frames();
    EXPECT_EQ(Scale(glove), 0);
}

TEST_F(BoxingGloveTest, ANewScalingReplacesTheRunningOne)
{
    BoxingGlove& glove = MakeGlove();
    Frames();
    glove.Activate(1);
    // After 5 frames, or 0.08 s, the glove is still growing, so there is a running sequence to
    // replace.
    Frames(5);
    ASSERT_GT(Scale(glove), 0);
    glove.Deactivate(0);
    // These 30 frames (0.47 s) outlast what was left of the 0.4 s activation; had it survived, the
    // glove would be back at its full scale by now.
    Frames(30);
    EXPECT_EQ(Scale(glove), 0) << "the activation's sequence no longer pulls the glove back up";
}

TEST_F(BoxingGloveTest, ASecondActivateBuildsANewLevelAndKeepsTheOneSpeedWave)
{
    BoxingGlove& glove = MakeGlove();
    glove.Activate(1);
    // Holding the first level keeps its memory in use, so the new one cannot get the same address
    // and pass for the old.
    const std::shared_ptr<course::Level> first = glove.BoxingGloveLevel;
    glove.Activate(1);
    EXPECT_NE(glove.BoxingGloveLevel, first);
    Frames();
    EXPECT_EQ(Waves(glove), 1);
}

TEST_F(BoxingGloveTest, DeactivateUnloadsTheSpeedWaveAndDestroysItTwoSecondsLater)
{
    BoxingGlove& glove = MakeGlove();
    glove.Activate(1);
    // Taken before Deactivate, which clears the glove's own handle while the wave lives on.
    const engine::Handle<SpeedWaveScript> wave = glove.CurrentSpeedWave;
    glove.Deactivate(1);
    EXPECT_FALSE(glove.CurrentSpeedWave);
    EXPECT_FALSE(glove.BoxingGloveLevel);
    EXPECT_FALSE(glove.BoxingGloveCollider->IsEnabled());
    // 2 s is 128 frames: the wave must be there after 126 and gone after 129.
    Frames(static_cast<int>(2 / kFrame) - 2);
    EXPECT_TRUE(wave);
    Frames(3);
    EXPECT_FALSE(wave);
    // Deactivating again with nothing active must do no harm and make no new wave.
    glove.Deactivate(1);
    Frames();
    EXPECT_EQ(Waves(glove), 0);
}

// The limit is inclusive: 1000 breaks and 1001 does not, while an obstacle that gives way breaks
// even at 5000. The glove is not activated here, so the handler itself does not depend on that.
TEST_F(BoxingGloveTest, WhatEntersTheTriggerBreaksUpToResistance1000OrWhenItGivesWay)
{
    struct BreakCase
    {
        int resistance;
        bool forced;
        int breaks;
    };
    BoxingGlove& glove = MakeGlove();
    for (const BreakCase& c :
         {BreakCase{1000, false, 1}, BreakCase{1001, false, 0}, BreakCase{5000, true, 1}})
    {
        SCOPED_TRACE(c.resistance);
        engine::GameObject& object = engine::GameObject::Create("Obstacle");
        engine::BoxCollider* collider = object.AddComponent<engine::BoxCollider>();
        TestObstacle* obstacle = object.AddComponent<TestObstacle>();
        obstacle->resistance = c.resistance;
        obstacle->forced = c.forced;
        // Calls the handler directly through the listener interface, so no physics step or overlap
        // is needed.
        static_cast<engine::CollisionListener&>(glove).OnTriggerEnter(*collider);
        EXPECT_EQ(obstacle->breaks, c.breaks);
    }
    // A collider without an obstacle must simply be ignored; the check is that the call returns.
    engine::GameObject& plain = engine::GameObject::Create("Plain");
    static_cast<engine::CollisionListener&>(glove).OnTriggerEnter(*plain.AddComponent<engine::BoxCollider>());
}

} // namespace
} // namespace run
