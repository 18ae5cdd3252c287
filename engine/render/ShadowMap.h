#pragma once

#include "engine/math/Matrix4x4.h"
#include "engine/math/Vector3.h"
#include "engine/render/Bounds.h"
#include "engine/render/DrawList.h"

namespace engine
{

// The sun's one shadow map: a square depth image of the world seen along the light, through an orthographic
// box that follows the camera.
struct ShadowMapDef
{
    // Texels per side.
    int size = 2048;
    // World units across the box, both ways across the light.
    float extent = 60.0f;
    // World units along the camera's forward axis from the camera to the box's centre: the camera looks at
    // its target from about this far, so the box holds what is near it and a little behind the camera.
    float ahead = 20.0f;
    // World units from the centre toward the light and away from it: casters this far up still cast.
    float depth = 100.0f;
    // World units a receiver's depth is pulled toward the light before the comparison, and a receiver's
    // position is pushed along its normal in texels: together they keep lit surfaces from shadowing
    // themselves (acne) without lifting shadows visibly off their casters.
    float depthBias = 0.1f;
    float normalOffsetTexels = 1.5f;

    float TexelSize() const { return extent / static_cast<float>(size); }
};

// World to the shadow map's clip space (x, y and depth each in [-1, 1] inside the box; depth -1 nearest the
// light) for a directional light travelling along `lightDirection` (need not be unit; zero gives the box for
// a light straight down) and the camera `camera`. The box's centre is snapped to whole texels across the
// light, so a world point keeps its place within its texel while the camera moves and shadow edges do not
// shimmer.
Matrix4x4 ShadowViewProjection(const CameraData& camera, const Vector3& lightDirection,
                               const ShadowMapDef& def = {});

// Whether a mesh with local bounds `local` drawn through `localToWorld` may reach into the box of
// `shadowViewProjection` (its box around the box's axes overlaps it): casters that cannot are not drawn.
bool ReachesShadowBox(const Matrix4x4& shadowViewProjection, const Bounds& local,
                      const Matrix4x4& localToWorld);

} // namespace engine
