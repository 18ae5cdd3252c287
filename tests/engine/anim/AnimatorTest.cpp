/*
 * Runs an Animator frame by frame on a small rig and checks its states, the values its curves
 * write and the methods its events call. The first fixture uses a hand controller whose clips move
 * the rig itself; the second uses a clip that reaches child objects, component fields and
 * registered methods. Most expected numbers follow from counting frames of 0.02 s, so changing a
 * clip's keys, an event time or a frame count means working them out again. Each test gets a fresh
 * rig, and the fixtures install their files before the controller is loaded.
 */
#include "engine/anim/Animator.h"

#include "engine/anim/AnimatorControllerField.h"
#include "engine/core/FieldCodecs.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "tests/engine/anim/AnimFixture.h"

#include <gtest/gtest.h>

namespace engine::testing
{

namespace
{

// Idle: x goes 0 -> 2 over 1 s and loops; OnHit at 0.5 s. Run: y scale 1 -> 3 over 1 s, held. Hit: 0.5 s.
const char* const kIdleClip = R"({
    "loop": true, "length": 1,
    "curves": [{"property": "localPosition.x", "keys": [[0, 0, 2, 2], [1, 2, 2, 2]]}],
    "events": [{"time": 0.5, "method": "OnHit"}]
})";
// With no "length" the clip lasts until its last key at 1 s, and with no "loop" it holds y scale 3
// from then on. The scale rises evenly by 2 per second, so it is 2 at 0.5 s.
const char* const kRunClip = R"({
    "curves": [{"property": "localScale.y", "keys": [[0, 1, 2, 2], [1, 3, 2, 2]]}]
})";
// Both keys hold 5, so z is 5 at whatever moment of Hit a test looks.
const char* const kHitClip = R"({
    "length": 0.5,
    "curves": [{"property": "localPosition.z", "keys": [[0, 5], [0.5, 5]]}]
})";
// Idle and Run both leave on "start", which makes a trigger that is not used up visible as a
// second switch. An "exitTime" of 1 means one full pass of the clip, 0.5 s for Hit. Defeat can be
// entered from any state but has no transition out, so tests leave it with Play. "floor" defaults
// to true, otherwise Run would move on to Jump at once.
const char* const kHandController = R"({
    "parameters": [
        {"name": "start", "type": "trigger"},
        {"name": "defeat", "type": "trigger"},
        {"name": "floor", "type": "bool", "default": true}
    ],
    "defaultState": "Idle",
    "states": [
        {"name": "Run", "clip": "anim/run.json"},
        {"name": "Idle", "clip": "anim/idle.json"},
        {"name": "Jump"},
        {"name": "Hit", "clip": "anim/hit.json"},
        {"name": "Defeat"}
    ],
    "transitions": [
        {"from": "Idle", "to": "Run", "conditions": [{"parameter": "start"}]},
        {"from": "Run", "to": "Idle", "conditions": [{"parameter": "start"}]},
        {"from": "Run", "to": "Jump", "conditions": [{"parameter": "floor", "mode": "ifNot"}]},
        {"from": "Jump", "to": "Run", "conditions": [{"parameter": "floor", "mode": "if"}]},
        {"from": "Hit", "to": "Idle", "exitTime": 1},
        {"from": "any", "to": "Defeat", "conditions": [{"parameter": "defeat"}]}
    ]
})";

// Starts each test with a rig on the hand controller, in Idle.
class AnimatorTest : public AnimFixture
{
protected:
    void SetUp() override
    {
        AnimFixture::SetUp();
        // The files must be in place before the rig is made, because making it loads the
        // controller and, through it, the clips.
        InstallFiles({{"anim/idle.json", kIdleClip},
                      {"anim/run.json", kRunClip},
                      {"anim/hit.json", kHitClip},
                      {"anim/hand.json", kHandController}});
        m_Animator = &MakeAnimator("anim/hand.json");
    }

    Transform& RigTransform() { return m_Rig->GetTransform(); }

    Animator* m_Animator = nullptr;
};

TEST_F(AnimatorTest, StartsInTheDefaultStateAndCurvesDriveTheTransform)
{
    EXPECT_EQ(m_Animator->GetCurrentStateName(), "Idle");
    RunFrames(25); // 0.5 s
    EXPECT_NEAR(RigTransform().GetLocalPosition().x, 1.0f, 1e-4f);
    // Axes without a curve keep their values.
    EXPECT_EQ(RigTransform().GetLocalPosition().y, 0.0f);
    // 65 frames make 1.3 s, which is 0.3 s into the second pass: 0.3 * 2 = 0.6.
    RunFrames(40); // 1.3 s: the looping clip wrapped
    EXPECT_NEAR(RigTransform().GetLocalPosition().x, 0.6f, 1e-3f);
}

