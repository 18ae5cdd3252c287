#include "engine/render/RibbonRenderer.h"

#include "engine/core/FieldCodecs.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector2.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawList.h"
#include "engine/render/Mesh.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>

namespace engine
{

Vector3 RibbonFacing::ToViewer(const Vector3& point) const
{
    return m_TowardPoint ? (m_Value - point).Normalized() : m_Value.Normalized();
}

namespace
{

// Unit directions of the segment arriving at a point and the one leaving it; zero where there is none
// (the ends of an open ribbon) or where two points coincide.
struct Segments
{
    Vector3 in;
    Vector3 out;
};

Segments SegmentsAt(const std::vector<RibbonPoint>& points, bool closed, size_t index)
{
    const size_t count = points.size();
    // In a loop the last point repeats the first: the neighbour across the seam is one further in.
    std::optional<size_t> previous;
    std::optional<size_t> next;
    if (index > 0)
        previous = index - 1;
    else if (closed)
        previous = count - 2;
    if (index + 1 < count)
        next = index + 1;
    else if (closed)
        next = 1;

    const Vector3& here = points[index].position;
    Segments segments;
    if (previous)
        segments.in = (here - points[*previous].position).Normalized();
    if (next)
        segments.out = (points[*next].position - here).Normalized();
    return segments;
}

bool IsZero(const Vector3& v)
{
    return v.SqrMagnitude() == 0.0f;
}

Vector3 TangentOf(const Segments& segments)
{
    const Vector3 average = (segments.in + segments.out).Normalized();
    if (!IsZero(average))
        return average;
    // An end, or a turn straight back: follow whichever segment there is.
    return IsZero(segments.out) ? segments.in : segments.out;
}

// Any unit vector across `tangent`, for a first point whose side the viewer cannot give.
Vector3 AnyPerpendicular(const Vector3& tangent)
{
    Vector3 side = Vector3::Cross(tangent, Vector3::Up()).Normalized();
    if (IsZero(side))
        side = Vector3::Cross(tangent, Vector3::Right()).Normalized();
    return IsZero(side) ? Vector3::Right() : side;
}

// How much the half width grows at a corner so that both segments keep their full width.
float MiterScale(const Segments& segments, const Vector3& side, const Vector3& toViewer)
{
    if (IsZero(segments.in) || IsZero(segments.out))
        return 1.0f;
    const Vector3 segmentSide = Vector3::Cross(segments.out, toViewer).Normalized();
    if (IsZero(segmentSide))
        return 1.0f;
    const float cosine = Vector3::Dot(side, segmentSide);
    return 1.0f / std::max(cosine, 1.0f / kMaxMiterScale);
}

struct RibbonVertices
{
    std::vector<Vector3> positions;
    std::vector<Vector3> normals;
    std::vector<Vector2> uv;
    std::vector<Color> colors;

    explicit RibbonVertices(size_t pointCount)
    {
        positions.reserve(pointCount * 2);
        normals.reserve(pointCount * 2);
        uv.reserve(pointCount * 2);
        colors.reserve(pointCount * 2);
    }

