#pragma once

// A curve of keyframes, evaluated with cubic Hermite interpolation between neighbouring keys.
//
// Between keys k0 and k1, with span = k1.time - k0.time and u = (time - k0.time) / span in [0, 1):
//   value = h00(u) k0.value + h10(u) span k0.outTangent + h01(u) k1.value + h11(u) span k1.inTangent
// (tangents are slopes in value per unit of time, hence the scaling by the span). Before the first key the
// curve holds the first key's value, after the last key the last key's value. An empty curve is 0 everywhere;
// a single key gives its value everywhere. A segment with a non-finite tangent (either side) is a step:
// it holds k0's value until k1.

#include <initializer_list>
#include <vector>

namespace engine
{

struct Keyframe
{
    float time = 0.0f;
    float value = 0.0f;
    // Slope arriving at this key from the left, in value per unit of time.
    float inTangent = 0.0f;
    // Slope leaving this key to the right, in value per unit of time.
    float outTangent = 0.0f;
};

class AnimationCurve
{
public:
    AnimationCurve() = default;
    // Keys in any order; they are sorted by time (keys with equal times keep their given order).
    AnimationCurve(std::initializer_list<Keyframe> keys);
    explicit AnimationCurve(std::vector<Keyframe> keys);

    // A straight line from (time0, value0) to (time1, value1), held outside (flat when time0 == time1).
    static AnimationCurve Linear(float time0, float value0, float time1, float value1);
    // value from time0 to time1 (and, being clamped, everywhere).
    static AnimationCurve Constant(float time0, float time1, float value);
    // An S-shaped ease from (time0, value0) to (time1, value1): both tangents zero.
    static AnimationCurve EaseInOut(float time0, float value0, float time1, float value1);

    float Evaluate(float time) const;

    // Inserts key in time order (after any keys at the same time) and returns its index.
    int AddKey(const Keyframe& key);
    int AddKey(float time, float value) { return AddKey(Keyframe{time, value, 0.0f, 0.0f}); }

    // Keys sorted by time; the reference is valid until the curve changes.
    const std::vector<Keyframe>& Keys() const { return m_Keys; }
    int KeyCount() const { return static_cast<int>(m_Keys.size()); }

private:
    static float EvaluateSegment(const Keyframe& k0, const Keyframe& k1, float time);

    std::vector<Keyframe> m_Keys;
};

} // namespace engine
