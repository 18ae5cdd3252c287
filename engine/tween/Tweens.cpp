/*
 * Keeps tweens in a table of slots and advances the root ones once per frame. Makers build a
 * tween, Make gives it a duration and target, and RegisterTween stores it and hands out an id of
 * slot index and generation. The hook set by Install calls Step, which walks the root list, lets
 * Advance use up delays and move positions, then has Sweep free what was killed. Killing during
 * the walk only marks a tween and makes its id stale, so raw pointers held by the walk stay valid.
 * The functions share one TweensState.
 */
#include "engine/tween/Tweens.h"

#include "engine/base/Assert.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/core/TestReset.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

#include <algorithm>

namespace engine
{

namespace
{

// The tween table. Every tween (roots, sequence children, callbacks) owns one slot. A killed tween's slot
// takes a new generation at once, so its handles go stale, but the object stays until the sweep at the end of
// the next tween step: callbacks may kill tweens that are in the middle of a step, their own included.
struct Slot
{
    // Owns the tween on the heap, so the raw pointers in `roots` stay good when the slot vector
    // grows and moves its slots.
    std::unique_ptr<detail::TweenCore> tween;
    // Must match the generation in a handle for the handle to resolve. It starts at 1 and skips 0
    // when it wraps.
    uint32_t generation = 1;
};

struct TweensState
{
    // Indexed by TweenId::index. It never shrinks, so a slot's generation survives reuse and old
    // handles stay stale.
    std::vector<Slot> slots;
    std::vector<uint32_t> freeSlots;
    std::vector<detail::TweenCore*> roots; // stepped each frame, in creation order
    std::vector<uint32_t> retired;         // killed, freed at the next sweep
    bool rootsChanged = false;             // a root was killed or adopted: compact `roots` at the sweep
    // True while Step walks `roots`; Step and ResetForTests assert that it is false.
    bool stepping = false;
    float timeScale = 1.0f;
    // Meaningful only while hookInstalled is true.
    HookToken hook;
    bool hookInstalled = false;
};

TweensState& State()
{
    static TweensState state;
    return state;
}

// Marks the tween dead and queues its slot without freeing anything. Children of a sequence are
// retired with it, recursively, but their onKill is not called: only KillTween calls that, for the
// tween it was given.
void Retire(detail::TweenCore& tween)
{
    TweensState& s = State();
    tween.killed = true;
    tween.playing = false;
    Slot& slot = s.slots[tween.id.index];
    // At the largest uint32_t the sum wraps to 0, and 1 is stored instead.
    slot.generation = slot.generation + 1 == 0 ? 1 : slot.generation + 1;
    s.retired.push_back(tween.id.index);
    s.rootsChanged = true;
    if (tween.IsSequence())
        for (detail::TweenCore* child : static_cast<detail::SequenceCore&>(tween).Children())
            if (!child->killed)
                Retire(*child);
}

void Sweep()
{
    TweensState& s = State();
    if (s.rootsChanged)
    {
        // Has to run before the slots are freed, because the test reads each tween through its raw
        // pointer.
        std::erase_if(s.roots, [](const detail::TweenCore* t) { return t->killed || t->parent; });
        s.rootsChanged = false;
    }
    // Freeing may run destructors of captured state; take the list first.
    const std::vector<uint32_t> retired = std::move(s.retired);
    // A moved-from vector has no promised contents, so it is emptied explicitly. Anything retired
    // by the destructors below then waits for the next sweep.
    s.retired.clear();
    for (uint32_t index : retired)
    {
        s.slots[index].tween.reset();
        s.freeSlots.push_back(index);
    }
}

// Moves one root on by `delta` seconds: paused tweens are left alone, a lost target kills, the
// delay is used up first, and the remainder goes to GoTo.
void Advance(detail::TweenCore& tween, double delta)
{
    if (!tween.playing)
        return;
    if (tween.TargetLost())
    {
        detail::KillTween(tween, false);
        return;
    }
    if (tween.delayElapsed < tween.delay)
    {
        tween.delayElapsed += delta;
        if (tween.delayElapsed + detail::kTimeEpsilon < tween.delay)
            return;
        // Time beyond the delay is passed on to the tween. With a delay of 0.5, 0.48 elapsed and a
        // delta of 0.05, the elapsed time becomes 0.53 and the tween moves by 0.03.
        delta = std::max(0.0, tween.delayElapsed - tween.delay);
        tween.delayElapsed = tween.delay;
    }
    // Callbacks run from here may kill this tween or destroy its target, so both are checked again
    // afterwards. The object itself can still be read, since only the sweep frees it.
    tween.GoTo(tween.position + delta);
    if (!tween.killed && (tween.TargetLost() || (tween.complete && tween.autoKill)))
        detail::KillTween(tween, false);
}

// Tests each tween just before its visit, because an earlier visit may have killed it or put it
// into a sequence.
template <typename Visit> void ForEachLiveRoot(Visit&& visit)
{
    // A copy: completing a tween may create others.
    const std::vector<detail::TweenCore*> roots = State().roots;
    for (detail::TweenCore* tween : roots)
        if (!tween->killed && !tween->parent)
            visit(*tween);
}

} // namespace

namespace detail
{

// Takes ownership and prefers the most recently freed slot over growing the table. The reused slot
// got its new generation when its last tween was killed, so handles to that tween do not match the
// new one.
TweenId RegisterTween(std::unique_ptr<TweenCore> tween, bool root)
{
    TweensState& s = State();
    uint32_t index = 0;
    if (!s.freeSlots.empty())
    {
        index = s.freeSlots.back();
        s.freeSlots.pop_back();
    }
    else
    {
        index = static_cast<uint32_t>(s.slots.size());
        s.slots.emplace_back();
    }
    Slot& slot = s.slots[index];
    slot.tween = std::move(tween);
    slot.tween->id = {index, slot.generation};
    if (root)
        s.roots.push_back(slot.tween.get());
    return slot.tween->id;
}

// Gives null for a killed tween even before the sweep frees it. If slot 3 had generation 1, the
// kill makes it 2, and the handle {3, 1} no longer matches.
TweenCore* ResolveTween(TweenId id)
{
    const TweensState& s = State();
    if (id.IsNull() || id.index >= s.slots.size())
        return nullptr;
    const Slot& slot = s.slots[id.index];
    return slot.generation == id.generation ? slot.tween.get() : nullptr;
}

void KillTween(TweenCore& tween, bool complete)
{
    if (tween.killed)
        return;
    if (complete)
        tween.CompleteNow();
    // Completing may already have killed the tween. Retiring it twice would put its slot on the
    // free list twice, and two later tweens would then share it.
    if (tween.killed)
        return;
    Retire(tween);
    if (tween.onKill)
    {
        // Runs after Retire, so handles to this tween are already stale inside the callback. The
        // copy keeps the callable alive whatever the callback does to the tween's own onKill.
        const std::function<void()> call = tween.onKill;
        call();
    }
}

// Only asks for a compaction. Sweep and the root loops recognise an adopted tween by its `parent`,
// so that has to be set by the next sweep for it to leave `roots`.
void AdoptIntoSequence(TweenCore&)
{
    State().rootsChanged = true;
}

} // namespace detail

void Tweens::Install()
{
    TweensState& s = State();
    // Without removing the earlier hook, a second Install would step the tweens twice per frame.
    if (s.hookInstalled)
        Runtime::RemoveHook(s.hook);
    s.hook =
        Runtime::AddHook(FramePhase::AfterUpdate, [] { Step(Time::DeltaTime(), Time::UnscaledDeltaTime()); });
    s.hookInstalled = true;
}

// Stops the per-frame step but keeps the tweens; they can still be advanced by calling Step
// directly.
void Tweens::Uninstall()
{
    TweensState& s = State();
    if (s.hookInstalled)
        Runtime::RemoveHook(s.hook);
    s.hookInstalled = false;
}

void Tweens::ResetForTests()
{
    TweensState& s = State();
    ENGINE_ASSERT(!s.stepping, "Tweens::ResetForTests during a tween step");
    // These lists hold pointers and indices into the slots, so they are dropped before the tweens
    // are destroyed. The loop then rebuilds the free list from every slot.
    s.roots.clear();
    s.retired.clear();
    s.freeSlots.clear();
    for (uint32_t index = 0; index < s.slots.size(); ++index)
    {
        Slot& slot = s.slots[index];
        if (slot.tween)
        {
            slot.tween.reset();
            // Makes handles from before the reset stale. Empty slots need no new generation, as
            // theirs changed at the kill.
            slot.generation = slot.generation + 1 == 0 ? 1 : slot.generation + 1;
        }
        s.freeSlots.push_back(index);
    }
    s.rootsChanged = false;
    s.timeScale = 1.0f;
}
ENGINE_REGISTER_TEST_RESET(Engine, Tweens, &Tweens::ResetForTests);

void Tweens::Step(double scaledDelta, double unscaledDelta)
{
    TweensState& s = State();
    ENGINE_ASSERT(!s.stepping, "Tweens::Step is not re-entrant");
    s.stepping = true;
    // The tween time scale multiplies the given delta: 0.02 s at a scale of 0.5 gives 0.01 s.
    // Negative deltas count as 0, so time never runs backwards here.
    const double scaled = std::max(0.0, scaledDelta) * s.timeScale;
    const double unscaled = std::max(0.0, unscaledDelta);
    // Tweens made by callbacks of this step join it with a step of 0 s.
    const size_t existing = s.roots.size();
    // Goes by index and reads the size each time, because callbacks may append roots and
    // reallocate the vector. With 3 roots at the start, one added meanwhile has index 3 and gets 0
    // s.
    for (size_t i = 0; i < s.roots.size(); ++i)
    {
        detail::TweenCore* tween = s.roots[i];
        if (tween->killed || tween->parent)
            continue;
        const double delta = i < existing ? (tween->ignoreTimeScale ? unscaled : scaled) : 0.0;
        Advance(*tween, delta);
    }
    s.stepping = false;
    Sweep();
}

void Tweens::SetTimeScale(float scale)
{
    State().timeScale = std::max(0.0f, scale);
}

float Tweens::TimeScale()
{
    return State().timeScale;
}

// Common end of the makers: clamps a negative duration to 0, stores the target by id rather than
// by pointer, and registers the tween as a root.
Tween Tweens::Make(std::unique_ptr<detail::TweenCore> tween, float duration, const Object* target)
{
    tween->duration = std::max(0.0f, duration);
    if (target)
        tween->target = target->GetId();
    return Tween(detail::RegisterTween(std::move(tween), true));
}

// Only RotateMode::Fast supplies ShortestEulerChange; other modes pass null.
Tween Tweens::ToEulerAngles(std::function<Vector3()> getter, std::function<void(Vector3)> setter,
                            const Vector3& endAngles, float duration, RotateMode mode, const Object* target)
{
    auto tween = std::make_unique<detail::ValueTween<Vector3>>(
        std::move(getter), std::move(setter), endAngles,
        mode == RotateMode::Fast ? &detail::ShortestEulerChange : nullptr);
    return Make(std::move(tween), duration, target);
}

// Converts only at the edges, wrapping getter and setter, so the tween itself works on Euler
// angles.
Tween Tweens::ToRotation(std::function<Quaternion()> getter, std::function<void(Quaternion)> setter,
                         const Vector3& endAngles, float duration, RotateMode mode, const Object* target)
{
    return ToEulerAngles([get = std::move(getter)] { return get().EulerAngles(); },
                         [set = std::move(setter)](Vector3 angles) { set(Quaternion::Euler(angles)); },
                         endAngles, duration, mode, target);
}

// The getters and setters below hold the transform by pointer: the tween checks its target (the transform)
// alive before every call.

Tween Tweens::Move(Transform& transform, const Vector3& position, float duration)
{
    Transform* t = &transform;
    return To<Vector3>([t] { return t->GetPosition(); }, [t](Vector3 v) { t->SetPosition(v); }, position,
                       duration, t);
}

Tween Tweens::LocalMove(Transform& transform, const Vector3& localPosition, float duration)
{
    Transform* t = &transform;
    return To<Vector3>([t] { return t->GetLocalPosition(); }, [t](Vector3 v) { t->SetLocalPosition(v); },
                       localPosition, duration, t);
}

Tween Tweens::Rotate(Transform& transform, const Vector3& eulerAngles, float duration, RotateMode mode)
{
    Transform* t = &transform;
    return ToEulerAngles([t] { return t->GetEulerAngles(); }, [t](Vector3 v) { t->SetEulerAngles(v); },
                         eulerAngles, duration, mode, t);
}

Tween Tweens::LocalRotate(Transform& transform, const Vector3& localEulerAngles, float duration,
                          RotateMode mode)
{
    Transform* t = &transform;
    return ToEulerAngles([t] { return t->GetLocalEulerAngles(); },
                         [t](Vector3 v) { t->SetLocalEulerAngles(v); }, localEulerAngles, duration, mode, t);
}

Tween Tweens::Scale(Transform& transform, const Vector3& localScale, float duration)
{
    Transform* t = &transform;
    return To<Vector3>([t] { return t->GetLocalScale(); }, [t](Vector3 v) { t->SetLocalScale(v); },
                       localScale, duration, t);
}

Tween Tweens::Scale(Transform& transform, float uniformScale, float duration)
{
    return Scale(transform, Vector3(uniformScale, uniformScale, uniformScale), duration);
}

Tween Tweens::ScaleX(Transform& transform, float localScaleX, float duration)
{
    Transform* t = &transform;
    return To<float>([t] { return t->GetLocalScale().x; },
                     [t](float x)
                     {
                         // Reads the scale afresh on each call, so changes made to y and z during
                         // the tween are kept: (1, 2, 3) with x = 5 becomes (5, 2, 3).
                         Vector3 scale = t->GetLocalScale();
                         scale.x = x;
                         t->SetLocalScale(scale);
                     },
                     localScaleX, duration, t);
}

Sequence Tweens::NewSequence()
{
    return Sequence(Make(std::make_unique<detail::SequenceCore>(), 0.0f, nullptr).Id());
}

// The whole wait is the tween's delay. Its duration is 0, so it completes, and calls back through
// onComplete, once the delay is over.
Tween Tweens::DelayedCall(float delay, std::function<void()> callback, bool ignoreTimeScale)
{
    auto call = std::make_unique<detail::CallbackCore>();
    call->delay = std::max(0.0f, delay);
    call->onComplete = std::move(callback);
    call->ignoreTimeScale = ignoreTimeScale;
    return Make(std::move(call), 0.0f, nullptr);
}

// Tweens inside sequences are passed over even if they have this target, since only roots are
// visited.
int Tweens::Kill(const Object& target, bool complete)
{
    const ObjectId id = target.GetId();
    int killed = 0;
    ForEachLiveRoot(
        [&](detail::TweenCore& tween)
        {
            if (tween.target == id && !tween.killed)
            {
                detail::KillTween(tween, complete);
                ++killed;
            }
        });
    return killed;
}

// Tweens created by callbacks during the call are not in the copied list, so they survive it and
// are not counted.
int Tweens::KillAll(bool complete)
{
    int killed = 0;
    ForEachLiveRoot(
        [&](detail::TweenCore& tween)
        {
            if (!tween.killed)
            {
                detail::KillTween(tween, complete);
                ++killed;
            }
        });
    return killed;
}

// Paused and still delayed tweens count too, as `playing` is not looked at.
bool Tweens::IsTweening(const Object& target)
{
    const ObjectId id = target.GetId();
    for (const detail::TweenCore* tween : State().roots)
        if (!tween->killed && !tween->parent && tween->target == id)
            return true;
    return false;
}

// Counts instead of taking the list's size, because killed and adopted entries stay in it until
// the sweep.
int Tweens::ActiveCount()
{
    int count = 0;
    for (const detail::TweenCore* tween : State().roots)
        if (!tween->killed && !tween->parent)
            ++count;
    return count;
}

} // namespace engine
