/*
 * Derives the camera's vertical angle from a horizontal one that stays the same on every screen
 * shape. Each Update damps the zoom first, then compares aspect, horizontal angle and damped zoom
 * with the values remembered from the last computation. Only a difference leads to
 * VerticalFieldOfView and a write to the camera, so a settled view costs a few comparisons per
 * frame.
 */
#include "run/camera/HorizontalFieldOfViewScript.h"

#include "engine/core/FieldCodecs.h"
#include "engine/core/Time.h"
#include "engine/math/MathFunctions.h"
#include "engine/math/Smoothing.h"
#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>

namespace run
{

ENGINE_REGISTER_TYPE(HorizontalFieldOfViewScript, "run.HorizontalFieldOfViewScript")
{
    type.Field("HorizontalFieldOfView", &HorizontalFieldOfViewScript::HorizontalFieldOfView)
        .Field("MinVerticalFielOfView", &HorizontalFieldOfViewScript::MinVerticalFielOfView)
        .Field("Zoom", &HorizontalFieldOfViewScript::Zoom)
        .Field("ZoomSmoothTime", &HorizontalFieldOfViewScript::ZoomSmoothTime)
        .Field("MainCamera", &HorizontalFieldOfViewScript::MainCamera);
}

std::optional<float> HorizontalFieldOfViewScript::VerticalFieldOfView(float horizontalFieldOfView,
                                                                      float aspect,
                                                                      float minVerticalFieldOfView,
                                                                      float zoom)
{
    // Written as negated comparisons so that a NaN is refused along with 0 and negative values.
    if (!(aspect > 0) || !(zoom > 0))
        return std::nullopt;
    // Half angles are related through the screen plane: 60 degrees across at aspect 0.5 gives tan
    // 30 / 0.5 = 1.155, so about 98 degrees vertically; at aspect 2 it gives about 32.
    float vertical = 2.0f * std::atan(std::tan(horizontalFieldOfView * engine::kDeg2Rad / 2.0f) / aspect);
    // The minimum applies before the zoom, so a minimum of 60 with zoom 2 can still end at 30
    // degrees.
    if (vertical * engine::kRad2Deg < minVerticalFieldOfView)
        vertical = minVerticalFieldOfView * engine::kDeg2Rad;
    return std::min(vertical / zoom * engine::kRad2Deg, kMaxVerticalFieldOfView);
}

void HorizontalFieldOfViewScript::Awake()
{
    CurrentZoom = Zoom;
}

void HorizontalFieldOfViewScript::Start()
{
    if (!MainCamera)
        MainCamera = GetComponent<engine::Camera>();
}

void HorizontalFieldOfViewScript::Update()
{
    if (!MainCamera)
        MainCamera = GetComponent<engine::Camera>();
    engine::Camera* camera = MainCamera.Get();
    if (!camera)
        return;
    UpdateZoom(static_cast<float>(engine::Time::DeltaTime()));
    const float aspect = camera->GetAspect();
    if (!InputsChanged(aspect))
        return;
    // Remembered even when no angle results, so refused inputs are not computed again until one of
    // them changes.
    PreviousAspect = aspect;
    PreviousHorizontalFieldOfView = HorizontalFieldOfView;
    PreviousZoom = CurrentZoom;
    if (const std::optional<float> vertical =
            VerticalFieldOfView(HorizontalFieldOfView, aspect, MinVerticalFielOfView, CurrentZoom))
        camera->SetFieldOfView(*vertical);
}

void HorizontalFieldOfViewScript::UpdateZoom(float deltaTime)
{
    // Damping only creeps towards its goal; the snap ends the creep, and with it the recomputation
    // on each frame.
    if (std::abs(Zoom - CurrentZoom) <= kZoomSnapDistance)
        CurrentZoom = Zoom;
    else
        CurrentZoom = engine::SmoothDamp(CurrentZoom, Zoom, ZoomVelocity, ZoomSmoothTime, deltaTime);
}

bool HorizontalFieldOfViewScript::InputsChanged(float aspect) const
{
    return aspect != PreviousAspect || HorizontalFieldOfView != PreviousHorizontalFieldOfView ||
           CurrentZoom != PreviousZoom;
}

} // namespace run