TEST_F(AnimatorTest, NonLoopingClipHoldsItsLastPose)
{
    m_Animator->Play("Run");
    // 2 s, twice the length of the clip.
    RunFrames(100);
    EXPECT_NEAR(RigTransform().GetLocalScale().y, 3.0f, 1e-5f);
    EXPECT_EQ(RigTransform().GetLocalScale().x, 1.0f);
}

TEST_F(AnimatorTest, ATriggerFiresOneTransitionAndIsConsumed)
{
    // Setting a trigger does not change the state by itself; the transition is taken in the next
    // frame.
    m_Animator->SetTrigger("start");
    RunFrames(1);
    EXPECT_EQ(m_Animator->GetCurrentStateName(), "Run");
    // Run -> Idle also waits for "start": the trigger was used up by Idle -> Run.
    RunFrames(5);
    // If the trigger stayed set, the state would flip back and forth, and at one flip per frame
    // the odd count of five would end in Idle.
    EXPECT_EQ(m_Animator->GetCurrentStateName(), "Run");
    m_Animator->SetTrigger(Animator::StringToHash("start"));
    RunFrames(1);
    EXPECT_EQ(m_Animator->GetCurrentStateName(), "Idle");
}

TEST_F(AnimatorTest, AnUnusedTriggerWaitsUntilResetOrUsed)
{
    m_Animator->Play("Defeat");
    m_Animator->SetTrigger("start"); // no transition out of Defeat uses it
    RunFrames(3);
    // Play keeps pending triggers, so the "start" set during Defeat fires as soon as Idle can use
    // it.
    m_Animator->Play("Idle");
    RunFrames(1);
    EXPECT_EQ(m_Animator->GetCurrentStateName(), "Run");

    m_Animator->Play("Defeat");
    m_Animator->SetTrigger("start");
    m_Animator->ResetTrigger("start");
    // The same path as above, except that the trigger was withdrawn first, so Idle has nothing to
    // react to.
    m_Animator->Play("Idle");
    RunFrames(1);
    EXPECT_EQ(m_Animator->GetCurrentStateName(), "Idle");
}

TEST_F(AnimatorTest, BoolConditionsFollowTheValue)
{
    m_Animator->Play("Run");
    // "floor" is still true here, so the "ifNot" condition towards Jump does not hold.
    RunFrames(2);
    EXPECT_EQ(m_Animator->GetCurrentStateName(), "Run");
    m_Animator->SetBool("floor", false);
    EXPECT_FALSE(m_Animator->GetBool("floor"));
    RunFrames(1);
    EXPECT_EQ(m_Animator->GetCurrentStateName(), "Jump");
    RunFrames(3);
    EXPECT_EQ(m_Animator->GetCurrentStateName(), "Jump"); // a bool is not consumed, and Jump waits for true
    m_Animator->SetBool("floor", true);
    RunFrames(1);
    EXPECT_EQ(m_Animator->GetCurrentStateName(), "Run");
}

TEST_F(AnimatorTest, ExitTimeLeavesTheStateAtTheEndOfItsClip)
{
    m_Animator->Play("Hit");
    RunFrames(24); // 0.48 s of a 0.5 s clip
    EXPECT_EQ(m_Animator->GetCurrentStateName(), "Hit");
    EXPECT_NEAR(RigTransform().GetLocalPosition().z, 5.0f, 1e-6f);
    // Frame 25 reaches 0.5 s, the end of the clip, so Idle begins at time 0.
    RunFrames(1);
    EXPECT_EQ(m_Animator->GetCurrentStateName(), "Idle");
    EXPECT_NEAR(m_Animator->GetStateTime(), 0.0f, 1e-6f);
}

