#pragma once

#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Vector3.h"

namespace engine
{

// A perspective camera at its object's pose, looking along the object's forward axis (+z). Screen points
// are in pixels from the bottom-left of the screen, y up (the screen is Input's screen size), with z the
// distance from the camera along its forward axis, in world units.
//
// A camera marked main (the default) becomes the runtime's main camera when it is enabled and there is none;
// when the main camera is disabled, the next enabled main camera takes over.
class Camera final : public Component
{
    ENGINE_TYPE(Camera, Component)
public:
    // The runtime's main camera; null when there is none.
    static Camera* Main();

    // Vertical field of view, degrees.
    float GetFieldOfView() const { return m_FieldOfView; }
    void SetFieldOfView(float degrees) { m_FieldOfView = degrees; }
    // Width over height; the screen's unless set. ResetAspect returns to the screen's.
    float GetAspect() const;
    void SetAspect(float aspect) { m_Aspect = aspect; }
    void ResetAspect() { m_Aspect = 0.0f; }
    // Clipping planes, world units in front of the camera.
    float GetNearClipPlane() const { return m_Near; }
    void SetNearClipPlane(float distance) { m_Near = distance; }
    float GetFarClipPlane() const { return m_Far; }
    void SetFarClipPlane(float distance) { m_Far = distance; }
    // The colour the frame is cleared to.
    Color GetBackgroundColor() const { return m_BackgroundColor; }
    void SetBackgroundColor(const Color& color) { m_BackgroundColor = color; }

    int PixelWidth() const;
    int PixelHeight() const;

    // World to camera space (left-handed: x right, y up, z forward; no scale).
    Matrix4x4 WorldToCameraMatrix() const;
    // Camera space to GL clip space: the left-handed camera's +z maps to GL's -z here and nowhere else.
    Matrix4x4 ProjectionMatrix() const;

    // Pixel (x, y) and distance z in front of the camera to a world point.
    Vector3 ScreenToWorldPoint(const Vector3& screen) const;
    // A world point to pixel (x, y) and its distance z in front of the camera (negative behind it).
    Vector3 WorldToScreenPoint(const Vector3& world) const;
    // As above with x and y in [0, 1] over the screen.
    Vector3 ViewportToWorldPoint(const Vector3& viewport) const;
    Vector3 WorldToViewportPoint(const Vector3& world) const;

    // Registers the data fields (they are private members); for the type registration only.
    static void DescribeFields(TypeBuilder<Camera>& type);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    float m_FieldOfView = 60.0f;
    float m_Aspect = 0.0f; // 0: the screen's
    float m_Near = 0.3f;
    float m_Far = 1000.0f;
    Color m_BackgroundColor = Color(0.19f, 0.3f, 0.47f, 0.0f);
    bool m_IsMain = true;
};

} // namespace engine
