/*
 * Turns handle calls into changes on the tween cores held by the tween table. A handle stores just
 * an id, so each call resolves it afresh and quietly does nothing once the tween is gone. Controls
 * pass a gate that refuses tweens driven by a sequence, and timing changes pass a stricter one
 * that also refuses tweens under way. Building a sequence checks both sides, detaches the child
 * from the root tweens, then lets the sequence core place it.
 */
#include "engine/tween/Tween.h"

#include "engine/base/Assert.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"

#include <algorithm>
#include <memory>

namespace engine
{

detail::TweenCore* TweenHandle::Core() const
{
    return detail::ResolveTween(m_Id);
}

detail::TweenCore* TweenHandle::Controllable(std::string_view operation) const
{
    detail::TweenCore* core = Core();
    if (core && core->parent)
    {
        Log::Error("Tween.{}: a tween inside a sequence is driven by its sequence; nothing done", operation);
        return nullptr;
    }
    return core;
}

detail::TweenCore* TweenHandle::Unstarted(std::string_view operation) const
{
    detail::TweenCore* core = Core();
    if (!core)
        return nullptr;
    // The delayElapsed test covers the wait before the start, when started is still false but the
    // delay is already being counted.
    if (core->parent || core->started || core->delayElapsed > 0)
    {
        Log::Error("Tween.{}: only before the tween starts and joins a sequence; ignored", operation);
        return nullptr;
    }
    return core;
}

bool TweenHandle::IsActive() const
{
    return Core() != nullptr;
}

bool TweenHandle::IsPlaying() const
{
    const detail::TweenCore* core = Core();
    return core && core->playing && !core->complete;
}

bool TweenHandle::IsComplete() const
{
    const detail::TweenCore* core = Core();
    return core && core->complete;
}

bool TweenHandle::IsInSequence() const
{
    const detail::TweenCore* core = Core();
    return core && core->parent;
}

double TweenHandle::Duration(bool includeLoops) const
{
    const detail::TweenCore* core = Core();
    if (!core)
        return 0;
    return includeLoops ? core->FullDuration() : core->duration;
}

double TweenHandle::Elapsed() const
{
    const detail::TweenCore* core = Core();
    return core ? core->position : 0;
}

int TweenHandle::CompletedLoops() const
{
    const detail::TweenCore* core = Core();
    return core ? core->completedLoops : 0;
}

void TweenHandle::Kill(bool complete)
{
    if (detail::TweenCore* core = Controllable("Kill"))
        detail::KillTween(*core, complete);
}

void TweenHandle::Complete()
{
    detail::TweenCore* core = Controllable("Complete");
    if (!core)
        return;
    // Jumping to the end runs callbacks, and one of them may kill this tween. A killed core stays
    // in memory until the table sweeps it, so its flag can still be read, and testing it avoids a
    // second kill.
    core->CompleteNow();
    if (!core->killed && core->autoKill)
        detail::KillTween(*core, false);
}

void TweenHandle::Pause()
{
    if (detail::TweenCore* core = Controllable("Pause"))
        core->playing = false;
}

void TweenHandle::Play()
{
    if (detail::TweenCore* core = Controllable("Play"))
        core->playing = true;
}

void TweenHandle::TogglePause()
{
    if (detail::TweenCore* core = Controllable("TogglePause"))
        core->playing = !core->playing;
}

void TweenHandle::Restart()
{
    if (detail::TweenCore* core = Controllable("Restart"))
    {
        // Rewind leaves the started flag set, so a restarted tween keeps its captured start values
        // and does not raise OnStart again.
        core->Rewind();
        core->playing = true;
    }
}

template <typename Self> Self& TweenSettings<Self>::SetEase(Ease ease)
{
    if (detail::TweenCore* core = Core())
    {
        core->ease = ease;
        // EasedFraction prefers a curve to the enum, so a curve left in place would hide the new
        // ease.
        core->curve.reset();
    }
    return Me();
}

template <typename Self> Self& TweenSettings<Self>::SetEase(AnimationCurve curve)
{
    if (detail::TweenCore* core = Core())
        core->curve = std::make_shared<const AnimationCurve>(std::move(curve));
    return Me();
}

template <typename Self> Self& TweenSettings<Self>::SetDelay(float seconds)
{
    if (detail::TweenCore* core = Unstarted("SetDelay"))
        core->delay = std::max(0.0f, seconds);
    return Me();
}

template <typename Self> Self& TweenSettings<Self>::SetLoops(int loops, LoopType type)
{
    if (detail::TweenCore* core = Unstarted("SetLoops"))
    {
        // -5 becomes -1, 0 becomes 1 and 4 stays 4. A count of 0 would make SplitPosition answer
        // loop -1.
        core->loops = loops < 0 ? -1 : std::max(loops, 1);
        core->loopType = type;
    }
    return Me();
}

template <typename Self> Self& TweenSettings<Self>::SetRelative(bool relative)
{
    // Set this before From, because MakeFrom folds the offset into the start value and clears the
    // flag. With a current value of 10 and a given value of 5, a relative From starts at 15 and
    // plays to 10.
    return SetFlag(&detail::TweenCore::relative, relative);
}

template <typename Self> Self& TweenSettings<Self>::SetIgnoreTimeScale(bool ignore)
{
    return SetFlag(&detail::TweenCore::ignoreTimeScale, ignore);
}

template <typename Self> Self& TweenSettings<Self>::SetAutoKill(bool autoKill)
{
    return SetFlag(&detail::TweenCore::autoKill, autoKill);
}

template <typename Self> Self& TweenSettings<Self>::SetTarget(const Object* target)
{
    // The null id means no target to TargetLost, not a destroyed one.
    if (detail::TweenCore* core = Core())
        core->target = target ? target->GetId() : ObjectId{};
    return Me();
}

template <typename Self> Self& TweenSettings<Self>::From()
{
    return SetStartValue("From", &detail::TweenCore::MakeFrom);
}

template <typename Self> Self& TweenSettings<Self>::CaptureStartNow()
{
    return SetStartValue("CaptureStartNow", &detail::TweenCore::CaptureStartNow);
}

template <typename Self> Self& TweenSettings<Self>::OnStart(std::function<void()> callback)
{
    return SetCallback(&detail::TweenCore::onStart, std::move(callback));
}

template <typename Self> Self& TweenSettings<Self>::OnUpdate(std::function<void()> callback)
{
    return SetCallback(&detail::TweenCore::onUpdate, std::move(callback));
}

template <typename Self> Self& TweenSettings<Self>::OnStepComplete(std::function<void()> callback)
{
    return SetCallback(&detail::TweenCore::onStepComplete, std::move(callback));
}

template <typename Self> Self& TweenSettings<Self>::OnComplete(std::function<void()> callback)
{
    return SetCallback(&detail::TweenCore::onComplete, std::move(callback));
}

template <typename Self> Self& TweenSettings<Self>::OnKill(std::function<void()> callback)
{
    return SetCallback(&detail::TweenCore::onKill, std::move(callback));
}

template <typename Self>
Self& TweenSettings<Self>::SetCallback(std::function<void()> detail::TweenCore::*slot,
                                       std::function<void()> callback)
{
    if (detail::TweenCore* core = Core())
        core->*slot = std::move(callback);
    return Me();
}

template <typename Self>
Self& TweenSettings<Self>::SetStartValue(std::string_view operation, void (detail::TweenCore::*set)())
{
    // Neither the parent nor the delay matters here, so a tween already placed in a sequence can
    // still take its start value. Once started, the change has been computed from the old start
    // and would not match a new one.
    detail::TweenCore* core = Core();
    if (core && core->started)
        Log::Error("Tween.{}: the tween has already started; ignored", operation);
    else if (core)
        (core->*set)();
    return Me();
}

template <typename Self> Self& TweenSettings<Self>::SetFlag(bool detail::TweenCore::*flag, bool value)
{
    if (detail::TweenCore* core = Core())
        core->*flag = value;
    return Me();
}

// The template bodies live outside the header, which declares these instantiations extern; another
// Self type needs its own line here or its calls will not link.
template class TweenSettings<Tween>;
template class TweenSettings<Sequence>;

namespace
{

// The cast is unchecked, and a Sequence handle can be built from any TweenId, so the assertion
// guards it.
detail::SequenceCore* AsSequence(detail::TweenCore* core)
{
    ENGINE_ASSERT(core->IsSequence(), "a Sequence handle names a tween that is not a sequence");
    return static_cast<detail::SequenceCore*>(core);
}

} // namespace

// On success the child has left the root tweens, so the caller must place it at once: until Insert
// or Prepend sets its parent, nothing drives it. On false nothing was detached and the out
// pointers must not be used.
bool Sequence::CanAdd(std::string_view operation, detail::TweenCore*& sequence, detail::TweenCore*& child,
                      const Tween& tween) const
{
    sequence = Core();
    if (!sequence)
        return false;
    if (sequence->started || sequence->parent)
    {
        Log::Error("Sequence.{}: the sequence has started or sits in another sequence; nothing added",
                   operation);
        return false;
    }
    child = detail::ResolveTween(tween.Id());
    if (!child)
    {
        Log::Error("Sequence.{}: the tween has been killed; nothing added", operation);
        return false;
    }
    // The identity test keeps a sequence from becoming its own child, which would make
    // MoveChildren recurse.
    if (child == sequence || child->parent || child->started || child->delayElapsed > 0)
    {
        Log::Error("Sequence.{}: the tween has started or belongs to a sequence already; nothing added",
                   operation);
        return false;
    }
    if (child->IsEndless())
    {
        Log::Error("Sequence.{}: endless loops are not allowed inside a sequence; the tween plays once",
                   operation);
        // An endless child has an infinite span, which would make the sequence's duration infinite
        // and leave no end to append at.
        child->loops = 1;
    }
    detail::AdoptIntoSequence(*child);
    return true;
}

Sequence& Sequence::Append(const Tween& tween)
{
    detail::TweenCore* sequence = nullptr;
    detail::TweenCore* child = nullptr;
    // Insert grows the duration by the child's delay and loops. In a 2 second sequence, a tween
    // with a 0.5 second delay and two loops of 1 second is placed at 2 and moves the end to 4.5.
    if (CanAdd("Append", sequence, child, tween))
        AsSequence(sequence)->Insert(sequence->duration, *child);
    return *this;
}

Sequence& Sequence::Prepend(const Tween& tween)
{
    detail::TweenCore* sequence = nullptr;
    detail::TweenCore* child = nullptr;
    if (CanAdd("Prepend", sequence, child, tween))
        AsSequence(sequence)->Prepend(*child);
    return *this;
}

Sequence& Sequence::Insert(float seconds, const Tween& tween)
{
    detail::TweenCore* sequence = nullptr;
    detail::TweenCore* child = nullptr;
    if (CanAdd("Insert", sequence, child, tween))
        AsSequence(sequence)->Insert(std::max(0.0f, seconds), *child);
    return *this;
}

Sequence& Sequence::Join(const Tween& tween)
{
    detail::TweenCore* sequence = nullptr;
    detail::TweenCore* child = nullptr;
    if (CanAdd("Join", sequence, child, tween))
    {
        detail::SequenceCore* core = AsSequence(sequence);
        // After an Append at 2 seconds the joined tween also sits at 2, and so does the next one
        // joined.
        core->Insert(core->LastInsertPosition(), *child);
    }
    return *this;
}

Sequence& Sequence::AppendInterval(float seconds)
{
    if (detail::TweenCore* sequence = Unstarted("AppendInterval"))
        AsSequence(sequence)->AppendInterval(std::max(0.0f, seconds));
    return *this;
}

Sequence& Sequence::PrependInterval(float seconds)
{
    if (detail::TweenCore* sequence = Unstarted("PrependInterval"))
        AsSequence(sequence)->PrependInterval(std::max(0.0f, seconds));
    return *this;
}

namespace
{

// The function goes into onComplete because a core of zero duration reaches its end on its first
// GoTo. It is registered as non-root, so only its sequence drives it and AdoptIntoSequence is not
// needed.
detail::TweenCore& NewCallback(std::function<void()> callback)
{
    auto core = std::make_unique<detail::CallbackCore>();
    core->onComplete = std::move(callback);
    return *detail::ResolveTween(detail::RegisterTween(std::move(core), false));
}

} // namespace

Sequence& Sequence::AppendCallback(std::function<void()> callback)
{
    // The sequence is checked before the callback tween is created; otherwise a refused call would
    // leave a registered tween that nothing drives.
    if (detail::TweenCore* sequence = Unstarted("AppendCallback"))
        AsSequence(sequence)->Insert(sequence->duration, NewCallback(std::move(callback)));
    return *this;
}

Sequence& Sequence::PrependCallback(std::function<void()> callback)
{
    // A callback has no span, so the other children keep their places and it goes in front of
    // them.
    if (detail::TweenCore* sequence = Unstarted("PrependCallback"))
        AsSequence(sequence)->Prepend(NewCallback(std::move(callback)));
    return *this;
}

Sequence& Sequence::InsertCallback(float seconds, std::function<void()> callback)
{
    if (detail::TweenCore* sequence = Unstarted("InsertCallback"))
        AsSequence(sequence)->Insert(std::max(0.0f, seconds), NewCallback(std::move(callback)));
    return *this;
}

} // namespace engine
