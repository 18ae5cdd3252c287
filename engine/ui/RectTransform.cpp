/*
 * Derives a rectangle's size and local position from its anchors, pivot, anchored position and
 * size delta. Sizes are not stored: GetRect climbs the parents on each call until it meets a root
 * canvas or a rectangle without a rectangle parent. The local position is stored, and a setter
 * recomputes it for this rectangle only. World-space queries therefore refresh the whole chain of
 * ancestors before they use the transforms.
 */
#include "engine/ui/RectTransform.h"

#include "engine/core/FieldCodecs.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"

#include <vector>

namespace engine
{

ENGINE_REGISTER_TYPE(RectTransform, "engine.RectTransform")
{
    RectTransform::DescribeFields(type);
}

void RectTransform::DescribeFields(TypeBuilder<RectTransform>& type)
{
    type.Field("anchorMin", &RectTransform::m_AnchorMin)
        .Field("anchorMax", &RectTransform::m_AnchorMax)
        .Field("pivot", &RectTransform::m_Pivot)
        .Field("anchoredPosition", &RectTransform::m_AnchoredPosition)
        .Field("sizeDelta", &RectTransform::m_SizeDelta);
}

namespace
{
// The canvas this rectangle is the root of, or nullptr.
const Canvas* RootCanvasOf(const RectTransform& rect)
{
    const Canvas* canvas = rect.GetGameObject().GetComponent<Canvas>();
    // A canvas nested under another one does not count, so its rectangle is still placed by its
    // anchors.
    return canvas && canvas->IsRootCanvas() ? canvas : nullptr;
}

Vector2 Lerp(const Vector2& from, const Vector2& to, const Vector2& t)
{
    return {from.x + (to.x - from.x) * t.x, from.y + (to.y - from.y) * t.y};
}
} // namespace

void RectTransform::SetAnchorMin(const Vector2& anchor)
{
    m_AnchorMin = anchor;
    RefreshLocalPosition();
}
void RectTransform::SetAnchorMax(const Vector2& anchor)
{
    m_AnchorMax = anchor;
    RefreshLocalPosition();
}
void RectTransform::SetPivot(const Vector2& pivot)
{
    m_Pivot = pivot;
    RefreshLocalPosition();
}
void RectTransform::SetAnchoredPosition(const Vector2& position)
{
    m_AnchoredPosition = position;
    RefreshLocalPosition();
}
void RectTransform::SetSizeDelta(const Vector2& size)
{
    m_SizeDelta = size;
    RefreshLocalPosition();
}

Vector2 RectTransform::GetOffsetMin() const
{
    return {m_AnchoredPosition.x - m_SizeDelta.x * m_Pivot.x,
            m_AnchoredPosition.y - m_SizeDelta.y * m_Pivot.y};
}

Vector2 RectTransform::GetOffsetMax() const
{
    return {m_AnchoredPosition.x + m_SizeDelta.x * (1.0f - m_Pivot.x),
            m_AnchoredPosition.y + m_SizeDelta.y * (1.0f - m_Pivot.y)};
}

void RectTransform::SetOffsetMin(const Vector2& offset)
{
    // Taken before any field changes, as GetOffsetMin depends on both fields written below. With
    // size 100, a central pivot and position 0 the edges are -50 and 50; setting the minimum to
    // -30 gives move 20, size 80 and position 10, so the upper edge stays at 50.
    const Vector2 move = offset - GetOffsetMin();
    m_SizeDelta = m_SizeDelta - move;
    m_AnchoredPosition =
        m_AnchoredPosition + Vector2(move.x * (1.0f - m_Pivot.x), move.y * (1.0f - m_Pivot.y));
    RefreshLocalPosition();
}

void RectTransform::SetOffsetMax(const Vector2& offset)
{
    const Vector2 move = offset - GetOffsetMax();
    m_SizeDelta = m_SizeDelta + move;
    // The pivot moves by its fraction of the growth, which holds the lower edge still: raising the
    // maximum from 50 to 70 at a central pivot gives size 120 and position 10, and the minimum
    // stays -50.
    m_AnchoredPosition = m_AnchoredPosition + Vector2(move.x * m_Pivot.x, move.y * m_Pivot.y);
    RefreshLocalPosition();
}

void RectTransform::SetSizeWithCurrentAnchors(int axis, float size)
{
    const Vector2 parent = ParentSize();
    // With anchors 0 and 1 in a parent 800 wide, a size of 300 stores -500, which GetRect adds
    // back to the 800. On a root canvas the stored value has no effect on the size.
    if (axis == 0)
        m_SizeDelta.x = size - (m_AnchorMax.x - m_AnchorMin.x) * parent.x;
    else
        m_SizeDelta.y = size - (m_AnchorMax.y - m_AnchorMin.y) * parent.y;
    RefreshLocalPosition();
}

RectTransform* RectTransform::GetParentRect() const
{
    Transform* parent = GetParent();
    return parent ? GameObject::Cast<RectTransform>(parent) : nullptr;
}

Rect RectTransform::ParentRect() const
{
    const RectTransform* parent = GetParentRect();
    // Without a rectangle parent the reference is an empty rectangle at the origin: anchors then
    // add nothing, and the size is the size delta alone.
    return parent ? parent->GetRect() : Rect{};
}

Vector2 RectTransform::ParentSize() const
{
    return ParentRect().Size();
}

Rect RectTransform::GetRect() const
{
    Vector2 size;
    if (const Canvas* canvas = RootCanvasOf(*this))
    {
        size = canvas->GetSize();
    }
    else
    {
        const Vector2 parent = ParentSize();
        size = {(m_AnchorMax.x - m_AnchorMin.x) * parent.x + m_SizeDelta.x,
                (m_AnchorMax.y - m_AnchorMin.y) * parent.y + m_SizeDelta.y};
    }
    // The pivot is the local origin, so a size of 100 with pivot 0.25 runs from -25 to 75.
    return {-m_Pivot.x * size.x, -m_Pivot.y * size.y, size.x, size.y};
}

void RectTransform::RefreshLocalPosition()
{
    // Starts from the current position so that z survives; only x and y are replaced.
    Vector3 local = GetLocalPosition();
    if (const Canvas* canvas = RootCanvasOf(*this))
    {
        // The root of an overlay canvas covers the screen: its lower-left corner at pixel (0, 0), scaled so
        // that one canvas unit is ScaleFactor pixels.
        const float scale = canvas->GetScaleFactor();
        const Vector2 size = canvas->GetSize() * scale;
        local.x = m_Pivot.x * size.x;
        local.y = m_Pivot.y * size.y;
        if (GetLocalScale() != Vector3(scale, scale, scale))
            SetLocalScale({scale, scale, scale});
    }
    else
    {
        const Rect parent = ParentRect();
        const Vector2 anchorMin =
            parent.Min() + Vector2(m_AnchorMin.x * parent.width, m_AnchorMin.y * parent.height);
        const Vector2 anchorMax =
            parent.Min() + Vector2(m_AnchorMax.x * parent.width, m_AnchorMax.y * parent.height);
        // In a parent 200 wide with a central pivot, x runs from -100 to 100. Anchors and pivot at
        // 1 with an anchored x of -10 put this pivot at 100 - 10 = 90.
        const Vector2 point = Lerp(anchorMin, anchorMax, m_Pivot) + m_AnchoredPosition;
        local.x = point.x;
        local.y = point.y;
    }
    // A refresh that changes nothing skips the write.
    if (local != GetLocalPosition())
        SetLocalPosition(local);
}

void RectTransform::RefreshAncestors()
{
    std::vector<RectTransform*> chain;
    // The chain ends at the first parent that is not a RectTransform; transforms above it are left
    // alone.
    for (RectTransform* rect = this; rect; rect = rect->GetParentRect())
        chain.push_back(rect);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        (*it)->RefreshLocalPosition();
}

std::array<Vector3, 4> RectTransform::GetWorldCorners() const
{
    // Although const, this query may write the local positions of this rectangle and its
    // ancestors, because a parent may have changed size since the last refresh.
    const_cast<RectTransform*>(this)->RefreshAncestors();
    const Rect rect = GetRect();
    return {TransformPoint({rect.x, rect.y, 0.0f}), TransformPoint({rect.x, rect.y + rect.height, 0.0f}),
            TransformPoint({rect.x + rect.width, rect.y + rect.height, 0.0f}),
            TransformPoint({rect.x + rect.width, rect.y, 0.0f})};
}

bool RectTransform::ContainsWorldPoint(const Vector2& point) const
{
    const_cast<RectTransform*>(this)->RefreshAncestors();
    const Rect rect = GetRect();
    // Contains includes the edges, so an empty rectangle would otherwise still accept points lying
    // exactly on it.
    if (rect.width <= 0 || rect.height <= 0)
        return false;
    // The point has no depth of its own and borrows the pivot's z. Testing in local space lets the
    // plain edge comparison work for a rotated or scaled rectangle.
    const Vector3 local = InverseTransformPoint({point.x, point.y, GetPosition().z});
    return rect.Contains({local.x, local.y});
}

} // namespace engine
