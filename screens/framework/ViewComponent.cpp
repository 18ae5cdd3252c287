/*
 * Records where a part belongs, once the base class has found its canvas group.
 */
#include "screens/framework/ViewComponent.h"

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace screens
{

ENGINE_REGISTER_TYPE(ViewComponent, "screens.ViewComponent") {}

ViewComponent::~ViewComponent() = default;

void ViewComponent::InitializeView()
{
    ViewGroup::InitializeView();
    m_Rect = dynamic_cast<engine::RectTransform*>(&GetGameObject().GetTransform());
    // Read at creation because a later slide overwrites the rectangle's anchors; without a
    // rectangle InitAnchors keeps its default value.
    if (const engine::RectTransform* rect = Rect())
        m_InitAnchors = Tavrin::Helper::MakeAnchors(rect->GetAnchorMin(), rect->GetAnchorMax(), true);
}

} // namespace screens
