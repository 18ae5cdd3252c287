#include "engine/render/RendererComponent.h"

#include "engine/render/RenderAssets.h"

#include <algorithm>

namespace engine
{

ENGINE_REGISTER_TYPE(RendererComponent, "engine.RendererComponent")
{
    RendererComponent::DescribeFields(type);
}

void RendererComponent::DescribeFields(TypeBuilder<RendererComponent>& type)
{
    type.Field("materials", &RendererComponent::m_Materials);
}

namespace
{

std::vector<Handle<RendererComponent>>& Enabled()
{
    static std::vector<Handle<RendererComponent>> enabled;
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
    m_Owned.resize(m_Materials.size());
    std::shared_ptr<Material>& material = m_Materials[slot];
    if (material && !m_Owned[slot])
    {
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

std::vector<RendererComponent*> RendererComponent::ActiveRenderers()
{
    // Handles drop renderers freed without callbacks (a runtime reset); compact them away here.
    std::vector<Handle<RendererComponent>>& enabled = Enabled();
    std::vector<RendererComponent*> active;
    active.reserve(enabled.size());
    size_t kept = 0;
    for (const Handle<RendererComponent>& handle : enabled)
    {
        if (RendererComponent* renderer = handle.Get())
        {
            active.push_back(renderer);
            enabled[kept++] = handle;
        }
    }
    enabled.resize(kept);
    return active;
}

void RendererComponent::OnEnable()
{
    Enabled().push_back(this);
}

void RendererComponent::OnDisable()
{
    std::vector<Handle<RendererComponent>>& enabled = Enabled();
    enabled.erase(std::remove_if(enabled.begin(), enabled.end(),
                                 [this](const Handle<RendererComponent>& handle)
                                 { return handle.Get() == this; }),
                  enabled.end());
}

} // namespace engine
