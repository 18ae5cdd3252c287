/*
 * Turns a list of points into ribbon points, each with a position, width, colour and fraction of
 * the way along the line. Widths and colours come from per-point lists or, where such a list is
 * empty, from start and end values blended by that fraction. Indexing relies on each per-point
 * list being either empty or exactly as long as the points. The point setters resize the lists,
 * the list setters refuse other lengths, and Awake drops lists that do not match.
 */
#include "engine/render/LineRenderer.h"

#include "engine/base/Assert.h"
#include "engine/core/FieldCodecs.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/math/MathFunctions.h"

#include <algorithm>

namespace engine
{

ENGINE_REGISTER_TYPE(LineRenderer, "engine.LineRenderer")
{
    LineRenderer::DescribeFields(type);
}

void LineRenderer::DescribeFields(TypeBuilder<LineRenderer>& type)
{
    type.Field("positions", &LineRenderer::m_Positions);
    type.Field("pointWidths", &LineRenderer::m_PointWidths);
    type.Field("pointColors", &LineRenderer::m_PointColors);
    type.Field("useWorldSpace", &LineRenderer::m_UseWorldSpace);
    type.Field("loop", &LineRenderer::m_Loop);
    type.Field("startWidth", &LineRenderer::m_StartWidth);
    type.Field("endWidth", &LineRenderer::m_EndWidth);
}

namespace
{

// Resizes a per-point list along with the points when it is in use (new entries repeat the last one).
template <typename T> void FollowCount(std::vector<T>& perPoint, size_t count)
{
    // An empty list means the start and end values are in use, so it must stay empty. Shrinking to
    // 0 points also empties a list, and growing again later does not bring it back.
    if (perPoint.empty())
        return;
    const T last = perPoint.back(); // a copy: resizing may move the list
    perPoint.resize(count, last);
}

} // namespace

void LineRenderer::SetPositionCount(int count)
{
    if (count < 0)
    {
        Log::Error("LineRenderer.SetPositionCount \"{}\": count {} is negative; using 0", GetName(), count);
        count = 0;
    }
    const size_t size = static_cast<size_t>(count);
    m_Positions.resize(size, Vector3::Zero());
    FollowCount(m_PointWidths, size);
    FollowCount(m_PointColors, size);
}

void LineRenderer::CheckIndex(int index) const
{
    ENGINE_ASSERT(index >= 0 && index < GetPositionCount(), "LineRenderer: point index out of range");
}

void LineRenderer::SetPosition(int index, const Vector3& position)
{
    CheckIndex(index);
    m_Positions[static_cast<size_t>(index)] = position;
}

Vector3 LineRenderer::GetPosition(int index) const
{
    CheckIndex(index);
    return m_Positions[static_cast<size_t>(index)];
}

void LineRenderer::SetPositions(std::vector<Vector3> positions)
{
    // The points are replaced first because the per-point lists are then fitted to the new count.
    // With widths 1, 2 and five new points, the widths become 1, 2, 2, 2, 2.
    m_Positions = std::move(positions);
    FollowCount(m_PointWidths, m_Positions.size());
    FollowCount(m_PointColors, m_Positions.size());
}

void LineRenderer::SetPointWidths(std::vector<float> widths)
{
    // The length is checked against the current points, so set the points before their widths. An
    // empty list is accepted and switches back to the start and end widths.
    if (!widths.empty() && widths.size() != m_Positions.size())
    {
        Log::Error("LineRenderer.SetPointWidths \"{}\": {} widths for {} points; ignored", GetName(),
                   widths.size(), m_Positions.size());
        return;
    }
    m_PointWidths = std::move(widths);
}

void LineRenderer::SetPointColors(std::vector<Color> colors)
{
    if (!colors.empty() && colors.size() != m_Positions.size())
    {
        Log::Error("LineRenderer.SetPointColors \"{}\": {} colours for {} points; ignored", GetName(),
                   colors.size(), m_Positions.size());
        return;
    }
    m_PointColors = std::move(colors);
}

void LineRenderer::Awake()
{
    // Registered fields can be filled without going through the setters, so the lengths are
    // checked here before the lists are indexed.
    CheckPointListLengths();
}

void LineRenderer::CheckPointListLengths()
{
    if (!m_PointWidths.empty() && m_PointWidths.size() != m_Positions.size())
    {
        Log::Error("LineRenderer \"{}\": key \"pointWidths\" has {} entries for {} points; using the start "
                   "and end widths",
                   GetName(), m_PointWidths.size(), m_Positions.size());
        m_PointWidths.clear();
    }
    if (!m_PointColors.empty() && m_PointColors.size() != m_Positions.size())
    {
        Log::Error("LineRenderer \"{}\": key \"pointColors\" has {} entries for {} points; using the start "
                   "and end colours",
                   GetName(), m_PointColors.size(), m_Positions.size());
        m_PointColors.clear();
    }
}

std::vector<float> LineRenderer::FractionsAlong() const
{
    const size_t count = m_Positions.size();
    // A single point has no segment to close, so it gets no extra entry even when looping.
    const bool closes = m_Loop && count > 1;
    std::vector<float> along(closes ? count + 1 : count, 0.0f);
    float length = 0.0f;
    for (size_t index = 1; index < along.size(); ++index)
    {
        // The modulo takes the closing entry back to point 0. A looped triangle with sides 3, 4
        // and 5 accumulates 0, 3, 7, 12, which the next loop divides by 12 to give 0, 0.25, 0.583
        // and 1.
        length += Vector3::Distance(m_Positions[index - 1], m_Positions[index % count]);
        along[index] = length;
    }
    for (size_t index = 0; index < along.size(); ++index)
    {
        // When all points coincide the length is 0 and cannot be divided by, so entries are spaced
        // evenly by index: three points give 0, 0.5 and 1. A lone point gets 0.
        if (length > 0.0f)
            along[index] /= length;
        else
            along[index] =
                along.size() > 1 ? static_cast<float>(index) / static_cast<float>(along.size() - 1) : 0.0f;
    }
    return along;
}

float LineRenderer::WidthAt(int index, float along) const
{
    // The fraction matters only without per-point widths: start 1 and end 3 at 0.25 give 1.5. The
    // multiplier applies in both cases.
    const float width = m_PointWidths.empty() ? Lerp(m_StartWidth, m_EndWidth, along)
                                              : m_PointWidths[static_cast<size_t>(index)];
    return width * GetWidthMultiplier();
}

Color LineRenderer::ColorAt(int index, float along) const
{
    return m_PointColors.empty() ? Color::Lerp(GetStartColor(), GetEndColor(), along)
                                 : m_PointColors[static_cast<size_t>(index)];
}

float LineRenderer::WidthAt(int index) const
{
    CheckIndex(index);
    // Each call measures the whole line again, so reading every point this way costs quadratic
    // time; RibbonPoints measures once and reuses the fractions.
    return WidthAt(index, FractionsAlong()[static_cast<size_t>(index)]);
}

Color LineRenderer::ColorAt(int index) const
{
    CheckIndex(index);
    return ColorAt(index, FractionsAlong()[static_cast<size_t>(index)]);
}

std::vector<RibbonPoint> LineRenderer::RibbonPoints() const
{
    // Without points this is empty, so the loop below never runs and its modulo never divides by
    // 0.
    const std::vector<float> along = FractionsAlong();
    std::vector<RibbonPoint> points;
    points.reserve(along.size());
    for (size_t slot = 0; slot < along.size(); ++slot)
    {
        // The closing point of a loop sits on the first point; blended values reach the line's end there.
        const size_t index = slot % m_Positions.size();
        const int pointIndex = static_cast<int>(index);
        points.push_back({m_Positions[index], WidthAt(pointIndex, along[slot]),
                          ColorAt(pointIndex, along[slot]), along[slot]});
    }
    return points;
}

const Transform* LineRenderer::Space() const
{
    // Null stands for world space, where the points are used without this object's transform.
    return m_UseWorldSpace ? nullptr : &GetTransform();
}

} // namespace engine
