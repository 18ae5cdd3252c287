#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

#include <optional>

namespace engine
{
class Camera;
} // namespace engine

namespace run
{

// Keeps the camera's horizontal angle of view across screen shapes: each frame it sets the camera's
// vertical field of view from HorizontalFieldOfView and the camera's aspect, never below
// MinVerticalFielOfView, divided by a damped zoom. It recomputes only when the aspect, the horizontal angle
// or the damped zoom changed since the last time.
class HorizontalFieldOfViewScript final : public engine::Component
{
    ENGINE_TYPE(HorizontalFieldOfViewScript, engine::Component)
public:
    float HorizontalFieldOfView = 60.0f; // degrees: horizontal angle to keep (authored per camera)
    float MinVerticalFielOfView = 60.0f; // degrees: smallest vertical angle allowed (authored per camera)
    float Zoom = 1.0f;                   // zoom aimed at: 1 = none, larger narrows the view; must be above 0
    float ZoomSmoothTime = 1.0f;         // s: damping time of the zoom
    engine::Handle<engine::Camera> MainCamera; // the camera of this object, found at the first frame

    float PreviousAspect = 0;
    float PreviousHorizontalFieldOfView = 0;
    float PreviousZoom = 0;
    float CurrentZoom = 1.0f; // damped zoom, Zoom at creation; at 0 or less the angle is left as it was
    float ZoomVelocity = 0;   // damping velocity of the zoom, per second

    // The damped zoom snaps to Zoom once it is this close.
    static constexpr float kZoomSnapDistance = 0.001f;
    // A perspective projection needs a vertical angle below 180 degrees.
    static constexpr float kMaxVerticalFieldOfView = 179.0f; // degrees

    // The vertical field of view, in degrees, that shows `horizontalFieldOfView` degrees across a screen of
    // width / height `aspect`, at least `minVerticalFieldOfView` degrees before the zoom, divided by `zoom`
    // and kept below 180. Nothing when the aspect or the zoom is 0 or less (no meaningful angle).
    static std::optional<float> VerticalFieldOfView(float horizontalFieldOfView, float aspect,
                                                    float minVerticalFieldOfView, float zoom);

protected:
    void Awake() override;
    void Start() override;
    void Update() override;

private:
    void UpdateZoom(float deltaTime);
    bool InputsChanged(float aspect) const;
};

} // namespace run
