/*
 * Resets a rectangle's layout through the engine's setters in one static call; scale and the
 * anchors themselves are not set here.
 */
#include "foundation/tech/RectTransformExtended.h"

#include "engine/ui/RectTransform.h"

namespace TavrinPackages::Tech
{

void RectTransformExtended::Reset(engine::RectTransform& rect)
{
    rect.SetOffsetMin({0, 0});
    rect.SetOffsetMax({0, 0});
    rect.SetLocalPosition(engine::Vector3::Zero());
    rect.SetAnchoredPosition({0, 0});
    rect.SetPivot({0.5f, 0.5f});
    rect.SetLocalRotation(engine::Quaternion::Identity());
    rect.SetSizeDelta({0, 0});
}

} // namespace TavrinPackages::Tech
