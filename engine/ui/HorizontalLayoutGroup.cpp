/*
 * Lays out a row in two passes. The first adds up widths and spacing to find the free space, which
 * may be negative; the second gives that space to the slots or to the row's starting offset and
 * hands each child's final box to PlaceChild. Widths are read from the children's current
 * rectangles, so a stretched child enters the next layout with its stretched width.
 */
#include "engine/ui/HorizontalLayoutGroup.h"

#include "engine/core/FieldCodecs.h"
#include "engine/ui/RectTransform.h"

namespace engine
{

ENGINE_REGISTER_TYPE(HorizontalLayoutGroup, "engine.HorizontalLayoutGroup")
{
    HorizontalLayoutGroup::DescribeFields(type);
}

void HorizontalLayoutGroup::DescribeFields(TypeBuilder<HorizontalLayoutGroup>& type)
{
    type.Field("spacing", &HorizontalLayoutGroup::m_Spacing)
        .Field("childControlWidth", &HorizontalLayoutGroup::m_ChildControlWidth)
        .Field("childControlHeight", &HorizontalLayoutGroup::m_ChildControlHeight)
        .Field("childForceExpandWidth", &HorizontalLayoutGroup::m_ChildForceExpandWidth)
        .Field("childForceExpandHeight", &HorizontalLayoutGroup::m_ChildForceExpandHeight);
}

void HorizontalLayoutGroup::ArrangeChildren()
{
    const std::vector<RectTransform*> children = LayoutChildren();
    // Must return before count is used as a divisor.
    if (children.empty())
        return;
    const auto count = static_cast<float>(children.size());
    const Vector2 inner = InnerSize();
    const Vector2 align = AlignmentFraction();
    const RectOffset padding = GetPadding();

    const bool shareRow = m_ChildControlWidth && m_ChildForceExpandWidth;
    // With 320 inside, spacing 10 and three children, a share is (320 - 20) / 3 = 100.
    const float share = (inner.x - m_Spacing * (count - 1)) / count;
    float wanted = m_Spacing * (count - 1);
    for (const RectTransform* child : children)
        wanted += shareRow ? share : child->GetRect().width;
    const float free = inner.x - wanted;
    const bool widenSlots = m_ChildForceExpandWidth && free > 0;
    const float extra = widenSlots ? free / count : 0.0f;

    // Widened slots use up the free space themselves, so the row then starts at the padding. An
    // overfull row has negative free space and, when centred, sticks out equally on both sides.
    float x = padding.left + (widenSlots ? 0.0f : free * align.x);
    for (RectTransform* child : children)
    {
        Vector2 size = child->GetRect().Size();
        if (shareRow)
            size.x = share;
        if (m_ChildControlHeight && m_ChildForceExpandHeight)
            size.y = inner.y;
        const float slot = size.x + extra;
        const float y = padding.top + (inner.y - size.y) * align.y;
        PlaceChild(*child, x + (slot - size.x) * align.x, y, size);
        x += slot + m_Spacing;
    }
}

} // namespace engine
