/*
 * Works out the combined fade and input switches for an object by walking from it up through its
 * parents. Nothing is cached, so a change to a group shows at the next query.
 */
#include "engine/ui/CanvasGroup.h"

#include "engine/core/FieldCodecs.h"
#include "engine/core/GameObject.h"

namespace engine
{

ENGINE_REGISTER_TYPE(CanvasGroup, "engine.CanvasGroup")
{
    CanvasGroup::DescribeFields(type);
}

void CanvasGroup::DescribeFields(TypeBuilder<CanvasGroup>& type)
{
    type.Field("alpha", &CanvasGroup::m_Alpha)
        .Field("interactable", &CanvasGroup::m_Interactable)
        .Field("blocksRaycasts", &CanvasGroup::m_BlocksRaycasts)
        .Field("ignoreParentGroups", &CanvasGroup::m_IgnoreParentGroups);
}

GroupState CanvasGroup::StateOf(const GameObject& object)
{
    GroupState state;
    for (const Transform* t = &object.GetTransform(); t; t = t->GetParent())
    {
        bool stop = false;
        for (const CanvasGroup* group : t->GetGameObject().GetComponents<CanvasGroup>())
        {
            if (!group->IsActiveAndEnabled())
                continue;
            state.alpha *= group->m_Alpha;
            state.interactable = state.interactable && group->m_Interactable;
            state.blocksRaycasts = state.blocksRaycasts && group->m_BlocksRaycasts;
            // The stop acts only after every group on this object is counted, so their order does
            // not matter. Alpha 0.5 here under a parent's 0.8 gives 0.4, or 0.5 when this group
            // ignores its parents.
            stop = stop || group->m_IgnoreParentGroups;
        }
        if (stop)
            break;
    }
    return state;
}

} // namespace engine
