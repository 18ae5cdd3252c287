/*
 * Keeps the set of enabled lights and turns each light's settings and transform into the plain
 * LightData that rendering reads. OnEnable and OnDisable maintain the set that ActiveLights
 * returns.
 */
#include "engine/render/Light.h"

#include "engine/core/EnabledInstances.h"
#include "engine/core/FieldCodecs.h"
#include "engine/core/Transform.h"

#include <algorithm>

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
    type.Field("shadows", &Light::m_Shadows);
    type.Field("shadowStrength", &Light::m_ShadowStrength);
}

namespace
{

EnabledInstances<Light>& Enabled()
{
    // Built on first use, so it does not depend on the initialization order of globals in other
    // source files.
    static EnabledInstances<Light> enabled;
    return enabled;
}

} // namespace

LightData Light::ToData() const
{
    LightData data;
    data.type = m_Type;
    // Intensity is folded into the colour: red 0.5 at intensity 2 becomes 1.0. Alpha is left
    // unscaled.
    data.color = Color(m_Color.r * m_Intensity, m_Color.g * m_Intensity, m_Color.b * m_Intensity, m_Color.a);
    data.direction = GetTransform().Forward();
    data.position = GetTransform().GetPosition();
    data.range = m_Range;
    data.shadows = m_Shadows;
    data.shadowStrength = std::clamp(m_ShadowStrength, 0.0f, 1.0f);
    return data;
}

std::vector<Light*> Light::ActiveLights()
{
    return Enabled().Live();
}

void Light::OnEnable()
{
    Enabled().Add(*this);
}

void Light::OnDisable()
{
    Enabled().Remove(*this);
}

} // namespace engine
