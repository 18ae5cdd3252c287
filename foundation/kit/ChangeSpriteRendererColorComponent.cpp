/*
 * Passes colours between the animation and a sprite renderer; neither method checks the handle, so
 * HasTarget must be true beforehand.
 */
#include "foundation/kit/ChangeSpriteRendererColorComponent.h"

namespace foundation
{

ENGINE_REGISTER_TYPE(ChangeSpriteRendererColorComponent, "foundation.ChangeSpriteRendererColorComponent") {}

engine::Color ChangeSpriteRendererColorComponent::ReadColor() const
{
    return SpriteRendererComponent->GetColor();
}

void ChangeSpriteRendererColorComponent::WriteColor(const engine::Color& color)
{
    SpriteRendererComponent->SetColor(color);
}

} // namespace foundation
