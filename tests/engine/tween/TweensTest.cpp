/*
 * Exercises the tween system as a whole: its time scales, what happens to tweens whose target
 * dies, killing by target, the makers for transforms and rotations, delayed calls, and the
 * installing of the step. Tweens are made through the static functions, frames are run, and the
 * result is read back from the target. The time scale, the installed step and the tween list are
 * shared by all tweens, so the tests change them and watch several tweens at once where it
 * matters.
 */
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/MathFunctions.h"
#include "tests/engine/tween/TweenFixture.h"

#include <gtest/gtest.h>

namespace engine::testing
{

using TweensTest = TweenFixture;

TEST_F(TweensTest, GlobalTimeScaleOfHalfDoublesDurationsOnTheScaledClock)
{
    bool done = false;
    FloatTo(1.0f, 1.0f).SetEase(Ease::Linear).OnComplete([&] { done = true; });
    // Set after the tween was made, so the scale has to be applied while stepping. The 1 s tween
    // then takes 2 s, or 100 frames.
    Tweens::SetTimeScale(0.5f);
    RunFrames(50);
    EXPECT_NEAR(m_Value, 0.5f, 1e-4f);
    RunFrames(49);
    EXPECT_FALSE(done);
    RunFrames(1);
    EXPECT_TRUE(done);
}

TEST_F(TweensTest, SlowMotionWithTheInverseScaleKeepsRealSpeed)
{
    // Slow motion: the runtime at 0.1, the tweens at 1 / 0.1.
    Time::SetTimeScale(0.1);
    // The two scales multiply: 0.02 × 0.1 × 10 is again 0.02 s per frame, so 25 frames are half
    // way.
    Tweens::SetTimeScale(10.0f);
    FloatTo(1.0f, 1.0f).SetEase(Ease::Linear);
    RunFrames(25);
    EXPECT_NEAR(m_Value, 0.5f, 1e-4f);
}

TEST_F(TweensTest, UnscaledTweensIgnoreBothTimeScales)
{
    float scaled = 0.0f;
    Tweens::To<float>([&] { return scaled; }, [&](float v) { scaled = v; }, 1.0f, 1.0f).SetEase(Ease::Linear);
    FloatTo(1.0f, 1.0f).SetEase(Ease::Linear).SetIgnoreTimeScale();
    Time::SetTimeScale(0.0); // the game paused: only unscaled tweens move
    // If this scale reached the unscaled tween, it would be at 0.25 rather than 0.5 after 25
    // frames.
    Tweens::SetTimeScale(0.5f);
    RunFrames(25);
    EXPECT_NEAR(m_Value, 0.5f, 1e-4f);
    EXPECT_EQ(scaled, 0.0f);
}

TEST_F(TweensTest, DestroyedTargetStopsItsTweenSilently)
{
    GameObject& object = GameObject::Create("Mover");
    Transform& transform = object.GetTransform();
    bool completed = false;
    bool sequenceCompleted = false;
    Tween move =
        Tweens::LocalMove(transform, Vector3(10.0f, 0.0f, 0.0f), 1.0f).OnComplete([&] { completed = true; });
    // A sequence goes on when one of its tweens loses its target.
    Sequence sequence = Tweens::NewSequence();
    // Both tweens span the same second. The float has no target to lose, so it shows that the
    // sequence keeps going after the scale tween is gone.
    sequence.Append(Tweens::Scale(transform, 2.0f, 1.0f)).Join(FloatTo(1.0f, 1.0f).SetEase(Ease::Linear));
    sequence.OnComplete([&] { sequenceCompleted = true; });
    RunFrames(10);
    // Opened just before the object is destroyed, so that the check for no messages covers exactly
    // what follows from it.
    LogCapture capture;
    Runtime::Destroy(&object);
    RunFrames(60);
    EXPECT_FALSE(move.IsActive());
    EXPECT_FALSE(completed);
    EXPECT_TRUE(sequenceCompleted);
    EXPECT_EQ(m_Value, 1.0f);
    EXPECT_TRUE(capture.Messages().empty());
}

TEST_F(TweensTest, KillByTargetFindsOnlyThatObjectsTweens)
{
    Transform& a = GameObject::Create("A").GetTransform();
    Transform& b = GameObject::Create("B").GetTransform();
    Tweens::LocalMove(a, Vector3(1.0f, 0.0f, 0.0f), 1.0f);
    Tweens::Scale(a, 3.0f, 1.0f);
    Tween other = Tweens::LocalMove(b, Vector3(1.0f, 0.0f, 0.0f), 1.0f);
    // Made without a target, so only KillAll finds it.
    Tween free = FloatTo(1.0f, 1.0f);
    EXPECT_TRUE(Tweens::IsTweening(a));
    EXPECT_EQ(Tweens::ActiveCount(), 4);

    // Returns how many tweens it killed. With true each one first goes to its end, which the scale
    // below shows.
    EXPECT_EQ(Tweens::Kill(a, true), 2);
    EXPECT_FALSE(Tweens::IsTweening(a));
    EXPECT_EQ(a.GetLocalScale(), Vector3(3.0f, 3.0f, 3.0f)); // completed on the way out
    EXPECT_TRUE(other.IsActive());
    EXPECT_EQ(Tweens::Kill(a), 0);
    EXPECT_EQ(Tweens::Kill(a.GetGameObject()), 0); // the object is not the transform

    EXPECT_EQ(Tweens::KillAll(), 2);
    EXPECT_FALSE(free.IsActive());
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(TweensTest, TransformMakersMoveWorldAndLocalPoses)
{
    Transform& parent = GameObject::Create("Parent").GetTransform();
    parent.SetPosition(Vector3(10.0f, 0.0f, 0.0f));
    Transform& child = GameObject::Create("Child", &parent).GetTransform();
    // Move works in world space. The child starts at x = 10, its parent's position, so half way it
    // is at 5, and its local x is 5 - 10 = -5.
    Tweens::Move(child, Vector3(0.0f, 4.0f, 0.0f), 1.0f).SetEase(Ease::Linear);
    Transform& bar = GameObject::Create("Bar").GetTransform();
    Tweens::ScaleX(bar, 3.0f, 1.0f).SetEase(Ease::Linear);
    RunFrames(25);
    EXPECT_NEAR(child.GetPosition().x, 5.0f, 1e-4f);
    EXPECT_NEAR(child.GetPosition().y, 2.0f, 1e-4f);
    EXPECT_NEAR(child.GetLocalPosition().x, -5.0f, 1e-4f);
    EXPECT_NEAR(bar.GetLocalScale().x, 2.0f, 1e-4f);
    // ScaleX leaves the other axes alone.
    EXPECT_EQ(bar.GetLocalScale().y, 1.0f);
    RunFrames(25);
    EXPECT_EQ(child.GetPosition(), Vector3(0.0f, 4.0f, 0.0f));
}

TEST_F(TweensTest, FastRotationTakesTheShortWayRound)
{
    Transform& transform = GameObject::Create("Dial").GetTransform();
    transform.SetLocalEulerAngles(Vector3(0.0f, 0.0f, 350.0f));
    Tweens::LocalRotate(transform, Vector3(0.0f, 0.0f, 10.0f), 1.0f).SetEase(Ease::Linear);
    RunFrames(25);
    // From 350 to 10 the short way is 20 degrees, with 0 in the middle. DeltaAngle is used because
    // the angle may read just under 360 or just over 0.
    EXPECT_NEAR(DeltaAngle(0.0f, transform.GetLocalEulerAngles().z), 0.0f, 1e-2f); // through 0, not 180
}

TEST_F(TweensTest, QuaternionRotationKeepsItsAnglesBeyond360)
{
    Quaternion rotation = Quaternion::Identity();
    // The angles are interpolated, not the quaternions: 540 degrees is the same pose as 180, and a
    // blend between poses would be at 90 half way.
    Tweens::ToRotation([&] { return rotation; }, [&](Quaternion q) { rotation = q; },
                       Vector3(0.0f, 540.0f, 0.0f), 1.0f, RotateMode::FastBeyond360)
        .SetEase(Ease::Linear);
    RunFrames(25); // 270° about y, not 90° the other way
    EXPECT_NEAR(rotation.EulerAngles().y, 270.0f, 1e-2f);
    RunFrames(25);
    EXPECT_NEAR(rotation.EulerAngles().y, 180.0f, 1e-2f);
}

TEST_F(TweensTest, WheelSpinTurnsBeyond360Degrees)
{
    // The wheel: to -15° in 0.5 s, then to 2·360 + 90 − 60·2 = 690° in 5 s with OutQuart, a pause of 1 s,
    // then set at once to its resting angle.
    Transform& wheel = GameObject::Create("Wheel").GetTransform();
    wheel.SetLocalEulerAngles(Vector3(0.0f, 0.0f, 90.0f));
    int selected = 0;
    Sequence spin = Tweens::NewSequence();
    // From 90 to -15, which reads back as 345. The next tween starts from that 345; starting from
    // -15 would put it at 285.9375 half way, not 308.4375.
    spin.Append(Tweens::LocalRotate(wheel, Vector3(0.0f, 0.0f, -15.0f), 0.5f, RotateMode::FastBeyond360))
        .Append(Tweens::LocalRotate(wheel, Vector3(0.0f, 0.0f, 690.0f), 5.0f, RotateMode::FastBeyond360)
                    .SetEase(Ease::OutQuart)
                    .OnComplete([&] { ++selected; }))
        .AppendInterval(1.0f)
        .AppendCallback([&] { wheel.SetLocalEulerAngles(Vector3(0.0f, 0.0f, 330.0f)); });
    // 0.5 + 5 + 1; the callback takes no time.
    EXPECT_DOUBLE_EQ(spin.Duration(), 6.5);

    RunFrames(25); // 0.5 s
    EXPECT_NEAR(wheel.GetLocalEulerAngles().z, 345.0f, 1e-2f);
    RunFrames(125); // 2.5 s into the spin: 345 + 345 × OutQuart(0.5) = 668.4375, shown as 308.4375
    EXPECT_NEAR(wheel.GetLocalEulerAngles().z, 308.4375f, 2e-2f);
    RunFrames(125);
    // A tween inside a sequence still reports its own completion, here at 5.5 s, before the
    // sequence is over.
    EXPECT_EQ(selected, 1);
    // 690 - 360 = 330, the same angle the last callback sets, so the wheel does not jump.
    EXPECT_NEAR(wheel.GetLocalEulerAngles().z, 330.0f, 1e-2f);
    EXPECT_TRUE(spin.IsActive()); // pausing
    RunFrames(50);
    EXPECT_FALSE(spin.IsActive());
}

TEST_F(TweensTest, DelayedCallsRunOnceAfterTheirDelay)
{
    int scaledCalls = 0;
    int unscaledCalls = 0;
    Tweens::DelayedCall(0.5f, [&] { ++scaledCalls; });
    // The last argument puts the call on the unscaled clock.
    Tweens::DelayedCall(
        0.5f, [&] { ++unscaledCalls; }, true);
    // Killed before its delay is over; should it run anyway, the test fails from inside the
    // callback.
    Tween cancelled = Tweens::DelayedCall(0.1f, [&] { ADD_FAILURE() << "killed calls do not run"; });
    cancelled.Kill();
    Time::SetTimeScale(0.5);
    // 0.5 s of real time is 0.25 s on the scaled clock, so only the unscaled call is due.
    RunFrames(25);
    EXPECT_EQ(scaledCalls, 0);
    EXPECT_EQ(unscaledCalls, 1);
    RunFrames(25);
    EXPECT_EQ(scaledCalls, 1);
    RunFrames(50);
    EXPECT_EQ(scaledCalls, 1);
    EXPECT_EQ(unscaledCalls, 1);
}

TEST_F(TweensTest, InstallKeepsOneStepPerFrame)
{
    FloatTo(1.0f, 1.0f).SetEase(Ease::Linear);
    // The fixture has installed the step already. A second one would move the tween twice per
    // frame and give 0.4 after 10 frames.
    Tweens::Install();
    RunFrames(10);
    EXPECT_NEAR(m_Value, 0.2f, 1e-4f);
    // Without the step, frames pass and the tween stands still, but it is kept and can be moved
    // on.
    Tweens::Uninstall();
    RunFrames(10);
    EXPECT_NEAR(m_Value, 0.2f, 1e-4f);
    // Stepping by hand adds 0.1 s to the same tween, and after installing again it carries on from
    // 0.3.
    Tweens::Step(0.1, 0.1);
    EXPECT_NEAR(m_Value, 0.3f, 1e-4f);
    Tweens::Install();
    RunFrames(10);
    EXPECT_NEAR(m_Value, 0.5f, 1e-4f);
}

TEST_F(TweensTest, StaleHandlesNeverReachANewTweenInTheirSlot)
{
    Tween first = FloatTo(1.0f, 1.0f);
    first.Kill();
    RunFrames(1); // the slot is freed and may be reused
    Tween second = FloatTo(2.0f, 1.0f);
    // Makes sure the slot really was reused; otherwise the calls below would prove nothing. The
    // index is equal, so something else must tell the old handle from the new one.
    EXPECT_EQ(second.Id().index, first.Id().index);
    first.Kill();
    first.Pause();
    EXPECT_TRUE(second.IsPlaying());
}

} // namespace engine::testing
