#pragma once

#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/tween/Tween.h"

#include <functional>
#include <memory>
#include <type_traits>

namespace engine
{

class Object;
class Transform;

// The value-animation library: makers of tweens and sequences, the per-frame tween step and the global time
// scale. Everything is static and runs on the main thread.
//
// Timing: tweens step once per frame in the AfterUpdate phase (after LateUpdate). A tween made during a frame
// (before the step) gets that frame's whole time in its first step; one made inside a tween callback gets a
// step of 0 s at the end of the same step. Scaled tweens advance by Time::DeltaTime() × TimeScale(); those
// set to ignore the time scale by Time::UnscaledDeltaTime(). A zero-duration tween therefore takes its end
// value and completes at the tween step of the frame that made it, never inside the making call: a sequence
// built and killed in one call changes nothing.
class Tweens
{
public:
    // Installs the per-frame step in the runtime (Runtime::AddHook(FramePhase::AfterUpdate)). Calling it
    // again replaces the hook, so it is also the way back after Runtime::ResetForTests, which drops every
    // hook.
    static void Install();
    static void Uninstall();
    // Kills every tween without callbacks and restores the defaults (time scale 1). Does not touch the hook.
    static void ResetForTests();

    // One tween step: scaled tweens advance `scaledDelta` × TimeScale() seconds, unscaled ones
    // `unscaledDelta`. The installed hook calls it with the runtime's frame times. Not re-entrant (asserts).
    static void Step(double scaledDelta, double unscaledDelta);

    // Multiplier of scaled tweens' time (default 1); slow motion sets it to the inverse of the runtime's time
    // scale so tweens keep real speed. Negative values count as 0.
    static void SetTimeScale(float scale);
    static float TimeScale();

    // A tween of any value through a getter and a setter, from the value the getter gives when the tween
    // starts to `endValue` over `duration` seconds. T is float, int (rounded half to even), Vector2, Vector3
    // or Color. `target` (may be null) is checked alive before every getter and setter call; once it is
    // destroyed the tween stops silently.
    template <typename T>
    static Tween To(std::type_identity_t<std::function<T()>> getter,
                    std::type_identity_t<std::function<void(T)>> setter, const T& endValue, float duration,
                    const Object* target = nullptr)
    {
        static_assert(std::is_same_v<T, float> || std::is_same_v<T, int> || std::is_same_v<T, Vector2> ||
                          std::is_same_v<T, Vector3> || std::is_same_v<T, Color>,
                      "tweens drive float, int, Vector2, Vector3 or Color values");
        return Make(std::make_unique<detail::ValueTween<T>>(std::move(getter), std::move(setter), endValue),
                    duration, target);
    }
    // Euler angles in degrees, kept as numbers while the tween plays (angles beyond 360° are not wrapped);
    // the setter receives them.
    static Tween ToEulerAngles(std::function<Vector3()> getter, std::function<void(Vector3)> setter,
                               const Vector3& endAngles, float duration, RotateMode mode,
                               const Object* target = nullptr);
    // The same for a rotation read and written as a quaternion: the start is the getter's Euler angles (each
    // in [0, 360)), the angles are kept as numbers while the tween plays and the setter gets Euler(angles).
    static Tween ToRotation(std::function<Quaternion()> getter, std::function<void(Quaternion)> setter,
                            const Vector3& endAngles, float duration, RotateMode mode,
                            const Object* target = nullptr);

    // Transform makers; the transform is the target. Rotations take Euler angles in degrees.
    static Tween Move(Transform& transform, const Vector3& position, float duration);
    static Tween LocalMove(Transform& transform, const Vector3& localPosition, float duration);
    static Tween Rotate(Transform& transform, const Vector3& eulerAngles, float duration,
                        RotateMode mode = RotateMode::Fast);
    static Tween LocalRotate(Transform& transform, const Vector3& localEulerAngles, float duration,
                             RotateMode mode = RotateMode::Fast);
    static Tween Scale(Transform& transform, const Vector3& localScale, float duration);
    static Tween Scale(Transform& transform, float uniformScale, float duration);
    static Tween ScaleX(Transform& transform, float localScaleX, float duration);

    // An empty sequence (its time eased linearly unless SetEase is called).
    static Sequence NewSequence();
    // Calls `callback` after `delay` seconds (scaled, or unscaled when asked); a tween like any other, so it
    // can be killed, and a delay of 0 calls at this frame's tween step.
    static Tween DelayedCall(float delay, std::function<void()> callback, bool ignoreTimeScale = false);

    // Kills the root tweens whose target is this object (exactly this object, not its components or
    // children), completing them first when asked. Returns how many were killed.
    static int Kill(const Object& target, bool complete = false);
    static int KillAll(bool complete = false);
    static bool IsTweening(const Object& target);
    // Root tweens and sequences alive (not counting the tweens inside sequences).
    static int ActiveCount();

private:
    static Tween Make(std::unique_ptr<detail::TweenCore> tween, float duration, const Object* target);
};

} // namespace engine
