/*
 * Gives layout groups their shared steps: collecting the children that take part, measuring the
 * space inside the padding, turning the alignment into fractions and writing a child's placement.
 * An ArrangeChildren override works in coordinates that run down from the upper-left corner, and
 * PlaceChild converts them.
 */
#include "engine/ui/LayoutGroup.h"

#include "engine/core/FieldCodecs.h"
#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace engine
{

ENGINE_REGISTER_TYPE(LayoutGroup, "engine.LayoutGroup")
{
    LayoutGroup::DescribeFields(type);
}

void LayoutGroup::DescribeFields(TypeBuilder<LayoutGroup>& type)
{
    type.Field("padding", &LayoutGroup::m_Padding).Field("childAlignment", &LayoutGroup::m_ChildAlignment);
}

ENGINE_REGISTER_TYPE(LayoutSelfController, "engine.LayoutSelfController") {}

std::vector<RectTransform*> LayoutGroup::LayoutChildren() const
{
    std::vector<RectTransform*> children;
    for (Transform* child : GetTransform().Children())
        if (child->GetGameObject().ActiveSelf())
            if (auto* rect = GameObject::Cast<RectTransform>(child))
                children.push_back(rect);
    return children;
}

Vector2 LayoutGroup::InnerSize() const
{
    const auto* rect = GameObject::Cast<RectTransform>(&GetTransform());
    // Without a RectTransform the size counts as zero, so positive padding makes the result
    // negative.
    const Vector2 size = rect ? rect->GetRect().Size() : Vector2::Zero();
    return {size.x - m_Padding.x - m_Padding.y, size.y - m_Padding.z - m_Padding.w};
}

Vector2 LayoutGroup::AlignmentFraction() const
{
    // Relies on TextAnchor listing its values row by row, three to a row: MiddleRight is 5, so x
    // is 2 * 0.5 = 1 and y is 1 * 0.5 = 0.5.
    const int index = static_cast<int>(m_ChildAlignment);
    return {static_cast<float>(index % 3) * 0.5f, static_cast<float>(index / 3) * 0.5f};
}

void LayoutGroup::PlaceChild(RectTransform& child, float x, float y, const Vector2& size) const
{
    const Vector2 pivot = child.GetPivot();
    // Equal anchors span nothing, so the size delta is the child's full size.
    child.SetAnchorMin({0, 1});
    child.SetAnchorMax({0, 1});
    child.SetSizeDelta(size);
    // The anchored position places the pivot and y points up. For x 10, y 20, size 100 by 40 and a
    // central pivot this gives (60, -40).
    child.SetAnchoredPosition({x + pivot.x * size.x, -y - (1.0f - pivot.y) * size.y});
}

} // namespace engine
