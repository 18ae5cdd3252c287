#pragma once

#include "engine/math/AnimationCurve.h"
#include "engine/render/RibbonRenderer.h"

#include <algorithm>
#include <vector>

namespace engine
{

// Leaves a fading ribbon behind its moving object, turned toward the main camera (up, +y, without one),
// rebuilt every frame (RibbonRenderer). Usually added at run time with AddComponent and configured right
// after.
//
// Points: in each LateUpdate while emitting, the object's world position becomes a new point when it is at
// least the minimum vertex distance from the newest one (or there is none); a point vanishes once it is
// `time` seconds of game time old. The drawn ribbon runs from the oldest point to the newest, and on to the
// object's current position while emitting. Points are in world space: moving or detaching the object
// leaves the trail where it was drawn.
//
// Width and colour of a point follow its age over `time`, 0 for a new point (at the object) to 1 for one
// about to vanish: width = width multiplier x widthCurve(age fraction), colour = start colour blended to
// end colour (a fading trail ends on a clear colour).
class TrailRenderer final : public RibbonRenderer
{
    ENGINE_TYPE(TrailRenderer, RibbonRenderer)
public:
    // Seconds of game time a point lives (at least 0; 0 draws nothing).
    float GetTime() const { return m_Time; }
    void SetTime(float seconds);
    // World units the object must move before a new point is added (at least 0).
    float GetMinVertexDistance() const { return m_MinVertexDistance; }
    void SetMinVertexDistance(float distance);
    // Width over the age fraction 0..1, world units before the multiplier.
    const AnimationCurve& GetWidthCurve() const { return m_WidthCurve; }
    void SetWidthCurve(AnimationCurve curve) { m_WidthCurve = std::move(curve); }
    // Whether new points are added; the existing ones age away either way.
    bool GetEmitting() const { return m_Emitting; }
    void SetEmitting(bool emitting) { m_Emitting = emitting; }
    // Vertices asked for at each corner. Kept for the look data asks for: corners are mitred, not rounded.
    int GetNumCornerVertices() const { return m_NumCornerVertices; }
    void SetNumCornerVertices(int count) { m_NumCornerVertices = std::max(count, 0); }

    // Drops every point at once.
    void Clear() { m_Points.clear(); }

    // Recorded points, oldest first (the object's current position is not one of them).
    int GetPositionCount() const { return static_cast<int>(m_Points.size()); }
    // Index in [0, GetPositionCount()); another one is a caller's bug (asserts).
    Vector3 GetPosition(int index) const;
    // The width (multiplier included) and colour point `index` is drawn with now.
    float WidthAt(int index) const;
    Color ColorAt(int index) const;

    // The points as drawn now, world space, oldest first, the object's position last while emitting.
    std::vector<RibbonPoint> RibbonPoints() const override;

    // Registers the data fields (they are private members); for the type registration only.
    static void DescribeFields(TypeBuilder<TrailRenderer>& type);

protected:
    // Ages points out and adds the object's position as a new point (see above).
    void LateUpdate() override;

private:
    struct TrailPoint
    {
        Vector3 position;
        // Game time at which the point was added, seconds.
        double born = 0.0;
    };

    // A point lives while it is younger than the lifetime.
    bool IsAlive(const TrailPoint& point, double now) const;
    void DropExpiredPoints(double now);
    void AddPointIfMoved(const Vector3& position, double now);
    // Age over the lifetime, 0 to 1 (1 when the lifetime is 0).
    float AgeFraction(double born, double now) const;
    RibbonPoint MakeRibbonPoint(const Vector3& position, double born, double now) const;
    // Recorded point `index` as drawn now; an index out of range asserts.
    RibbonPoint RecordedPoint(int index) const;

    std::vector<TrailPoint> m_Points;
    float m_Time = 5.0f;
    float m_MinVertexDistance = 0.1f;
    AnimationCurve m_WidthCurve = AnimationCurve::Constant(0.0f, 1.0f, 1.0f);
    bool m_Emitting = true;
    int m_NumCornerVertices = 0;
};

} // namespace engine
