#pragma once

#include "engine/core/Component.h"
#include "engine/core/EnumInfo.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector4.h"

#include <vector>

namespace engine
{

class RectTransform;

// Where content sits in the space it is laid out in.
enum class TextAnchor
{
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};
ENGINE_REGISTER_ENUM(TextAnchor, {{"UpperLeft", TextAnchor::UpperLeft},
                                  {"UpperCenter", TextAnchor::UpperCenter},
                                  {"UpperRight", TextAnchor::UpperRight},
                                  {"MiddleLeft", TextAnchor::MiddleLeft},
                                  {"MiddleCenter", TextAnchor::MiddleCenter},
                                  {"MiddleRight", TextAnchor::MiddleRight},
                                  {"LowerLeft", TextAnchor::LowerLeft},
                                  {"LowerCenter", TextAnchor::LowerCenter},
                                  {"LowerRight", TextAnchor::LowerRight}})

// Margins inside a rectangle, in canvas units.
struct RectOffset
{
    float left = 0;
    float right = 0;
    float top = 0;
    float bottom = 0;
};

// A component that places its object's direct children (their rectangles). The canvas's layout pass calls
// ArrangeChildren on the way down, after this object's rectangle is refreshed and before the children's
// subtrees; only active children with a RectTransform take part, in sibling order. A placed child is
// anchored to the group's upper-left corner and keeps its pivot.
class LayoutGroup : public Component
{
    ENGINE_TYPE(LayoutGroup, Component)
public:
    virtual void ArrangeChildren() = 0;

    RectOffset GetPadding() const { return {m_Padding.x, m_Padding.y, m_Padding.z, m_Padding.w}; }
    void SetPadding(const RectOffset& padding)
    {
        m_Padding = {padding.left, padding.right, padding.top, padding.bottom};
    }
    TextAnchor GetChildAlignment() const { return m_ChildAlignment; }
    void SetChildAlignment(TextAnchor alignment) { m_ChildAlignment = alignment; }

    // Registers the data fields (they are private members); for the type registration only.
    static void DescribeFields(TypeBuilder<LayoutGroup>& type);

protected:
    // The children that take part.
    std::vector<RectTransform*> LayoutChildren() const;
    // This object's rectangle size minus the padding.
    Vector2 InnerSize() const;
    // The alignment as fractions of the free space: x from the left, y from the top.
    Vector2 AlignmentFraction() const;
    // Places a child `x` right of and `y` below this rectangle's upper-left corner, `size` large.
    void PlaceChild(RectTransform& child, float x, float y, const Vector2& size) const;

private:
    Vector4 m_Padding; // left, right, top, bottom (data: [l, r, t, b])
    TextAnchor m_ChildAlignment = TextAnchor::UpperLeft;
};

// A component that sets its own rectangle, called by the layout pass before the rectangle is refreshed.
class LayoutSelfController : public Component
{
    ENGINE_TYPE(LayoutSelfController, Component)
public:
    virtual void FitSelf() = 0;
};

} // namespace engine
