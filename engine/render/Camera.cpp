/*
 * Converts points between world, viewport and screen space, builds the view and projection
 * matrices, and keeps the runtime's main camera assigned. The screen conversions scale by the
 * pixel size and leave the perspective work to the viewport ones. Results are computed at each
 * call from the transform, the lens fields and Input's screen size, so changes show at once.
 * OnEnable and OnDisable share one candidate list, from which a successor is taken when the main
 * camera goes.
 */
#include "engine/render/Camera.h"

#include "engine/core/EnabledInstances.h"
#include "engine/core/FieldCodecs.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace engine
{

ENGINE_REGISTER_TYPE(Camera, "engine.Camera")
{
    Camera::DescribeFields(type);
}

void Camera::DescribeFields(TypeBuilder<Camera>& type)
{
    type.Field("fieldOfView", &Camera::m_FieldOfView);
    type.Field("aspect", &Camera::m_Aspect);
    type.Field("nearClipPlane", &Camera::m_Near);
    type.Field("farClipPlane", &Camera::m_Far);
    type.Field("backgroundColor", &Camera::m_BackgroundColor);
    type.Field("isMain", &Camera::m_IsMain);
}

namespace
{

// Enabled main-camera candidates in the order they were enabled.
EnabledInstances<Camera>& Candidates()
{
    static EnabledInstances<Camera> candidates;
    return candidates;
}

float TanHalfFov(float degrees)
{
    // Dividing by 360 rather than 180 halves the angle while converting it to radians: 60 degrees
    // gives tan(30°), about 0.577.
    return std::tan(degrees * std::numbers::pi_v<float> / 360.0f);
}

} // namespace

Camera* Camera::Main()
{
    Component* main = Runtime::MainCamera().Get();
    return main ? GameObject::Cast<Camera>(main) : nullptr;
}

float Camera::GetAspect() const
{
    if (m_Aspect > 0.0f)
        return m_Aspect;
    // The floor of 1 avoids dividing by zero when the screen has no height.
    return static_cast<float>(PixelWidth()) / static_cast<float>(std::max(PixelHeight(), 1));
}

int Camera::PixelWidth() const
{
    return Input::ScreenWidth();
}

int Camera::PixelHeight() const
{
    return Input::ScreenHeight();
}

Matrix4x4 Camera::WorldToCameraMatrix() const
{
    const Transform& transform = GetTransform();
    // Unit scale replaces the object's own, so scaling the camera's object does not distort the
    // view or its distances.
    return Matrix4x4::TRS(transform.GetPosition(), transform.GetRotation(), Vector3::One()).Inverse();
}

Matrix4x4 Camera::ProjectionMatrix() const
{
    // The GL perspective matrix for a camera looking along -z, times a flip of z: our cameras look along +z.
    const float f = 1.0f / TanHalfFov(m_FieldOfView);
    const float aspect = GetAspect();
    Matrix4x4 projection = Matrix4x4::Zero();
    projection(0, 0) = f / aspect;
    projection(1, 1) = f;
    // With the next term this maps depth to GL's range after the divide by w: z = near gives -near
    // / near = -1, and z = far gives 1. Near and far must differ.
    projection(2, 2) = (m_Far + m_Near) / (m_Far - m_Near);
    projection(2, 3) = -2.0f * m_Far * m_Near / (m_Far - m_Near);
    // Puts camera-space z into w, so the divide by w shrinks distant things.
    projection(3, 2) = 1.0f;
    return projection;
}

Vector3 Camera::ViewportToWorldPoint(const Vector3& viewport) const
{
    const float tanHalf = TanHalfFov(m_FieldOfView);
    const float depth = viewport.z;
    // Viewport 0 to 1 becomes -1 to 1, then scales with the half-size of the view at that depth.
    // Depth 0 gives the camera's position whatever x and y are.
    const Vector3 local((viewport.x * 2.0f - 1.0f) * depth * tanHalf * GetAspect(),
                        (viewport.y * 2.0f - 1.0f) * depth * tanHalf, depth);
    const Transform& transform = GetTransform();
    return transform.GetPosition() + transform.GetRotation() * local;
}

Vector3 Camera::WorldToViewportPoint(const Vector3& world) const
{
    const Vector3 local = WorldToCameraMatrix().MultiplyPoint3x4(world);
    const float tanHalf = TanHalfFov(m_FieldOfView);
    // A point in the camera's own plane has no projection; the centre of the view at depth 0
    // stands in and avoids dividing by zero.
    if (std::fabs(local.z) < 1e-12f)
        return {0.5f, 0.5f, 0.0f};
    // Behind the camera z is negative, so x and y come out mirrored; callers must check the
    // returned z.
    const float x = local.x / (local.z * tanHalf * GetAspect());
    const float y = local.y / (local.z * tanHalf);
    return {(x + 1.0f) * 0.5f, (y + 1.0f) * 0.5f, local.z};
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& screen) const
{
    return ViewportToWorldPoint({screen.x / static_cast<float>(PixelWidth()),
                                 screen.y / static_cast<float>(PixelHeight()), screen.z});
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const
{
    const Vector3 viewport = WorldToViewportPoint(world);
    return {viewport.x * static_cast<float>(PixelWidth()), viewport.y * static_cast<float>(PixelHeight()),
            viewport.z};
}

void Camera::OnEnable()
{
    if (!m_IsMain)
        return;
    // Joins the list even when another camera is main, so that it can take over later.
    Candidates().Add(*this);
    if (!Runtime::MainCamera())
        Runtime::SetMainCamera(this);
}

void Camera::OnDisable()
{
    auto& candidates = Candidates();
    // Removal comes before choosing a successor, so this camera cannot be picked again.
    candidates.Remove(*this);
    if (Runtime::MainCamera().Get() != this)
        return;
    Runtime::SetMainCamera(candidates.First());
}

} // namespace engine
