#pragma once

#include "engine/core/Component.h"
#include "engine/render/DrawList.h"

#include <vector>

namespace engine
{

// A light that shines while it is active and enabled (switch it with SetEnabled). A directional light shines
// along its object's forward axis; a point light from its object's position, falling off to 0 at its range.
// Lit shaders take the first directional light and up to kMaxPointLights point lights, in enabling order.
// That directional light casts shadows when its `shadows` setting says so (back ends that draw: GL, window
// and offscreen); point lights cast none.
class Light final : public Component
{
    ENGINE_TYPE(Light, Component)
public:
    static constexpr int kMaxPointLights = 4;

    LightType GetLightType() const { return m_Type; }
    void SetLightType(LightType type) { m_Type = type; }
    Color GetColor() const { return m_Color; }
    void SetColor(const Color& color) { m_Color = color; }
    float GetIntensity() const { return m_Intensity; }
    void SetIntensity(float intensity) { m_Intensity = intensity; }
    // World units (point lights).
    float GetRange() const { return m_Range; }
    void SetRange(float range) { m_Range = range; }
    // The shadows it casts (directional lights only; None by default).
    LightShadows GetShadows() const { return m_Shadows; }
    void SetShadows(LightShadows shadows) { m_Shadows = shadows; }
    // How much of the light a shadow takes away, 0 to 1 (values outside are clamped when drawn).
    float GetShadowStrength() const { return m_ShadowStrength; }
    void SetShadowStrength(float strength) { m_ShadowStrength = strength; }

    LightData ToData() const;

    // Every light that is active and enabled now, in the order they were enabled.
    static std::vector<Light*> ActiveLights();

    // Registers the data fields (they are private members); for the type registration only.
    static void DescribeFields(TypeBuilder<Light>& type);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    LightType m_Type = LightType::Directional;
    Color m_Color = Color::White();
    float m_Intensity = 1.0f;
    float m_Range = 10.0f;
    LightShadows m_Shadows = LightShadows::None;
    float m_ShadowStrength = 1.0f;
};

} // namespace engine
