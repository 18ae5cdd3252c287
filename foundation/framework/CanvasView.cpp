/*
 * Routes a view's alpha and ray-cast blocking through a canvas group, which Group looks up or
 * creates on demand.
 */
#include "foundation/framework/CanvasView.h"

#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"

namespace TavrinPackages::Tech::Structure
{

ENGINE_REGISTER_TYPE(CanvasView, "TavrinPackages.Tech.Structure.CanvasView") {}

engine::CanvasGroup& CanvasView::Group() const
{
    if (engine::CanvasGroup* group = canvasGroup.Get())
        return *group;
    engine::CanvasGroup* group = GetComponent<engine::CanvasGroup>();
    if (!group)
        group = GetGameObject().AddComponent<engine::CanvasGroup>();
    // Cached through a mutable handle, since Group is const. Even reading Alpha can therefore add
    // a component to the object.
    canvasGroup = group;
    return *group;
}

float CanvasView::Alpha() const
{
    return Group().GetAlpha();
}
void CanvasView::SetAlpha(float alpha)
{
    Group().SetAlpha(alpha);
}

void CanvasView::SetVisibility(bool show)
{
    Group().SetBlocksRaycasts(show);
    View::SetVisibility(show);
}

} // namespace TavrinPackages::Tech::Structure