    void AddPair(const RibbonPoint& point, const Vector3& halfAcross, const Vector3& normal)
    {
        positions.push_back(point.position - halfAcross);
        positions.push_back(point.position + halfAcross);
        for (float v : {0.0f, 1.0f})
        {
            normals.push_back(normal);
            uv.emplace_back(point.along, v);
            colors.push_back(point.color);
        }
    }
};

// Two triangles per segment, front toward the viewer: with s = tangent x toViewer, the left edge at
// p - s and the right one at p + s, (left i, right i, left i+1) winds so that its normal points at the
// viewer.
std::vector<uint32_t> StripIndices(size_t pointCount)
{
    std::vector<uint32_t> indices;
    indices.reserve((pointCount - 1) * 6);
    for (uint32_t segment = 0; segment + 1 < pointCount; ++segment)
    {
        const uint32_t left = segment * 2;
        const uint32_t right = left + 1;
        const uint32_t nextLeft = left + 2;
        const uint32_t nextRight = left + 3;
        indices.insert(indices.end(), {left, right, nextLeft, right, nextRight, nextLeft});
    }
    return indices;
}

} // namespace

void BuildRibbon(const std::vector<RibbonPoint>& points, bool closed, const RibbonFacing& facing, Mesh& mesh)
{
    if (points.size() < 2)
    {
        mesh.Clear();
        return;
    }
    RibbonVertices vertices(points.size());
    std::optional<Vector3> previousSide;
    for (size_t index = 0; index < points.size(); ++index)
    {
        const RibbonPoint& point = points[index];
        const Segments segments = SegmentsAt(points, closed, index);
        const Vector3 tangent = TangentOf(segments);
        Vector3 toViewer = facing.ToViewer(point.position);
        if (IsZero(toViewer))
            toViewer = Vector3::Up();
        Vector3 side = Vector3::Cross(tangent, toViewer).Normalized();
        // Seen end-on (or a point without direction) the viewer gives no side: keep the last one.
        if (IsZero(side))
            side = previousSide.value_or(AnyPerpendicular(tangent));
        previousSide = side;
        const float halfWidth = point.width * 0.5f * MiterScale(segments, side, toViewer);
        vertices.AddPair(point, side * halfWidth, toViewer);
    }
    mesh.SetVertices(std::move(vertices.positions));
    mesh.SetNormals(std::move(vertices.normals));
    mesh.SetUV(std::move(vertices.uv));
    mesh.SetColors(std::move(vertices.colors));
    mesh.SetTriangles(StripIndices(points.size()), 0);
}

RibbonFacing MainCameraFacing(const Transform* space)
{
    const Camera* camera = Camera::Main();
    if (camera && camera->IsActiveAndEnabled())
    {
        const Vector3 viewer = camera->GetTransform().GetPosition();
        return RibbonFacing::TowardPoint(space ? space->InverseTransformPoint(viewer) : viewer);
    }
    const Vector3 up = Vector3::Up();
    return RibbonFacing::AlongDirection(space ? space->InverseTransformDirection(up) : up);
}

Bounds RibbonBounds(const std::vector<RibbonPoint>& points, const Transform* space)
{
    Bounds bounds;
    for (size_t index = 0; index < points.size(); ++index)
    {
        const float half = std::abs(points[index].width) * 0.5f;
        const Bounds around{points[index].position, {half, half, half}};
        if (index == 0)
            bounds = around;
        else
            bounds.Encapsulate(around);
    }
    return space ? bounds.Transformed(space->LocalToWorldMatrix()) : bounds;
}

ENGINE_REGISTER_TYPE(RibbonRenderer, "engine.RibbonRenderer")
{
    RibbonRenderer::DescribeFields(type);
}

void RibbonRenderer::DescribeFields(TypeBuilder<RibbonRenderer>& type)
{
    type.Field("widthMultiplier", &RibbonRenderer::m_WidthMultiplier);
    type.Field("startColor", &RibbonRenderer::m_StartColor);
    type.Field("endColor", &RibbonRenderer::m_EndColor);
}

Bounds RibbonRenderer::GetBounds() const
{
    return RibbonBounds(RibbonPoints(), Space());
}

void RibbonRenderer::CollectDraws(DrawList& list) const
{
    if (!m_Mesh)
    {
        m_Mesh = Mesh::Create(GetName());
        m_Mesh->MarkDynamic();
    }
    const Transform* space = Space();
    BuildRibbon(RibbonPoints(), Closed(), MainCameraFacing(space), *m_Mesh);
    const Material* material = GetSharedMaterial().get();
    if (material && !m_Mesh->Triangles(0).empty())
        AddShadowedDraw(
            list, {m_Mesh.get(), 0, material, space ? space->LocalToWorldMatrix() : Matrix4x4::Identity()});
}

void RibbonRenderer::OnDestroy(DestroyReason reason)
{
    static_cast<void>(reason);
    if (m_Mesh)
        m_Mesh->Release();
}

} // namespace engine
