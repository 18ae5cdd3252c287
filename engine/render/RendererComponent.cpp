/*
 * Keeps the material slots of a renderer and the list of enabled renderers that
 * Renderer::BuildFrame walks. OnEnable and OnDisable maintain that list. m_Owned holds flags by
 * slot index beside m_Materials and tells OwnedCopy whether a slot already has a private clone or
 * still the shared asset.
 */
#include "engine/render/RendererComponent.h"

#include "engine/core/EnabledInstances.h"
#include "engine/render/RenderAssets.h"

namespace engine
{

ENGINE_REGISTER_TYPE(RendererComponent, "engine.RendererComponent")
{
    RendererComponent::DescribeFields(type);
}

void RendererComponent::DescribeFields(TypeBuilder<RendererComponent>& type)
{
    type.Field("materials", &RendererComponent::m_Materials);
    type.Field("castShadows", &RendererComponent::m_CastShadows);
    type.Field("receiveShadows", &RendererComponent::m_ReceiveShadows);
}

namespace
{

EnabledInstances<RendererComponent>& Enabled()
{
    static EnabledInstances<RendererComponent> enabled;
    return enabled;
}

} // namespace

std::shared_ptr<Material> RendererComponent::GetSharedMaterial() const
{
    return m_Materials.empty() ? nullptr : m_Materials.front();
}

void RendererComponent::SetSharedMaterial(std::shared_ptr<Material> material)
{
    if (m_Materials.empty())
        m_Materials.resize(1);
    m_Materials.front() = std::move(material);
    // Keeps the flags of the other slots; only slot 0 goes back to shared, so the next GetMaterial
    // clones the new material.
    m_Owned.resize(m_Materials.size());
    m_Owned.front() = false;
}

void RendererComponent::SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials)
{
    m_Materials = std::move(materials);
    m_Owned.assign(m_Materials.size(), false);
}

std::shared_ptr<Material> RendererComponent::OwnedCopy(size_t slot)
{
    // The slots can be filled without the flags, as through the materials data field: three
    // materials with no flags give three false ones here, so each is cloned on first use.
    m_Owned.resize(m_Materials.size());
    std::shared_ptr<Material>& material = m_Materials[slot];
    if (material && !m_Owned[slot])
    {
        // The clone replaces the slot's pointer, so GetSharedMaterial returns it too from now on.
        material = material->Clone();
        m_Owned[slot] = true;
    }
    return material;
}

std::shared_ptr<Material> RendererComponent::GetMaterial()
{
    return m_Materials.empty() ? nullptr : OwnedCopy(0);
}

std::vector<std::shared_ptr<Material>> RendererComponent::GetMaterials()
{
    for (size_t slot = 0; slot < m_Materials.size(); ++slot)
        OwnedCopy(slot);
    return m_Materials;
}

void RendererComponent::AddShadowedDraw(DrawList& list, DrawItem item) const
{
    item.castShadows = m_CastShadows;
    item.receiveShadows = m_ReceiveShadows;
    list.Add(item);
}

std::vector<RendererComponent*> RendererComponent::ActiveRenderers()
{
    return Enabled().Live();
}

void RendererComponent::OnEnable()
{
    Enabled().Add(*this);
}

void RendererComponent::OnDisable()
{
    Enabled().Remove(*this);
}

} // namespace engine
