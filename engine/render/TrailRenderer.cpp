/*
 * Records where a moving object has been as timestamped world positions and turns them into ribbon
 * points whose width and colour follow their age. LateUpdate drops expired points from the front
 * of the list and then appends the object's position at the back, which keeps the list ordered by
 * age. The per-index queries and RibbonPoints only read the list and work out the look from game
 * time at the moment of the call, so no width or colour is stored.
 */
#include "engine/render/TrailRenderer.h"

#include "engine/base/Assert.h"
#include "engine/core/FieldCodecs.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

#include <algorithm>

namespace engine
{

ENGINE_REGISTER_TYPE(TrailRenderer, "engine.TrailRenderer")
{
    TrailRenderer::DescribeFields(type);
}

void TrailRenderer::DescribeFields(TypeBuilder<TrailRenderer>& type)
{
    type.Field("time", &TrailRenderer::m_Time);
    type.Field("minVertexDistance", &TrailRenderer::m_MinVertexDistance);
    type.Field("widthCurve", &TrailRenderer::m_WidthCurve);
    type.Field("emitting", &TrailRenderer::m_Emitting);
    type.Field("numCornerVertices", &TrailRenderer::m_NumCornerVertices);
}

void TrailRenderer::SetTime(float seconds)
{
    m_Time = std::max(seconds, 0.0f);
}

void TrailRenderer::SetMinVertexDistance(float distance)
{
    m_MinVertexDistance = std::max(distance, 0.0f);
}

void TrailRenderer::LateUpdate()
{
    const double now = Time::GameTime();
    // Dropping first lets the distance test see only live points: once the last point of a resting
    // object expires, the list is empty and a new point is recorded on the same spot.
    DropExpiredPoints(now);
    if (m_Emitting)
        AddPointIfMoved(GetTransform().GetPosition(), now);
}

bool TrailRenderer::IsAlive(const TrailPoint& point, double now) const
{
    return now - point.born < static_cast<double>(m_Time);
}

void TrailRenderer::DropExpiredPoints(double now)
{
    // Points are oldest first: the expired ones are a prefix.
    const auto firstAlive = std::find_if(m_Points.begin(), m_Points.end(),
                                         [&](const TrailPoint& point) { return IsAlive(point, now); });
    m_Points.erase(m_Points.begin(), firstAlive);
}

void TrailRenderer::AddPointIfMoved(const Vector3& position, double now)
{
    if (m_Time <= 0.0f)
        return;
    if (!m_Points.empty() && Vector3::Distance(m_Points.back().position, position) < m_MinVertexDistance)
        return;
    m_Points.push_back({position, now});
}

float TrailRenderer::AgeFraction(double born, double now) const
{
    if (m_Time <= 0.0f)
        return 1.0f;
    // A point born at 10 s with a 5 s lifetime gives 0.4 at 12 s. The clamp covers points already
    // past their lifetime that LateUpdate has yet to drop.
    return std::clamp(static_cast<float>((now - born) / static_cast<double>(m_Time)), 0.0f, 1.0f);
}

RibbonPoint TrailRenderer::MakeRibbonPoint(const Vector3& position, double born, double now) const
{
    const float age = AgeFraction(born, now);
    return {position, GetWidthMultiplier() * m_WidthCurve.Evaluate(age),
            Color::Lerp(GetStartColor(), GetEndColor(), age), age};
}

Vector3 TrailRenderer::GetPosition(int index) const
{
    return RecordedPoint(index).position;
}

RibbonPoint TrailRenderer::RecordedPoint(int index) const
{
    ENGINE_ASSERT(index >= 0 && index < GetPositionCount(), "TrailRenderer: point index out of range");
    const TrailPoint& point = m_Points[static_cast<size_t>(index)];
    return MakeRibbonPoint(point.position, point.born, Time::GameTime());
}

float TrailRenderer::WidthAt(int index) const
{
    return RecordedPoint(index).width;
}

Color TrailRenderer::ColorAt(int index) const
{
    return RecordedPoint(index).color;
}

std::vector<RibbonPoint> TrailRenderer::RibbonPoints() const
{
    const double now = Time::GameTime();
    std::vector<RibbonPoint> points;
    points.reserve(m_Points.size() + 1);
    for (const TrailPoint& point : m_Points)
    {
        // Tested again because game time or the lifetime may have changed since LateUpdate last
        // dropped points.
        if (IsAlive(point, now))
            points.push_back(MakeRibbonPoint(point.position, point.born, now));
    }
    // While emitting the ribbon reaches the object even between recorded points.
    const Vector3 head = GetTransform().GetPosition();
    // The head is left out when the newest point already sits there, which would make a
    // zero-length last segment, and when there is no live point to join it to.
    if (m_Emitting && !points.empty() && points.back().position != head)
        points.push_back(MakeRibbonPoint(head, now, now));
    return points;
}

} // namespace engine
