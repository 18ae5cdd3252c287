#pragma once

#include "engine/core/Transform.h"
#include "engine/math/Vector2.h"

#include <array>

namespace engine
{

// A rectangle in a transform's local space: the lower-left corner and the size, in canvas units.
struct Rect
{
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;

    Vector2 Min() const { return {x, y}; }
    Vector2 Max() const { return {x + width, y + height}; }
    Vector2 Size() const { return {width, height}; }
    Vector2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    // Edges included.
    bool Contains(const Vector2& point) const
    {
        return point.x >= x && point.x <= x + width && point.y >= y && point.y <= y + height;
    }
    friend bool operator==(const Rect&, const Rect&) = default;
};

// The transform of every UI object: a rectangle placed in its parent's rectangle.
//
// The anchors (anchorMin, anchorMax, fractions of the parent's rectangle) give a reference rectangle in the
// parent; sizeDelta is how much larger this rectangle is than it, and anchoredPosition is where this
// rectangle's pivot sits relative to the pivot-weighted point of that reference rectangle. So:
//   size              = (anchorMax - anchorMin) * parentSize + sizeDelta
//   localPosition.xy  = parentRect.min + lerp(anchorMin, anchorMax, pivot) * parentSize + anchoredPosition
//   rect              = (-pivot * size, size), in this object's local space
// The root of a canvas takes the canvas's size instead (see Canvas). The x and y of the local position
// follow these values (anchoredPosition is the truth, the z is kept); they are refreshed when a value here
// changes and when anything asks for positions (world corners, the canvas's layout pass), so a parent that
// changes size moves its children by the next query.
//
// A UI object is created with it in place of the plain transform:
//   GameObject::Create("Panel", parent, RectTransform::StaticType())
// or in a template with "transform": "RectTransform" (or {"type": "RectTransform", "fields": {...}}).
class RectTransform : public Transform
{
    ENGINE_TYPE(RectTransform, Transform)
public:
    Vector2 GetAnchorMin() const { return m_AnchorMin; }
    void SetAnchorMin(const Vector2& anchor);
    Vector2 GetAnchorMax() const { return m_AnchorMax; }
    void SetAnchorMax(const Vector2& anchor);
    // The point (fractions of this rectangle) that the anchored position places and that rotation and
    // scale turn about.
    Vector2 GetPivot() const { return m_Pivot; }
    void SetPivot(const Vector2& pivot);
    Vector2 GetAnchoredPosition() const { return m_AnchoredPosition; }
    void SetAnchoredPosition(const Vector2& position);
    Vector2 GetSizeDelta() const { return m_SizeDelta; }
    void SetSizeDelta(const Vector2& size);

    // The lower-left and upper-right corners relative to the anchor rectangle's corners. Setting one moves
    // that edge only (the other edge stays where it is).
    Vector2 GetOffsetMin() const;
    void SetOffsetMin(const Vector2& offset);
    Vector2 GetOffsetMax() const;
    void SetOffsetMax(const Vector2& offset);

    // Sets a size along one axis (0 = x, 1 = y) whatever the anchors: sizeDelta absorbs the anchor spread.
    void SetSizeWithCurrentAnchors(int axis, float size);

    // This rectangle in its own local space (the pivot at the origin).
    Rect GetRect() const;
    // The four corners in world space: lower-left, upper-left, upper-right, lower-right. On an overlay canvas
    // world space is screen pixels, y up from the bottom-left.
    std::array<Vector3, 4> GetWorldCorners() const;
    // Whether a world point (its x and y) falls inside the rectangle, edges included; false when the
    // rectangle is degenerate.
    bool ContainsWorldPoint(const Vector2& point) const;

    // The parent as a rectangle; nullptr for a root or a child of a plain transform.
    RectTransform* GetParentRect() const;

    // Writes the x and y of the local position from the anchored values (the root of a canvas: from the
    // canvas). Called by the setters and the canvas's layout pass.
    void RefreshLocalPosition();
    // Refreshes every rectangle from the topmost rectangle ancestor down to this one.
    void RefreshAncestors();

    // Registers the data fields (they are private members); for the type registration only.
    static void DescribeFields(TypeBuilder<RectTransform>& type);

private:
    Vector2 ParentSize() const;
    Rect ParentRect() const;

    Vector2 m_AnchorMin = {0.5f, 0.5f};
    Vector2 m_AnchorMax = {0.5f, 0.5f};
    Vector2 m_Pivot = {0.5f, 0.5f};
    Vector2 m_AnchoredPosition = Vector2::Zero();
    Vector2 m_SizeDelta = {100.0f, 100.0f};
};

} // namespace engine
