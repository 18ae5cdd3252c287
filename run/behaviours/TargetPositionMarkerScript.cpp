/*
 * Shows and hides a marker and its centre by scaling them between 0 and the sizes recorded in
 * Awake. The marker and the centre are driven separately, and only the centre has a flag that
 * filters repeated requests. Awake must run before the other calls, since it records the sizes and
 * finds the centre.
 */
#include "run/behaviours/TargetPositionMarkerScript.h"

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "foundation/kit/MyLib.h"

namespace run
{

ENGINE_REGISTER_TYPE(TargetPositionMarkerScript, "run.TargetPositionMarkerScript")
{
    type.Method("Show", &TargetPositionMarkerScript::Show)
        .Method("Hide", &TargetPositionMarkerScript::Hide)
        .Method("ShowCenter", &TargetPositionMarkerScript::ShowCenter)
        .Method("HideCenter", &TargetPositionMarkerScript::HideCenter);
}

void TargetPositionMarkerScript::Awake()
{
    s_Instance = this;
    engine::Transform& marker = GetTransform();
    // Both initial scales are read before anything is shrunk; read later, they could be 0 and
    // showing would have no size to grow to.
    InitScale = marker.GetLocalScale();
    if (marker.ChildCount() > 0)
    {
        Center = marker.GetChild(0);
        CenterInitScale = Center->GetLocalScale();
    }
    else
    {
        engine::Log::Error("TargetPositionMarkerScript.Awake: marker '{}' has no child to use as its centre",
                           GetName());
    }
    ScaleCenter(engine::Vector3::Zero());
    marker.SetLocalScale(engine::Vector3::Zero());
    CenterHidden = true;
}

void TargetPositionMarkerScript::Show()
{
    foundation::MyLib::ScaleObject(GetTransform(), InitScale, kMarkerScaleTime, 0);
}

void TargetPositionMarkerScript::Hide()
{
    foundation::MyLib::ScaleObject(GetTransform(), engine::Vector3::Zero(), kMarkerScaleTime, 0);
}

void TargetPositionMarkerScript::ShowCenter()
{
    if (!CenterHidden)
        return;
    ScaleCenter(CenterInitScale);
    CenterHidden = false;
}

void TargetPositionMarkerScript::HideCenter()
{
    if (CenterHidden)
        return;
    ScaleCenter(engine::Vector3::Zero());
    CenterHidden = true;
}

void TargetPositionMarkerScript::SetCenterScale(float scale)
{
    // CenterHidden is not touched, so after a call on a hidden centre HideCenter still does
    // nothing and ShowCenter still goes to the full initial scale.
    ScaleCenter(CenterInitScale * scale);
}

void TargetPositionMarkerScript::ScaleCenter(const engine::Vector3& scale)
{
    // A marker without a child ends up here with an empty handle, which turns the centre calls
    // into no-ops on the transform.
    if (engine::Transform* center = Center.Get())
        foundation::MyLib::ScaleObject(*center, scale, kCenterScaleTime, 0);
}

} // namespace run
