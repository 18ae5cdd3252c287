#include "engine/render/Light.h"

#include "engine/core/FieldCodecs.h"
#include "engine/core/Transform.h"

namespace engine
{

ENGINE_REGISTER_TYPE(Light, "engine.Light")
{
    Light::DescribeFields(type);
}

void Light::DescribeFields(TypeBuilder<Light>& type)
{
    type.Field("type", &Light::m_Type);
    type.Field("color", &Light::m_Color);
    type.Field("intensity", &Light::m_Intensity);
    type.Field("range", &Light::m_Range);
}

namespace
{

std::vector<Handle<Light>>& Enabled()
{
    static std::vector<Handle<Light>> enabled;
    return enabled;
}

} // namespace

LightData Light::ToData() const
{
    LightData data;
    data.type = m_Type;
    data.color = Color(m_Color.r * m_Intensity, m_Color.g * m_Intensity, m_Color.b * m_Intensity, m_Color.a);
    data.direction = GetTransform().Forward();
    data.position = GetTransform().GetPosition();
    data.range = m_Range;
    return data;
}

std::vector<Light*> Light::ActiveLights()
{
    auto& enabled = Enabled();
    std::erase_if(enabled, [](const Handle<Light>& handle) { return !handle; });
    std::vector<Light*> lights;
    lights.reserve(enabled.size());
    for (const Handle<Light>& handle : enabled)
        lights.push_back(handle.Get());
    return lights;
}

void Light::OnEnable()
{
    Enabled().push_back(this);
}

void Light::OnDisable()
{
    std::erase_if(Enabled(), [this](const Handle<Light>& handle) { return handle.Get() == this; });
}

} // namespace engine
