/*
 * Connects the colour animation to a mesh renderer: the starting colour is read from the shared
 * material list, while every write goes through GetMaterials.
 */
#include "foundation/kit/ChangeMeshColorComponent.h"

namespace foundation
{

ENGINE_REGISTER_TYPE(ChangeMeshColorComponent, "foundation.ChangeMeshColorComponent") {}

engine::Color ChangeMeshColorComponent::ReadColor() const
{
    const auto& materials = MeshRendererComponent->GetSharedMaterials();
    // An empty list and a null first entry both count as white.
    return !materials.empty() && materials.front() ? materials.front()->GetColor() : engine::Color::White();
}

void ChangeMeshColorComponent::WriteColor(const engine::Color& color)
{
    for (const auto& material : MeshRendererComponent->GetMaterials())
        if (material)
            material->SetColor(color);
}

void ChangeMeshColorComponent::OnReachedTarget()
{
    // Writes NewColor itself, not the last eased value.
    for (const auto& material : MeshRendererComponent->GetMaterials())
        if (material)
            material->SetColor("_TintColor", NewColor);
}

} // namespace foundation
