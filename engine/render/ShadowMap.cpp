/*
 * Builds the matrix that takes world points into the shadow box, and tests casters against that
 * box. ShadowViewProjection derives axes from the light alone and a centre from the camera, then
 * writes one matrix row per axis; ReachesShadowBox works on its result.
 */
#include "engine/render/ShadowMap.h"

#include <cmath>

namespace engine
{

namespace
{

// Unit axes across the light (right, up) and along it (forward).
struct LightAxes
{
    Vector3 right;
    Vector3 up;
    Vector3 forward;
};

LightAxes AxesOf(const Vector3& direction)
{
    const float length = direction.Magnitude();
    // A direction too short to normalise counts as straight down.
    const Vector3 forward = length > 1e-6f ? direction / length : Vector3::Down();
    // World up makes a poor reference for a light that travels nearly along it.
    const Vector3 reference = std::fabs(forward.y) > 0.99f ? Vector3::Forward() : Vector3::Up();
    const Vector3 right = Vector3::Cross(reference, forward).Normalized();
    // Unit length already, as the cross product of two perpendicular unit vectors.
    return {right, Vector3::Cross(forward, right), forward};
}

float SnapToTexel(float value, float texel)
{
    // Rounds to the nearest multiple: with a texel of 0.5, 1.3 gives floor(3.1) * 0.5 = 1.5.
    return std::floor(value / texel + 0.5f) * texel;
}

void SetRow(Matrix4x4& matrix, int row, const Vector3& axis, float centre, float halfSize)
{
    // Maps centre to 0 and centre plus or minus halfSize to plus or minus 1: at halfSize 30, a
    // point 15 units along the axis from the centre lands at 0.5.
    matrix(row, 0) = axis.x / halfSize;
    matrix(row, 1) = axis.y / halfSize;
    matrix(row, 2) = axis.z / halfSize;
    matrix(row, 3) = -centre / halfSize;
}

} // namespace

Matrix4x4 ShadowViewProjection(const CameraData& camera, const Vector3& lightDirection,
                               const ShadowMapDef& def)
{
    const LightAxes axes = AxesOf(lightDirection);
    const Vector3 centre = camera.position + camera.forward * def.ahead;
    const float texel = def.TexelSize();
    Matrix4x4 matrix;
    SetRow(matrix, 0, axes.right, SnapToTexel(Vector3::Dot(centre, axes.right), texel), def.extent * 0.5f);
    SetRow(matrix, 1, axes.up, SnapToTexel(Vector3::Dot(centre, axes.up), texel), def.extent * 0.5f);
    // Depth is not snapped, since moving along the light does not shift texels.
    SetRow(matrix, 2, axes.forward, Vector3::Dot(centre, axes.forward), def.depth);
    return matrix;
}

bool ReachesShadowBox(const Matrix4x4& shadowViewProjection, const Bounds& local,
                      const Matrix4x4& localToWorld)
{
    // The matrix is orthographic, so no divide by w is needed. The test is conservative: a rotated
    // caster may pass without truly overlapping.
    const Bounds inBox = local.Transformed(shadowViewProjection * localToWorld);
    const Vector3 min = inBox.Min();
    const Vector3 max = inBox.Max();
    return min.x <= 1.0f && max.x >= -1.0f && min.y <= 1.0f && max.y >= -1.0f && min.z <= 1.0f &&
           max.z >= -1.0f;
}

} // namespace engine
