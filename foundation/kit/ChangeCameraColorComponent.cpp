#include "foundation/kit/ChangeCameraColorComponent.h"

#include "engine/render/RenderSettings.h"

namespace foundation
{

ENGINE_REGISTER_TYPE(ChangeCameraColorComponent, "foundation.ChangeCameraColorComponent") {}

namespace
{

// The fog follows the main camera, which need not be the animated one.
void FogFromMainCamera()
{
    if (const engine::Camera* main = engine::Camera::Main())
        engine::RenderSettings::SetFogColor(main->GetBackgroundColor());
}

} // namespace

engine::Color ChangeCameraColorComponent::ReadColor() const
{
    return CameraComponent->GetBackgroundColor();
}

void ChangeCameraColorComponent::WriteColor(const engine::Color& color)
{
    CameraComponent->SetBackgroundColor(color);
    if (ChangeFog)
        FogFromMainCamera();
}

void ChangeCameraColorComponent::OnReachedTarget()
{
    if (ChangeFog)
        FogFromMainCamera();
}

} // namespace foundation
