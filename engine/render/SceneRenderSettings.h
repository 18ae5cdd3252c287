#pragma once

#include "engine/core/Component.h"
#include "engine/math/Color.h"

namespace engine
{

// A scene's render settings as data: when it wakes it sets the fog and the ambient light of RenderSettings,
// which stay until something changes them.
class SceneRenderSettings final : public Component
{
    ENGINE_TYPE(SceneRenderSettings, Component)
public:
    bool Fog = false;
    Color FogColor = Color(0.5f, 0.5f, 0.5f, 1.0f);
    float FogStartDistance = 0.0f;
    float FogEndDistance = 300.0f;
    Color AmbientLight = Color(0.2f, 0.2f, 0.2f, 1.0f);

    void Apply() const;

protected:
    void Awake() override { Apply(); }
};

} // namespace engine
