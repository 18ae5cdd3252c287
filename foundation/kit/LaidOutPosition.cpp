/*
 * Reads and writes local positions, using a run-time cast to give UI rectangles their extra layout
 * handling.
 */
#include "foundation/kit/LaidOutPosition.h"

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace foundation
{

engine::Vector3 LaidOutLocalPosition(engine::Transform& transform)
{
    if (auto* rect = engine::GameObject::Cast<engine::RectTransform>(&transform))
        rect->RefreshLocalPosition();
    return transform.GetLocalPosition();
}

void SetLaidOutLocalPosition(engine::Transform& transform, const engine::Vector3& localPosition)
{
    if (auto* rect = engine::GameObject::Cast<engine::RectTransform>(&transform))
    {
        // The anchored position is moved by the difference: going from x = 10 to x = 25 adds 15 to
        // it, whatever the anchors are.
        const engine::Vector3 current = LaidOutLocalPosition(*rect);
        const engine::Vector2 shift = {localPosition.x - current.x, localPosition.y - current.y};
        rect->SetAnchoredPosition(rect->GetAnchoredPosition() + shift);
    }
    transform.SetLocalPosition(localPosition);
}

} // namespace foundation
