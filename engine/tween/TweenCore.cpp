/*
 * Moves tweens along their timelines and raises the callbacks they cross. GoTo is the centre: it
 * takes the start values on first use, splits a position into loop and local time, renders, and
 * finishes the tween at its end. A sequence renders by easing its own time and moving its
 * children, which come back through GoTo. Callbacks and setters may kill the tween, so the killed
 * flag is tested again after they run.
 */
#include "engine/tween/TweenCore.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine::detail
{

double TweenCore::FullDuration() const
{
    if (IsEndless())
        return std::numeric_limits<double>::infinity();
    return duration * EffectiveLoops();
}

float TweenCore::EasedFraction(double fraction) const
{
    const float t = static_cast<float>(fraction);
    if (!curve)
        return EvaluateEase(ease, t);
    // The curve is read over [0, time of its last key], so curves authored over [0, 1] or over seconds both
    // span the whole tween.
    const auto& keys = curve->Keys();
    const float span = keys.empty() ? 1.0f : keys.back().time;
    return curve->Evaluate(Clamp01(t) * span);
}

std::pair<int, double> TweenCore::SplitPosition(double at, bool atEnd) const
{
    // The exact end belongs to the last loop, not to one after it: three loops of 2 seconds at 6
    // give loop 2, local 2.
    if (atEnd)
        return {EffectiveLoops() - 1, duration};
    if (duration <= 0)
        return {0, 0.0};
    // The epsilon lets a position a hair short of a boundary count as the next loop; the clamp
    // below then turns its slightly negative local time into 0.
    int loop = static_cast<int>(std::floor((at + kTimeEpsilon) / duration));
    if (!IsEndless())
        loop = std::min(loop, EffectiveLoops() - 1);
    const double local = std::clamp(at - loop * duration, 0.0, duration);
    return {loop, local};
}

void TweenCore::GoTo(double newPosition)
{
    if (!PrepareToRender())
        return;
    newPosition = std::max(newPosition, 0.0);
    const double full = FullDuration();
    const bool reachesEnd = newPosition + kTimeEpsilon >= full; // never for endless tweens (full = infinity)
    if (reachesEnd)
        newPosition = full;

    if (newPosition < position)
    {
        complete = false;
        const auto [loop, local] = SplitPosition(newPosition, false);
        completedLoops = loop;
        position = newPosition;
        Render(loop, local);
        if (!killed)
            Raise(onUpdate);
        return;
    }
    if (complete)
        return;

    const auto [loop, local] = SplitPosition(newPosition, reachesEnd);
    // Each loop end crossed is shown and reported. With three loops of 1 second, going from 0.5 to
    // 2.5 renders loops 0 and 1 at their ends, raises OnStepComplete twice, then renders loop 2 at
    // 0.5. The last loop's end is left to Finish.
    while (completedLoops < loop)
    {
        Render(completedLoops, duration);
        ++completedLoops;
        if (killed)
            return;
        Raise(onStepComplete);
        if (killed)
            return;
        BeginLoop();
    }
    position = newPosition;
    Render(loop, local);
    if (killed)
        return;
    Raise(onUpdate);
    if (killed || !reachesEnd)
        return;
    completedLoops = EffectiveLoops();
    Finish();
}

bool TweenCore::PrepareToRender()
{
    if (killed)
        return false;
    // Tested before Startup, whose getter may touch the target.
    if (TargetLost())
    {
        complete = true;
        return false;
    }
    if (!started)
    {
        started = true;
        Startup();
        Raise(onStart);
    }
    return !killed;
}

void TweenCore::Finish()
{
    // Set before the callbacks, so a CompleteNow called from one of them returns at once.
    complete = true;
    Raise(onStepComplete);
    if (!killed)
        Raise(onComplete);
}

void TweenCore::GoToInSequence(double local)
{
    const double at = local - delay;
    // With a delay of 0.5, a local time of 0.3 does nothing, while 0.8 plays position 0.3. A
    // started child moved back into its delay shows its start instead.
    if (at < -kTimeEpsilon && !started)
        return;
    GoTo(std::max(at, 0.0));
}

void TweenCore::CompleteNow()
{
    if (killed || complete)
        return;
    delayElapsed = delay;
    if (!IsEndless())
    {
        GoTo(FullDuration());
        return;
    }
    if (!PrepareToRender())
        return;
    // With 2 second loops and three completed, the jump lands on 8, the end of the fourth.
    position = (completedLoops + 1) * duration;
    Render(completedLoops, duration);
    ++completedLoops;
    if (killed)
        return;
    Finish();
}

void TweenCore::Rewind()
{
    if (started && !TargetLost())
        RenderStart();
    position = 0;
    completedLoops = 0;
    complete = false;
    delayElapsed = 0;
}

void SequenceCore::Insert(double at, TweenCore& child)
{
    child.parent = this;
    child.sequenceStart = at;
    m_Children.push_back(&child);
    m_LastInsert = at;
    duration = std::max(duration, at + child.SpanInSequence());
}

void SequenceCore::Prepend(TweenCore& child)
{
    const double span = child.SpanInSequence();
    // Shifting comes before the insertion, so the new child stays at 0. Prepending a 1.5 second
    // span moves a child from 0 to 1.5.
    ShiftChildren(span);
    child.parent = this;
    child.sequenceStart = 0;
    m_Children.insert(m_Children.begin(), &child);
    m_LastInsert = 0;
    duration += span;
}

void SequenceCore::AppendInterval(double seconds)
{
    m_LastInsert = duration;
    duration += seconds;
}

void SequenceCore::PrependInterval(double seconds)
{
    ShiftChildren(seconds);
    m_LastInsert = 0;
    duration += seconds;
}

void SequenceCore::ShiftChildren(double seconds)
{
    for (TweenCore* child : m_Children)
        child->sequenceStart += seconds;
}

void SequenceCore::Startup()
{
    // Children play in time order; children at the same place in the order they were added.
    std::stable_sort(m_Children.begin(), m_Children.end(),
                     [](const TweenCore* a, const TweenCore* b)
                     { return a->sequenceStart < b->sequenceStart; });
}

void SequenceCore::Render(int loopIndex, double local)
{
    const bool backward = loopType == LoopType::Yoyo && (loopIndex % 2) != 0;
    const double played = backward ? duration - local : local;
    const double time = duration > 0 ? EasedFraction(played / duration) * duration : 0.0;
    const double from = m_Time;
    m_Time = time;
    MoveChildren(from, time);
}

void SequenceCore::MoveChildren(double from, double to)
{
    if (to >= from)
    {
        for (size_t i = 0; i < m_Children.size() && !killed; ++i)
        {
            TweenCore* child = m_Children[i];
            if (child->complete || to + kTimeEpsilon < child->sequenceStart)
                continue;
            child->GoToInSequence(to - child->sequenceStart);
        }
        return;
    }
    // Going back runs from last to first, so where children drive the same value the earliest one
    // writes last and its value stays.
    for (size_t i = m_Children.size(); i-- > 0 && !killed;)
    {
        TweenCore* child = m_Children[i];
        if (!child->started)
            continue;
        const bool beforeItsPlace = to + kTimeEpsilon < child->sequenceStart;
        // Moved back before its place, an instant child (a callback) shows its start and plays again when the
        // sequence passes it forward; callbacks are not called going back.
        if (beforeItsPlace && child->FullDuration() <= 0)
        {
            child->Rewind();
            continue;
        }
        child->GoToInSequence(to - child->sequenceStart);
        if (beforeItsPlace)
            child->complete = false;
    }
}

void SequenceCore::RenderStart()
{
    // Reverse order again: if one child moves a value from 0 to 1 and a later one from 1 to 2, the
    // value ends at 0.
    for (size_t i = m_Children.size(); i-- > 0;)
        m_Children[i]->Rewind();
    m_Time = 0;
}

void SequenceCore::BeginLoop()
{
    // A yoyo loop goes on from where the last one ended. Other loops rewind the children, clearing
    // their complete flags, since MoveChildren skips complete children going forward.
    if (loopType != LoopType::Yoyo)
        RenderStart();
}

Vector3 ShortestEulerChange(const Vector3& from, const Vector3& to)
{
    // From 350 to 10 degrees the change is 20, not -340.
    return {DeltaAngle(from.x, to.x), DeltaAngle(from.y, to.y), DeltaAngle(from.z, to.z)};
}

} // namespace engine::detail
