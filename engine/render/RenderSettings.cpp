#include "engine/render/RenderSettings.h"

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

Settings& S()
{
    static Settings settings;
    return settings;
}

} // namespace

bool RenderSettings::GetFog()
{
    return S().fog;
}
void RenderSettings::SetFog(bool enabled)
{
    S().fog = enabled;
}
Color RenderSettings::GetFogColor()
{
    return S().fogColor;
}
void RenderSettings::SetFogColor(const Color& color)
{
    S().fogColor = color;
}
float RenderSettings::GetFogStartDistance()
{
    return S().fogStart;
}
void RenderSettings::SetFogStartDistance(float distance)
{
    S().fogStart = distance;
}
float RenderSettings::GetFogEndDistance()
{
    return S().fogEnd;
}
void RenderSettings::SetFogEndDistance(float distance)
{
    S().fogEnd = distance;
}
Color RenderSettings::GetAmbientLight()
{
    return S().ambient;
}
void RenderSettings::SetAmbientLight(const Color& color)
{
    S().ambient = color;
}

bool RenderSettings::GetPostProcessing()
{
    return S().postProcessing;
}
void RenderSettings::SetPostProcessing(bool enabled)
{
    S().postProcessing = enabled;
    if (RenderBackend* backend = Renderer::Backend())
        backend->SetPostProcessing(enabled);
}

void RenderSettings::ResetForTests()
{
    S() = Settings{};
    SetPostProcessing(S().postProcessing);
}

} // namespace engine
