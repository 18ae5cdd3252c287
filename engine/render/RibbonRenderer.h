#pragma once

#include "engine/math/Color.h"
#include "engine/math/Vector3.h"
#include "engine/render/Bounds.h"
#include "engine/render/RendererComponent.h"

#include <memory>
#include <vector>

namespace engine
{

class Mesh;
class Transform;

// One point of a ribbon, in the space the ribbon is built in (world or a renderer's local space).
struct RibbonPoint
{
    Vector3 position;
    // Full width across the ribbon at this point, units of the ribbon's space.
    float width = 1.0f;
    Color color = Color::White();
    // Texture u at this point, 0 to 1: a line's fraction of its length, a trail point's age fraction.
    float along = 0.0f;
};

// Which way a ribbon turns its face: toward a viewer's position (a camera), or along one fixed direction
// for every point (no camera). Both in the ribbon's space.
class RibbonFacing
{
public:
    static RibbonFacing TowardPoint(const Vector3& viewer) { return {true, viewer}; }
    static RibbonFacing AlongDirection(const Vector3& direction) { return {false, direction}; }

    // The unit direction from `point` toward the viewer; zero when the point sits on the viewer.
    Vector3 ToViewer(const Vector3& point) const;

private:
    RibbonFacing(bool towardPoint, const Vector3& value) : m_TowardPoint(towardPoint), m_Value(value) {}

    bool m_TowardPoint = false;
    Vector3 m_Value;
};

// Rebuilds `mesh` as a flat strip through `points` that faces the viewer: two vertices per point (the left
// edge at even indices, the right edge at odd ones), one sub-mesh of two triangles per segment whose front
// faces the viewer, per-vertex colours, texture coordinates (u = `along`, v = 0 on the left edge and 1 on
// the right) and normals toward the viewer. Corners are mitred (the join keeps the full width of both
// segments, up to kMaxMiterScale times the width at sharp turns).
//
// `closed`: the last point repeats the first (a loop); the corner at that seam is joined like the others.
// Fewer than two points leave the mesh empty.
void BuildRibbon(const std::vector<RibbonPoint>& points, bool closed, const RibbonFacing& facing, Mesh& mesh);

// How far a mitred corner may stretch the half width at a sharp turn.
inline constexpr float kMaxMiterScale = 4.0f;

// The facing for a ribbon whose points are in the local space of `space` (null: world space): toward the
// runtime's main camera when there is an active one, otherwise up (+y in the world).
RibbonFacing MainCameraFacing(const Transform* space);

// The world box around `points` (in the local space of `space`, null: world space), each point grown by
// its half width in every direction. Mitred corners of sharp turns may reach a little past it. A box of
// size 0 at the origin of the space when there are no points.
Bounds RibbonBounds(const std::vector<RibbonPoint>& points, const Transform* space);

// Base of the renderers that draw a ribbon rebuilt every frame: lines and trails. The ribbon's mesh is the
// renderer's own (created by the first CollectDraws, released when the renderer is destroyed); material
// slot 0 draws it. The width multiplier and the start and end colours are shared by both kinds.
class RibbonRenderer : public RendererComponent
{
    ENGINE_TYPE(RibbonRenderer, RendererComponent)
public:
    // Widths in units of the ribbon's space.
    float GetWidthMultiplier() const { return m_WidthMultiplier; }
    void SetWidthMultiplier(float multiplier) { m_WidthMultiplier = multiplier; }
    Color GetStartColor() const { return m_StartColor; }
    void SetStartColor(const Color& color) { m_StartColor = color; }
    Color GetEndColor() const { return m_EndColor; }
    void SetEndColor(const Color& color) { m_EndColor = color; }

    // The points as drawn now, in the ribbon's space (widths include the multiplier).
    virtual std::vector<RibbonPoint> RibbonPoints() const = 0;

    // The box around the points grown by their half widths, in the world (RibbonBounds).
    Bounds GetBounds() const final;
    // Rebuilds the mesh from RibbonPoints() facing the main camera (MainCameraFacing) and adds one draw
    // when there is a material and something to draw. The mesh is built even without a material.
    void CollectDraws(DrawList& list) const final;
    // The mesh of the last CollectDraws, in the ribbon's space; null before the first.
    std::shared_ptr<const Mesh> GetBuiltMesh() const { return m_Mesh; }

    // Registers the data fields (they are private members); for the type registration only.
    static void DescribeFields(TypeBuilder<RibbonRenderer>& type);

protected:
    void OnDestroy(DestroyReason reason) override;
    // The transform whose local space the points are in; null for world space.
    virtual const Transform* Space() const { return nullptr; }
    // Whether the last point repeats the first (a loop).
    virtual bool Closed() const { return false; }

private:
    float m_WidthMultiplier = 1.0f;
    Color m_StartColor = Color::White();
    Color m_EndColor = Color::White();
    // Rebuilt by CollectDraws, which is const for the frame builder.
    mutable std::shared_ptr<Mesh> m_Mesh;
};

} // namespace engine