TEST_F(AnimatorTest, AnyStateTransitionFiresFromEveryStateButNotIntoItself)
{
    for (const char* state : {"Idle", "Run", "Hit"})
    {
        // Play also gets the rig out of Defeat, where the previous round left it.
        m_Animator->Play(state);
        m_Animator->SetTrigger("defeat");
        RunFrames(1);
        EXPECT_EQ(m_Animator->GetCurrentStateName(), "Defeat") << "from " << state;
    }
    RunFrames(1);
    m_Animator->SetTrigger("defeat");
    // A transition from Defeat into itself would set the time back, so a growing time shows that
    // the state simply went on. Time passes even though Defeat has no clip.
    const float before = m_Animator->GetStateTime();
    RunFrames(1);
    EXPECT_GT(m_Animator->GetStateTime(), before); // not restarted
}

TEST_F(AnimatorTest, EventFiresOncePerPass)
{
    // 0.48 s, one frame short of the event.
    RunFrames(24);
    EXPECT_EQ(m_Probe->m_Hits, 0);
    RunFrames(1); // reaches 0.5 s
    EXPECT_EQ(m_Probe->m_Hits, 1);
    // 74 frames in all, one short of the second pass's event at 1.5 s.
    RunFrames(49); // 1.48 s
    EXPECT_EQ(m_Probe->m_Hits, 1);
    // 200 frames in all cover the events at 0.5, 1.5, 2.5 and 3.5 s.
    RunFrames(126); // 4 s
    EXPECT_EQ(m_Probe->m_Hits, 4);
}

TEST_F(AnimatorTest, EventFiresOncePerPassUnderAHalfTimeScale)
{
    // Each frame now advances the clip by 0.01 s. Frame 51 is past 0.5 s, and 200 frames make 2 s,
    // which covers the events at 0.5 and 1.5 s.
    Time::SetTimeScale(0.5);
    RunFrames(49); // 0.49 s of game time
    EXPECT_EQ(m_Probe->m_Hits, 0);
    RunFrames(2);
    EXPECT_EQ(m_Probe->m_Hits, 1);
    RunFrames(149); // 2 s of game time
    EXPECT_EQ(m_Probe->m_Hits, 2);
}

TEST_F(AnimatorTest, EventJumpedOverByALongFrameStillFiresOnce)
{
    RunFrames(1, 0.3);
    EXPECT_EQ(m_Probe->m_Hits, 0);
    RunFrames(1, 0.3); // 0.3 -> 0.6 passes 0.5
    EXPECT_EQ(m_Probe->m_Hits, 1);
    // The clip time goes from 0.6 to 3.6 s and passes the event at 1.5, 2.5 and 3.5 s, so three
    // calls join the first one. An animator that looked only at where the frame ends would miss
    // them.
    m_Animator->SetSpeed(10.0f); // 3 s of clip in one frame: three passes
    RunFrames(1, 0.3);
    EXPECT_EQ(m_Probe->m_Hits, 4);
}

TEST_F(AnimatorTest, SpeedZeroAndTimeScaleZeroHoldThePose)
{
    RunFrames(10);
    const float x = RigTransform().GetLocalPosition().x;
    m_Animator->SetSpeed(0.0f);
    RunFrames(10);
    EXPECT_EQ(RigTransform().GetLocalPosition().x, x);
    m_Animator->SetSpeed(1.0f);
    Time::SetTimeScale(0.0);
    RunFrames(10);
    EXPECT_EQ(RigTransform().GetLocalPosition().x, x);
    // The time scale is still 0. Ten unscaled frames add 0.2 s, which at 2 per second moves x by
    // 0.4, from 0.4 to 0.8 and so without reaching the loop's end.
    m_Animator->SetUnscaledTime(true); // a paused game: the unscaled animator keeps going
    RunFrames(10);
    EXPECT_NEAR(RigTransform().GetLocalPosition().x, x + 0.4f, 1e-4f);
}

TEST_F(AnimatorTest, PlayByNameAndById)
{
    m_Animator->Play("Run");
    // Play switches at once, without waiting for a frame.
    EXPECT_EQ(m_Animator->GetCurrentStateName(), "Run");
    RunFrames(25);
    EXPECT_NEAR(RigTransform().GetLocalScale().y, 2.0f, 1e-4f);
    m_Animator->Play(Animator::StringToHash("Hit"));
    EXPECT_TRUE(m_Animator->IsInState("Hit"));
    // The second argument starts Run halfway through its 1 s clip. One frame later the time is
    // 0.52 s and the scale 1 + 2 * 0.52 = 2.04.
    m_Animator->Play("Run", 0.5f);
    RunFrames(1);
    EXPECT_NEAR(RigTransform().GetLocalScale().y, 2.04f, 1e-4f);
}

