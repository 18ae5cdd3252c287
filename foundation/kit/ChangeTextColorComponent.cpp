/*
 * Passes colours between the animation and a UI text, relying on HasTarget having confirmed the
 * unchecked handle.
 */
#include "foundation/kit/ChangeTextColorComponent.h"

namespace foundation
{

ENGINE_REGISTER_TYPE(ChangeTextColorComponent, "foundation.ChangeTextColorComponent") {}

engine::Color ChangeTextColorComponent::ReadColor() const
{
    return TextComponent->GetColor();
}

void ChangeTextColorComponent::WriteColor(const engine::Color& color)
{
    TextComponent->SetColor(color);
}

} // namespace foundation
