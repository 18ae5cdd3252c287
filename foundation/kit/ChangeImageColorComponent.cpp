/*
 * Passes colours between the animation and a UI image; both methods dereference the handle
 * unchecked, so HasTarget must hold first.
 */
#include "foundation/kit/ChangeImageColorComponent.h"

namespace foundation
{

ENGINE_REGISTER_TYPE(ChangeImageColorComponent, "foundation.ChangeImageColorComponent") {}

engine::Color ChangeImageColorComponent::ReadColor() const
{
    return ImageComponent->GetColor();
}

void ChangeImageColorComponent::WriteColor(const engine::Color& color)
{
    ImageComponent->SetColor(color);
}

} // namespace foundation
