/*
 * Registers the component's fields under their data names and copies their values into the static
 * RenderSettings, so a field changed after Awake has no effect until Apply runs again.
 */
#include "engine/render/SceneRenderSettings.h"

#include "engine/core/FieldCodecs.h"
#include "engine/core/TypeInfo.h"
#include "engine/render/RenderSettings.h"

namespace engine
{

ENGINE_REGISTER_TYPE(SceneRenderSettings, "engine.SceneRenderSettings")
{
    type.Field("fog", &SceneRenderSettings::Fog)
        .Field("fogColor", &SceneRenderSettings::FogColor)
        .Field("fogStart", &SceneRenderSettings::FogStartDistance)
        .Field("fogEnd", &SceneRenderSettings::FogEndDistance)
        .Field("ambientLight", &SceneRenderSettings::AmbientLight);
}

void SceneRenderSettings::Apply() const
{
    // The colour and distances are handed over even when Fog is false.
    RenderSettings::SetFog(Fog);
    RenderSettings::SetFogColor(FogColor);
    RenderSettings::SetFogStartDistance(FogStartDistance);
    RenderSettings::SetFogEndDistance(FogEndDistance);
    RenderSettings::SetAmbientLight(AmbientLight);
}

} // namespace engine