TEST_F(AnimatorTest, UnknownNamesLogAndChangeNothing)
{
    LogCapture capture;
    m_Animator->Play("Nope");
    m_Animator->SetTrigger("floor"); // a bool, not a trigger
    m_Animator->SetBool("missing", true);
    // "floor" keeps its default of true, so the wrong SetTrigger call did not touch the bool of
    // that name.
    EXPECT_EQ(m_Animator->GetCurrentStateName(), "Idle");
    EXPECT_TRUE(m_Animator->GetBool("floor"));
    EXPECT_EQ(capture.Count(LogLevel::Error, "no state \"Nope\""), 1);
    EXPECT_EQ(capture.Count(LogLevel::Error, "no trigger parameter \"floor\""), 1);
    EXPECT_EQ(capture.Count(LogLevel::Error, "no bool parameter \"missing\""), 1);
}

TEST_F(AnimatorTest, ReactivationRestartsFromTheDefaultStateWithDefaultParameters)
{
    // State, time and a parameter are all moved off their defaults, so each check below shows a
    // reset.
    m_Animator->Play("Hit");
    m_Animator->SetBool("floor", false);
    RunFrames(5);
    m_Rig->SetActive(false);
    m_Rig->SetActive(true);
    // No frame runs after the reactivation, so the reset belongs to it and not to the next update.
    EXPECT_EQ(m_Animator->GetCurrentStateName(), "Idle");
    EXPECT_EQ(m_Animator->GetStateTime(), 0.0f);
    EXPECT_TRUE(m_Animator->GetBool("floor"));

    m_Animator->Play("Run");
    // Switching the component off and on restarts the state machine just as switching the object
    // does.
    m_Animator->SetEnabled(false);
    m_Animator->SetEnabled(true);
    EXPECT_EQ(m_Animator->GetCurrentStateName(), "Idle");
}

TEST_F(AnimatorTest, ADisabledAnimatorLeavesThePose)
{
    RunFrames(10);
    const Vector3 pose = RigTransform().GetLocalPosition();
    m_Animator->SetEnabled(false);
    RunFrames(10);
    EXPECT_EQ(RigTransform().GetLocalPosition(), pose);
}

TEST_F(AnimatorTest, ResetToDefaultPoseRestoresTheTransformsAndTheDefaultState)
{
    // Set before the first frame, this is the pose the reset must return to, and no curve writes
    // its y.
    RigTransform().SetLocalPosition(Vector3(0.0f, 7.0f, 0.0f));
    RunFrames(10); // Idle moves x
    m_Animator->Play("Hit");
    RunFrames(5); // Hit moves z
    // x was moved by Idle and z by Hit, so the reset has to undo the work of both clips, not just
    // that of the current one.
    m_Animator->ResetToDefaultPose();
    EXPECT_EQ(RigTransform().GetLocalPosition(), Vector3(0.0f, 7.0f, 0.0f));
    EXPECT_EQ(m_Animator->GetCurrentStateName(), "Idle");
}

TEST_F(AnimatorTest, ACloneDrivesItsOwnTransforms)
{
    RunFrames(5); // the original has bound its clip
    GameObject& copy = Runtime::Instantiate(*m_Rig);
    Animator* copied = copy.GetComponent<Animator>();
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->GetController(), m_Animator->GetController());
    // The original is stopped so that the clone alone could move it. A clone that kept the
    // original's bindings would move that rig and leave its own at zero.
    m_Animator->SetEnabled(false);
    copy.GetTransform().SetLocalPosition(Vector3::Zero());
    const Vector3 original = RigTransform().GetLocalPosition();
    RunFrames(25);
    // 25 frames give x = 1, so the clone started Idle from time 0; going on from the original's
    // 0.1 s would give 1.2.
    EXPECT_NEAR(copy.GetTransform().GetLocalPosition().x, 1.0f, 1e-4f);
    EXPECT_EQ(RigTransform().GetLocalPosition(), original);
}

