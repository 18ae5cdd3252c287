#pragma once

#include "engine/math/AnimationCurve.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TweenCore.h"

#include <functional>
#include <string_view>

namespace engine
{

class Object;

// A weak handle to a tween or sequence (made by Tweens). Cheap to copy. It goes stale when the tween is
// killed, which happens by default once it completes: every call on a stale or empty handle does nothing and
// every query answers as for a finished tween, so storing a handle and killing it later is always safe.
//
// A tween placed in a sequence is driven by it: control calls on it (Kill, Pause, Play, Restart, Complete)
// log an error and do nothing; it dies with its sequence.
class TweenHandle
{
public:
    TweenHandle() = default;
    explicit TweenHandle(TweenId id) : m_Id(id) {}

    TweenId Id() const { return m_Id; }
    // Not killed yet.
    bool IsActive() const;
    explicit operator bool() const { return IsActive(); }
    // Active and not paused (waiting out its delay counts as playing).
    bool IsPlaying() const;
    // Every loop played (a completed tween stays readable only with SetAutoKill(false)).
    bool IsComplete() const;
    bool IsInSequence() const;
    // Seconds of one loop; with includeLoops, of every loop (infinity when endless). 0 for a stale handle.
    double Duration(bool includeLoops = false) const;
    // Seconds played since the delay ended, across loops.
    double Elapsed() const;
    int CompletedLoops() const;

    // Kills the tween at once: it stops where it is, or first jumps to its end and raises its completion
    // callbacks when `complete` (an endless tween to the end of its current loop). OnKill runs either way.
    // Safe on stale handles; a sequence kills the tweens it holds.
    void Kill(bool complete = false);
    // Jumps to the end inside this call, raising what is crossed; then kills it unless SetAutoKill(false).
    void Complete();
    void Pause();
    void Play();
    void TogglePause();
    // Back to the start (values and delay), playing. Needs a live tween: SetAutoKill(false) to restart one
    // that has completed.
    void Restart();

protected:
    detail::TweenCore* Core() const;
    // The tween when it may be controlled directly; logs and answers nullptr for a tween inside a sequence.
    detail::TweenCore* Controllable(std::string_view operation) const;
    // The tween when its timing may still change (not started, not in a sequence); logs otherwise.
    detail::TweenCore* Unstarted(std::string_view operation) const;

    TweenId m_Id;
};

// The settings every tween and sequence takes, chainable: tween.SetEase(Ease::OutExpo).SetDelay(0.5f).
template <typename Self> class TweenSettings : public TweenHandle
{
public:
    using TweenHandle::TweenHandle;

    Self& SetEase(Ease ease);
    // A custom easing: the curve read from its time 0 to its last key's time over the tween's progress.
    Self& SetEase(AnimationCurve curve);
    // Seconds to wait before the first loop (game seconds, or real ones when the time scale is ignored).
    // Inside a sequence the delay shifts the tween from its place. Only before the tween starts.
    Self& SetDelay(float seconds);
    // loops: how many times to play, -1 for endless (not allowed inside a sequence). Only before it starts.
    Self& SetLoops(int loops, LoopType type = LoopType::Restart);
    // The end value given to the maker is an offset from the start value.
    Self& SetRelative(bool relative = true);
    // Steps with the unscaled frame time, ignoring the runtime's time scale and Tweens::SetTimeScale.
    Self& SetIgnoreTimeScale(bool ignore = true);
    // Whether the tween is killed once complete (default true).
    Self& SetAutoKill(bool autoKill);
    // The object whose destruction stops the tween silently and that Tweens::Kill(target) finds; may be null.
    Self& SetTarget(const Object* target);
    // Plays from the end value given to the maker to the value the target has now; the start is applied at
    // once, inside this call.
    Self& From();
    // Takes the start value now (when the sequence is built) instead of when the tween starts.
    Self& CaptureStartNow();

    // Callbacks, all on the main thread during the tween step (or inside Complete/Kill): OnStart once, when
    // the delay has passed and the start values are taken; OnUpdate after every render; OnStepComplete at the
    // end of each loop; OnComplete after the last loop; OnKill when killed for any reason. Each replaces the
    // previous one. A callback may kill or create tweens, its own included.
    Self& OnStart(std::function<void()> callback);
    Self& OnUpdate(std::function<void()> callback);
    Self& OnStepComplete(std::function<void()> callback);
    Self& OnComplete(std::function<void()> callback);
    Self& OnKill(std::function<void()> callback);

private:
    Self& Me() { return static_cast<Self&>(*this); }
    Self& SetFlag(bool detail::TweenCore::*flag, bool value);
    Self& SetCallback(std::function<void()> detail::TweenCore::*slot, std::function<void()> callback);
    // Runs a start-value operation of the tween when it has not started; logs otherwise.
    Self& SetStartValue(std::string_view operation, void (detail::TweenCore::*set)());
};

class Tween final : public TweenSettings<Tween>
{
public:
    using TweenSettings::TweenSettings;
};

// A timeline of tweens and callbacks, itself a tween (delay, loops, an easing of its whole time, callbacks).
// Tweens join it before it starts (at its first tween step); each must be a root tween that has not
// started. Times are seconds from the sequence's start. Callbacks at a place run when the sequence reaches
// it, so one at 0 runs at the first tween step, never inside the call that builds the sequence.
class Sequence final : public TweenSettings<Sequence>
{
public:
    using TweenSettings::TweenSettings;
    operator Tween() const { return Tween(m_Id); }

    // At the current end of the sequence.
    Sequence& Append(const Tween& tween);
    // At the start; everything already in moves later by the tween's delay and length.
    Sequence& Prepend(const Tween& tween);
    // At `seconds` from the start, which may lie past the current end (the sequence grows to hold it).
    Sequence& Insert(float seconds, const Tween& tween);
    // At the place of the last tween, interval or callback added (0 for an empty sequence).
    Sequence& Join(const Tween& tween);
    Sequence& AppendInterval(float seconds);
    Sequence& PrependInterval(float seconds);
    Sequence& AppendCallback(std::function<void()> callback);
    Sequence& PrependCallback(std::function<void()> callback);
    Sequence& InsertCallback(float seconds, std::function<void()> callback);

private:
    // The sequence and the child when the child may be added; logs the reason otherwise.
    bool CanAdd(std::string_view operation, detail::TweenCore*& sequence, detail::TweenCore*& child,
                const Tween& tween) const;
};

extern template class TweenSettings<Tween>;
extern template class TweenSettings<Sequence>;

} // namespace engine
