/*
 * Builds keyframe curves and samples them at a given time. The factories and the list constructor
 * go through the vector constructor, which sorts the keys, and AddKey inserts at the sorted place.
 * Evaluate relies on that order to binary search for the two keys around a time, which
 * EvaluateSegment then blends.
 */
#include "engine/math/AnimationCurve.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace engine
{

namespace
{

bool EarlierThan(const Keyframe& a, const Keyframe& b)
{
    return a.time < b.time;
}

} // namespace

AnimationCurve::AnimationCurve(std::initializer_list<Keyframe> keys)
    : AnimationCurve(std::vector<Keyframe>(keys))
{
}

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : m_Keys(std::move(keys))
{
    // Stability matters for keys that share a time: the last one given starts the segment to the
    // right, so swapping them would reverse a jump.
    std::stable_sort(m_Keys.begin(), m_Keys.end(), EarlierThan);
}

AnimationCurve AnimationCurve::Linear(float time0, float value0, float time1, float value1)
{
    // With both tangents equal to the chord's slope the cubic reduces to the line: (0, 1) to (2,
    // 5) gives slope 2. Equal times would divide by zero.
    const float slope = time0 == time1 ? 0.0f : (value1 - value0) / (time1 - time0);
    return AnimationCurve{{time0, value0, slope, slope}, {time1, value1, slope, slope}};
}

AnimationCurve AnimationCurve::Constant(float time0, float time1, float value)
{
    return AnimationCurve{{time0, value, 0.0f, 0.0f}, {time1, value, 0.0f, 0.0f}};
}

AnimationCurve AnimationCurve::EaseInOut(float time0, float value0, float time1, float value1)
{
    return AnimationCurve{{time0, value0, 0.0f, 0.0f}, {time1, value1, 0.0f, 0.0f}};
}

float AnimationCurve::Evaluate(float time) const
{
    if (m_Keys.empty())
        return 0.0f;
    if (!(time > m_Keys.front().time))
        return m_Keys.front().value; // also for a NaN time
    // The last key's own time must return here, because the search below would find no later key
    // and yield end().
    if (time >= m_Keys.back().time)
        return m_Keys.back().value;
    // The first key after time; its predecessor is at or before time, so the span is positive.
    const auto next =
        std::upper_bound(m_Keys.begin(), m_Keys.end(), Keyframe{time, 0.0f, 0.0f, 0.0f}, EarlierThan);
    return EvaluateSegment(*(next - 1), *next, time);
}

float AnimationCurve::EvaluateSegment(const Keyframe& k0, const Keyframe& k1, float time)
{
    // Checked before the blend: a zero weight times an infinite tangent would be NaN.
    if (!std::isfinite(k0.outTangent) || !std::isfinite(k1.inTangent))
        return k0.value;
    const float span = k1.time - k0.time;
    const float u = (time - k0.time) / span;
    const float u2 = u * u;
    const float u3 = u2 * u;
    // Blend weights of the two values and two tangents. At u = 0.25, h01 is 0.15625, so an ease
    // from 0 to 10 has reached 1.5625.
    const float h00 = 2.0f * u3 - 3.0f * u2 + 1.0f;
    const float h10 = u3 - 2.0f * u2 + u;
    const float h01 = -2.0f * u3 + 3.0f * u2;
    const float h11 = u3 - u2;
    return h00 * k0.value + h10 * span * k0.outTangent + h01 * k1.value + h11 * span * k1.inTangent;
}

int AnimationCurve::AddKey(const Keyframe& key)
{
    const auto position = std::upper_bound(m_Keys.begin(), m_Keys.end(), key, EarlierThan);
    const auto inserted = m_Keys.insert(position, key);
    return static_cast<int>(inserted - m_Keys.begin());
}

} // namespace engine