TEST_F(AnimatorTest, ControllerFieldReadsAnAssetPath)
{
    GameObject& other = GameObject::Create("Other");
    Animator* animator = other.AddComponent<Animator>();
    FieldReadContext ctx;
    ctx.file = "templates/Hand.json";
    // The field reader takes an untyped address, and a dynamic_cast to void* yields that of the
    // complete object.
    ASSERT_TRUE(fields::ReadFields(Animator::StaticType(), dynamic_cast<void*>(animator),
                                   nlohmann::json{{"controller", "anim/hand.json"}, {"speed", 2}}, ctx))
        << ctx.error;
    EXPECT_EQ(animator->GetController(), AnimatorController::Load("anim/hand.json"));
    EXPECT_EQ(animator->GetSpeed(), 2.0f);

    // A missing file makes the read fail, and the error names the path asked for.
    EXPECT_FALSE(fields::ReadFields(Animator::StaticType(), dynamic_cast<void*>(animator),
                                    nlohmann::json{{"controller", "anim/none.json"}}, ctx));
    EXPECT_NE(ctx.error.find("anim/none.json"), std::string::npos) << ctx.error;
}

} // namespace
} // namespace engine::testing

namespace engine::testing
{
namespace
{

// A rig with a child "Arm/Lamp" holding a probe whose fields the clip drives, and events on the rig.
const char* const kFieldsClip = R"({
    "length": 1,
    "curves": [
        {"path": "Arm/Lamp", "component": "AnimProbe", "property": "Intensity", "keys": [[0, 0, 4, 4], [1, 4, 4, 4]]},
        {"path": "Arm/Lamp", "component": "tests.anim.AnimProbe", "property": "Lit", "keys": [[0, 0], [0.5, 0, 0, 1e99], [0.6, 1]]},
        {"path": "Arm/Lamp", "component": "AnimProbe", "property": "Tint.a", "keys": [[0, 0, 1, 1], [1, 1, 1, 1]]},
        {"path": "Arm", "property": "localEulerAngles.z", "keys": [[0, 0, 90, 90], [1, 90, 90, 90]]},
        {"path": "Missing", "property": "localScale.x", "keys": [[0, 2]]}
    ],
    "events": [
        {"time": 0, "method": "Record", "argument": 0},
        {"time": 0.4, "method": "PlayOther"},
        {"time": 0.5, "method": "Record", "argument": 5},
        {"time": 1, "method": "Record", "argument": 10}
    ]
})";
// With no "defaultState" the tests begin in the first state, "Start". The conditions of one
// transition must all hold: Fast needs a speed below -0.5 and a count of exactly 1.
const char* const kCountController = R"({
    "parameters": [{"name": "count", "type": "int", "default": 1}, {"name": "speed", "type": "float"}],
    "states": [{"name": "Start", "clip": "anim/fields.json"}, {"name": "Many"}, {"name": "Fast"}, {"name": "Other"}],
    "transitions": [
        {"from": "Start", "to": "Many", "conditions": [{"parameter": "count", "mode": "greater", "threshold": 2}]},
        {"from": "Start", "to": "Fast", "conditions": [{"parameter": "speed", "mode": "less", "threshold": -0.5},
                                                        {"parameter": "count", "mode": "equals", "threshold": 1}]}
    ]
})";

// Adds the child path "Arm/Lamp" under the rig. The rig has a probe of its own, so a test can tell
// whether a curve or an event reached the right object.
class AnimatorFieldsTest : public AnimFixture
{
protected:
    void SetUp() override
    {
        AnimFixture::SetUp();
        InstallFiles({{"anim/fields.json", kFieldsClip}, {"anim/count.json", kCountController}});
        m_Animator = &MakeAnimator("anim/count.json");
        // The children are made after the animator already has its controller; their curves still
        // work because targets are looked up when the clip is first played.
        GameObject& arm = GameObject::Create("Arm", &m_Rig->GetTransform());
        GameObject& lamp = GameObject::Create("Lamp", &arm.GetTransform());
        m_Arm = &arm.GetTransform();
        m_Lamp = lamp.AddComponent<AnimProbe>();
    }

    Animator* m_Animator = nullptr;
    Transform* m_Arm = nullptr;
    AnimProbe* m_Lamp = nullptr;
};

