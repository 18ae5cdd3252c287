/*
 * Keeps the scene-wide fog, ambient light and post-processing values in one static struct that the
 * getters and setters read and write directly. Fog and ambient light are pulled by
 * Renderer::BuildFrame, so a change shows in the next frame built, while the post-processing
 * switch is pushed to the installed back end as soon as it is set.
 */
#include "engine/render/RenderSettings.h"

#include "engine/core/TestReset.h"
#include "engine/render/Renderer.h"

namespace engine
{

namespace
{

struct Settings
{
    bool fog = false;
    Color fogColor = Color(0.5f, 0.5f, 0.5f, 1.0f);
    float fogStart = 0.0f;
    float fogEnd = 300.0f;
    Color ambient = Color(0.2f, 0.2f, 0.2f, 1.0f);
    bool postProcessing = false;
};

Settings& State()
{
    static Settings settings;
    return settings;
}

} // namespace

bool RenderSettings::GetFog()
{
    return State().fog;
}
void RenderSettings::SetFog(bool enabled)
{
    State().fog = enabled;
}
Color RenderSettings::GetFogColor()
{
    return State().fogColor;
}
void RenderSettings::SetFogColor(const Color& color)
{
    State().fogColor = color;
}
float RenderSettings::GetFogStartDistance()
{
    return State().fogStart;
}
void RenderSettings::SetFogStartDistance(float distance)
{
    State().fogStart = distance;
}
float RenderSettings::GetFogEndDistance()
{
    return State().fogEnd;
}
void RenderSettings::SetFogEndDistance(float distance)
{
    State().fogEnd = distance;
}
Color RenderSettings::GetAmbientLight()
{
    return State().ambient;
}
void RenderSettings::SetAmbientLight(const Color& color)
{
    State().ambient = color;
}

bool RenderSettings::GetPostProcessing()
{
    return State().postProcessing;
}
void RenderSettings::SetPostProcessing(bool enabled)
{
    State().postProcessing = enabled;
    // Null while no back end is installed; one constructed later reads the stored value itself.
    if (RenderBackend* backend = Renderer::Backend())
        backend->SetPostProcessing(enabled);
}

void RenderSettings::ResetForTests()
{
    State() = Settings{};
    // Replacing the struct does not reach the installed back end, so the setter passes the default
    // on.
    SetPostProcessing(State().postProcessing);
}
ENGINE_REGISTER_TEST_RESET(Engine, RenderSettings, &RenderSettings::ResetForTests);

} // namespace engine
