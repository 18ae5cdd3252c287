#pragma once

#include "engine/core/Handle.h"
#include "engine/render/Camera.h"
#include "foundation/kit/TimedAnimationComponent.h"

namespace foundation
{

// Eases a camera's background colour; with ChangeFog, the scene's fog colour is set to the main camera's
// background colour at each step and at the end.
class ChangeCameraColorComponent : public ColorAnimationComponent
{
    ENGINE_TYPE(ChangeCameraColorComponent, engine::Component)
public:
    engine::Handle<engine::Camera>
        CameraComponent; // may be empty or destroyed: the animation then ends without writing
    bool ChangeFog = false;

protected:
    bool HasTarget() const override { return static_cast<bool>(CameraComponent); }
    engine::Color ReadColor() const override;
    void WriteColor(const engine::Color& color) override;
    void OnReachedTarget() override;
};

} // namespace foundation