TEST_F(AnimatorFieldsTest, CurvesDriveFieldsOfComponentsFoundByPathAndClass)
{
    // SetUp is over by now, yet the capture still sees the missing target, as the lookup waits for
    // the first frame.
    LogCapture capture;
    RunFrames(25); // 0.5 s
    // The clip names the class once by its short name and once by its full registered name, and
    // both find this probe. Intensity is halfway from 0 to 4.
    EXPECT_NEAR(m_Lamp->m_Intensity, 2.0f, 1e-4f);
    EXPECT_FALSE(m_Lamp->m_Lit); // a step curve, 0 until 0.6 s
    EXPECT_NEAR(m_Lamp->m_Tint.a, 0.5f, 1e-4f);
    EXPECT_EQ(m_Lamp->m_Tint.r, 1.0f); // channels without a curve are written as 1
    EXPECT_NEAR(m_Arm->GetLocalEulerAngles().z, 45.0f, 1e-3f);
    EXPECT_EQ(m_Probe->m_Intensity, 0.0f); // the rig's own probe is not on the path
    // 30 frames make 0.6 s, the time of the key that turns Lit on.
    RunFrames(5);
    EXPECT_TRUE(m_Lamp->m_Lit);
    // The missing target is reported once, when the clip is first played.
    EXPECT_EQ(capture.Count(LogLevel::Error, "at path \"Missing\""), 1);
}

TEST_F(AnimatorFieldsTest, EventsCallTheRegisteredMethodWithItsArgumentOnce)
{
    RunFrames(1);
    EXPECT_EQ(m_Probe->m_Arguments, std::vector<int>({0})); // the event at time 0 fires on entry
    // 2.02 s in all. The event at 1 s sits right at the clip's end and still fires, and holding
    // the last pose repeats none of them.
    RunFrames(100);
    EXPECT_EQ(m_Probe->m_Arguments, std::vector<int>({0, 5, 10})); // a non-looping clip: one pass
}

TEST_F(AnimatorFieldsTest, AnEventThatChangesTheStateEndsTheStep)
{
    m_Probe->m_OnPlayOther = [this] { m_Animator->Play("Other"); };
    // Stops at 0.3 s, between the event at 0 and the one at 0.4 s.
    RunFrames(1, 0.3);
    RunFrames(1, 0.3); // 0.4 calls PlayOther: the event at 0.5 in the same frame is dropped
    EXPECT_EQ(m_Animator->GetCurrentStateName(), "Other");
    // The second frame spans 0.3 to 0.6 s, so without the state change the list would also hold 5.
    EXPECT_EQ(m_Probe->m_Arguments, std::vector<int>({0}));
}

TEST_F(AnimatorFieldsTest, AnEventWithoutReceiverLogs)
{
    Runtime::Destroy(m_Probe);
    // Destroy takes effect at the end of the frame, so the probe still receives the event at time
    // 0. The error for the missing curve target also falls in this frame, before the capture
    // starts.
    RunFrames(1); // the probe is gone at the end of the frame
    LogCapture capture;
    RunFrames(20); // 0.42 s: passes the event "PlayOther" at 0.4 s
    EXPECT_EQ(capture.Count(LogLevel::Error,
                            "the event \"PlayOther\" of clip \"anim/fields.json\" has no receiver"),
              1);
    // The event at 0.5 s is not reached, so one error is the full count. The probe on Lamp has the
    // same method but does not count as a receiver.
    EXPECT_EQ(capture.Count(LogLevel::Error), 1);
}

// Parameter values to set, and the state expected one frame later.
struct NumberCase
{
    int count;
    float speed;
    const char* state;
};

class AnimatorNumberConditionsTest : public AnimatorFieldsTest,
                                     public ::testing::WithParamInterface<NumberCase>
{
};

TEST_P(AnimatorNumberConditionsTest, IntAndFloatConditionsCompareWithTheThreshold)
{
    m_Animator->SetInteger("count", GetParam().count);
    m_Animator->SetFloat("speed", GetParam().speed);
    EXPECT_EQ(m_Animator->GetInteger("count"), GetParam().count);
    RunFrames(1);
    EXPECT_EQ(m_Animator->GetCurrentStateName(), GetParam().state);
}

// The limits are strict: a count of 2 is not greater than 2, and a speed of -0.5 is not less than
// -0.5, so both stay in Start. With count 2 and speed -1 the speed condition holds but the count
// is not 1, so Fast is refused. With count 3 the same speed leads to Many, as Fast again fails on
// the count.
INSTANTIATE_TEST_SUITE_P(Cases, AnimatorNumberConditionsTest,
                         ::testing::Values(NumberCase{2, 0.0f, "Start"}, NumberCase{3, 0.0f, "Many"},
                                           NumberCase{1, -1.0f, "Fast"}, NumberCase{1, -0.5f, "Start"},
                                           NumberCase{2, -1.0f, "Start"}, NumberCase{3, -1.0f, "Many"}));

} // namespace
} // namespace engine::testing
