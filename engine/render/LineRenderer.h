#pragma once

#include "engine/render/RibbonRenderer.h"

#include <vector>

namespace engine
{

// Draws a polyline through its points as a flat ribbon turned toward the main camera (up, +y, without one),
// rebuilt every frame from the points, widths and colours (RibbonRenderer).
//
// Space: in world space (the default) the points are world positions and the transform does not move the
// line; in local space they are in the object's space and move, turn and scale with it (widths scale too).
//
// Widths and colours: point i takes its own width and colour when per-point ones are set (one per point),
// otherwise start and end values blended by the distance along the line up to i over the whole length
// (the closing segment of a loop included); the drawn width is that times the width multiplier.
class LineRenderer final : public RibbonRenderer
{
    ENGINE_TYPE(LineRenderer, RibbonRenderer)
public:
    int GetPositionCount() const { return static_cast<int>(m_Positions.size()); }
    // Grows with points at the origin or drops the last ones; per-point widths and colours follow (new
    // entries repeat the last one). A negative count logs an error and is taken as 0.
    void SetPositionCount(int count);
    // Index in [0, GetPositionCount()); another one is a caller's bug (asserts).
    void SetPosition(int index, const Vector3& position);
    Vector3 GetPosition(int index) const;
    // Replaces every point (the count becomes positions.size()).
    void SetPositions(std::vector<Vector3> positions);
    const std::vector<Vector3>& GetPositions() const { return m_Positions; }

    bool GetUseWorldSpace() const { return m_UseWorldSpace; }
    void SetUseWorldSpace(bool useWorldSpace) { m_UseWorldSpace = useWorldSpace; }
    // Whether the last point joins the first.
    bool GetLoop() const { return m_Loop; }
    void SetLoop(bool loop) { m_Loop = loop; }

    // Widths in units of the line's space, before the multiplier.
    float GetStartWidth() const { return m_StartWidth; }
    void SetStartWidth(float width) { m_StartWidth = width; }
    float GetEndWidth() const { return m_EndWidth; }
    void SetEndWidth(float width) { m_EndWidth = width; }

    // Per-point widths (before the multiplier) and colours: one per point, or empty for the start and end
    // values. A list of another length logs an error and changes nothing.
    void SetPointWidths(std::vector<float> widths);
    const std::vector<float>& GetPointWidths() const { return m_PointWidths; }
    void SetPointColors(std::vector<Color> colors);
    const std::vector<Color>& GetPointColors() const { return m_PointColors; }

    // What point `index` is drawn with: its width (multiplier included) and colour.
    float WidthAt(int index) const;
    Color ColorAt(int index) const;

    // The points as drawn, in the line's space; a loop repeats its first point at the end.
    std::vector<RibbonPoint> RibbonPoints() const override;

    // Registers the data fields (they are private members); for the type registration only.
    static void DescribeFields(TypeBuilder<LineRenderer>& type);

protected:
    // Drops per-point lists from data whose length does not match the points (one error each).
    void Awake() override;
    const Transform* Space() const override;
    bool Closed() const override { return m_Loop && m_Positions.size() > 1; }

private:
    // Asserts that `index` names a point.
    void CheckIndex(int index) const;
    // Distance along the line to each point over the whole length, 0 to 1 (by index when the length is 0);
    // a loop gets one more entry, 1, for its closing point.
    std::vector<float> FractionsAlong() const;
    float WidthAt(int index, float along) const;
    Color ColorAt(int index, float along) const;
    void CheckPointListLengths();

    std::vector<Vector3> m_Positions;
    std::vector<float> m_PointWidths;
    std::vector<Color> m_PointColors;
    bool m_UseWorldSpace = true;
    bool m_Loop = false;
    float m_StartWidth = 1.0f;
    float m_EndWidth = 1.0f;
};

} // namespace engine
