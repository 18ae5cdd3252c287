#pragma once

// The tween objects behind the handles of Tween.h. Game code uses Tween.h and Tweens.h; this header is for
// the tween module itself (and the value-tween template that Tweens::To instantiates).
//
// Time model: a tween waits `delay` seconds, then plays `loops` loops of `duration` seconds each. Its
// position is the time played since the delay ended, across loops. GoTo(position) renders the value at that
// position and raises the callbacks of everything crossed on the way (start, each loop's end, completion). A
// sequence is a tween whose "value" is the time position of its children: rendering it moves each child to
// the sequence's (eased) time minus the child's place in it.

#include "engine/core/ObjectTable.h"
#include "engine/math/AnimationCurve.h"
#include "engine/math/MathFunctions.h"
#include "engine/math/Vector3.h"
#include "engine/tween/Ease.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine
{

// What a tween does between loops: start over (Restart), play back and forth (Yoyo), or start over from where
// the previous loop ended (Incremental: each loop adds the change once more; sequences treat it as Restart).
enum class LoopType
{
    Restart,
    Yoyo,
    Incremental,
};

// Rotation tweens of Euler angles: Fast turns each angle the shorter way round to the target (a turn of at
// most 180° per axis); FastBeyond360 goes from the current angles to the given ones as numbers, so a target
// of 1890° turns five times and more.
enum class RotateMode
{
    Fast,
    FastBeyond360,
};

// A tween's slot in the tween table plus the slot's generation when it took it; a killed tween's id never
// resolves again, not even to a tween that reuses the slot.
struct TweenId
{
    uint32_t index = 0;
    uint32_t generation = 0; // 0 never names a tween

    bool IsNull() const { return generation == 0; }
    friend bool operator==(TweenId a, TweenId b) = default;
};

namespace detail
{

// Positions within this many seconds of an end count as the end (sums of frame times drift by round-off).
inline constexpr double kTimeEpsilon = 1e-7;

class SequenceCore;

class TweenCore
{
public:
    virtual ~TweenCore() = default;

    // Settings: written through the handles, read while playing.
    double duration = 0; // seconds per loop
    double delay = 0;    // seconds before the first loop; inside a sequence, an offset from its place
    int loops = 1;       // -1 = endless
    LoopType loopType = LoopType::Restart;
    Ease ease = kDefaultEase;
    std::shared_ptr<const AnimationCurve> curve; // replaces `ease` when set
    bool relative = false;                       // the end value is an offset from the start value
    bool ignoreTimeScale = false;                // steps with the unscaled frame time
    bool autoKill = true;                        // killed once complete
    ObjectId target; // null: no target; otherwise the tween stops once it is destroyed
    std::function<void()> onStart, onUpdate, onStepComplete, onComplete, onKill;

    // State: identity, place in a sequence, progress.
    TweenId id;
    SequenceCore* parent = nullptr; // the sequence that owns and drives this tween, or none
    double sequenceStart = 0;       // place in the parent sequence, seconds
    bool playing = true;
    bool started = false;  // start values taken, OnStart raised
    bool complete = false; // every loop played
    bool killed = false;   // the handle is stale; the object lives on until the table sweeps it
    double delayElapsed = 0;
    double position = 0;
    int completedLoops = 0;

    // -1 for endless; a zero-duration tween plays one loop whatever it was told.
    int EffectiveLoops() const { return duration <= 0 ? 1 : loops; }
    bool IsEndless() const { return EffectiveLoops() < 0; }
    // Every loop, without the delay; infinity for endless tweens.
    double FullDuration() const;
    // Delay plus every loop (a child's span inside its sequence).
    double SpanInSequence() const { return delay + FullDuration(); }
    float EasedFraction(double fraction) const;
    bool TargetLost() const { return !target.IsNull() && ObjectTable::Resolve(target) == nullptr; }

    // Moves to `position` seconds after the delay (clamped to the end) and raises what is crossed. Going
    // back (a child of a yoyo sequence) renders the value and raises only OnUpdate. A tween whose target is
    // gone is marked complete and renders nothing.
    void GoTo(double newPosition);
    // A child's move to `local` seconds from its place in the sequence (its delay comes first).
    void GoToInSequence(double local);
    // Jumps to the end (an endless tween to the end of its current loop) and raises what is crossed.
    void CompleteNow();
    // Back to position 0 (its delay to wait again), showing the start value when it has started.
    void Rewind();

    // Reads the target's value as the start value now, instead of when the tween starts.
    virtual void CaptureStartNow() {}
    // Swaps ends: plays from the given end value to the value the target has now; applies the start at once.
    virtual void MakeFrom() {}
    virtual bool IsSequence() const { return false; }

protected:
    // Takes the start values (once, before the first render).
    virtual void Startup() {}
    // Shows the value at `local` seconds into loop `loopIndex` (local in [0, duration]).
    virtual void Render(int loopIndex, double local) = 0;
    // Shows the start value (Rewind).
    virtual void RenderStart() = 0;
    // Between two loops of a restarting tween.
    virtual void BeginLoop() {}

    static void Raise(const std::function<void()>& callback)
    {
        if (callback)
        {
            // A copy: the callback may replace itself on this tween.
            const std::function<void()> call = callback;
            call();
        }
    }

private:
    // False when nothing may be rendered: killed, or the target is gone (then marked complete). Otherwise
    // takes the start values and raises OnStart the first time.
    bool PrepareToRender();
    // Marks the tween complete and raises OnStepComplete and OnComplete.
    void Finish();
    std::pair<int, double> SplitPosition(double at, bool atEnd) const;
};

// A zero-duration child of a sequence that calls a function when the sequence reaches its place (through its
// OnComplete), and a root delayed call (its delay counts the wait).
class CallbackCore final : public TweenCore
{
protected:
    void Render(int, double) override {}
    void RenderStart() override {}
};

class SequenceCore final : public TweenCore
{
public:
    SequenceCore() { ease = Ease::Linear; }

    // Places an unstarted tween at `at` seconds (which may lie past the current end). The sequence drives it
    // from now on; the handle checks that it may be added.
    void Insert(double at, TweenCore& child);
    void Prepend(TweenCore& child);
    void AppendInterval(double seconds);
    void PrependInterval(double seconds);
    double LastInsertPosition() const { return m_LastInsert; }
    const std::vector<TweenCore*>& Children() const { return m_Children; }
    bool IsSequence() const override { return true; }

protected:
    void Startup() override;
    void Render(int loopIndex, double local) override;
    void RenderStart() override;
    void BeginLoop() override;

private:
    void ShiftChildren(double seconds);
    void MoveChildren(double from, double to);

    std::vector<TweenCore*> m_Children; // owned by the tween table; sorted by place when the sequence starts
    double m_LastInsert = 0;            // where Join places the next child
    double m_Time = 0;                  // the children's time as last rendered (eased)
};

// Arithmetic of the value types a tween can drive.
template <typename T> struct TweenValue
{
    static T Change(const T& from, const T& to) { return to - from; }
    static T Add(const T& a, const T& b) { return a + b; }
    static T Times(const T& change, int count) { return change * static_cast<float>(count); }
    static T Interpolate(const T& start, const T& change, float fraction)
    {
        return start + change * fraction;
    }
};

template <> struct TweenValue<int>
{
    static int Change(int from, int to) { return to - from; }
    static int Add(int a, int b) { return a + b; }
    static int Times(int change, int count) { return change * count; }
    // Rounded half to even, as every rounding of the runtime.
    static int Interpolate(int start, int change, float fraction)
    {
        return RoundToInt(static_cast<float>(start) + static_cast<float>(change) * fraction);
    }
};

// A tween of one value reached through a getter and a setter (either may touch the target, which is checked
// alive before each call).
template <typename T> class ValueTween final : public TweenCore
{
public:
    using Getter = std::function<T()>;
    using Setter = std::function<void(T)>;
    // How the change from start to end is computed (angles the short way round); Change() when empty.
    using ChangeRule = T (*)(const T& from, const T& to);

    ValueTween(Getter getter, Setter setter, const T& endValue, ChangeRule changeRule = nullptr)
        : m_Getter(std::move(getter)), m_Setter(std::move(setter)), m_End(endValue), m_ChangeRule(changeRule)
    {
    }

    void CaptureStartNow() override
    {
        if (TargetLost())
            return;
        m_Start = m_Getter();
        m_HasStart = true;
    }

    void MakeFrom() override
    {
        if (TargetLost())
            return;
        const T current = m_Getter();
        m_Start = relative ? TweenValue<T>::Add(current, m_End) : m_End;
        m_End = current;
        relative = false;
        m_HasStart = true;
        m_Setter(m_Start);
    }

protected:
    void Startup() override
    {
        if (!m_HasStart)
            m_Start = m_Getter();
        m_HasStart = true;
        const T end = relative ? TweenValue<T>::Add(m_Start, m_End) : m_End;
        m_Change = m_ChangeRule ? m_ChangeRule(m_Start, end) : TweenValue<T>::Change(m_Start, end);
    }

    void Render(int loopIndex, double local) override
    {
        const bool backward = loopType == LoopType::Yoyo && (loopIndex % 2) != 0;
        const double played = backward ? duration - local : local;
        const float fraction = duration > 0 ? EasedFraction(played / duration) : 1.0f;
        const T base = loopType == LoopType::Incremental
                           ? TweenValue<T>::Add(m_Start, TweenValue<T>::Times(m_Change, loopIndex))
                           : m_Start;
        m_Setter(TweenValue<T>::Interpolate(base, m_Change, fraction));
    }

    void RenderStart() override { m_Setter(m_Start); }

private:
    Getter m_Getter;
    Setter m_Setter;
    T m_Start{};
    T m_End{};    // the given end value (an offset when relative)
    T m_Change{}; // end - start, set at start-up
    bool m_HasStart = false;
    ChangeRule m_ChangeRule = nullptr;
};

// Per-axis shortest turn (RotateMode::Fast).
Vector3 ShortestEulerChange(const Vector3& from, const Vector3& to);

// The tween table (Tweens.cpp). Register takes ownership; a root tween is stepped each frame, a non-root one
// only through its sequence.
TweenId RegisterTween(std::unique_ptr<TweenCore> tween, bool root);
TweenCore* ResolveTween(TweenId id);
// Kills a tween (completing it first when asked) and every tween its sequence owns; raises OnKill.
void KillTween(TweenCore& tween, bool complete);
// Forgets a root tween that a sequence has taken over.
void AdoptIntoSequence(TweenCore& tween);

} // namespace detail

} // namespace engine
