#pragma once

#include "engine/math/Color.h"

namespace engine
{

// Scene-wide render settings: the ambient light, linear fog and the post-processing pass. Fog is by distance
// along the camera's forward axis: none nearer than the start distance, the fog colour alone from the end
// distance on, linear between. Main thread only; ResetForTests restores the defaults.
class RenderSettings
{
public:
    static bool GetFog();
    static void SetFog(bool enabled);
    static Color GetFogColor();
    static void SetFogColor(const Color& color);
    // World units.
    static float GetFogStartDistance();
    static void SetFogStartDistance(float distance);
    static float GetFogEndDistance();
    static void SetFogEndDistance(float distance);

    // Added to every lit surface (times its colour); default (0.2, 0.2, 0.2).
    static Color GetAmbientLight();
    static void SetAmbientLight(const Color& color);

    // The full-screen post-processing pass (a colour grade and a vignette), off by default. Setting it also
    // switches the back end installed in Renderer at once; a back end created later starts with this value.
    static bool GetPostProcessing();
    static void SetPostProcessing(bool enabled);

    // Restores the defaults, the installed back end's post-processing switch included.
    static void ResetForTests();
};

} // namespace engine
