#pragma once

#include "engine/core/Component.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

#include <string_view>
#include <vector>

namespace engine
{

enum class Space
{
    Self,
    World,
};

// Position, rotation and scale of a scene object, relative to its parent; and the object's place in the
// hierarchy (parent, ordered children). Every object has exactly one, its first component.
class Transform : public Component
{
    ENGINE_TYPE(Transform, Component)
public:
    Vector3 GetLocalPosition() const { return m_LocalPosition; }
    void SetLocalPosition(const Vector3& position);
    Quaternion GetLocalRotation() const { return m_LocalRotation; }
    void SetLocalRotation(const Quaternion& rotation);
    Vector3 GetLocalScale() const { return m_LocalScale; }
    void SetLocalScale(const Vector3& scale);
    // Euler angles in degrees, applied about z, then x, then y; read back in [0, 360).
    Vector3 GetLocalEulerAngles() const;
    void SetLocalEulerAngles(const Vector3& angles);

    Vector3 GetPosition() const;
    void SetPosition(const Vector3& position);
    Quaternion GetRotation() const;
    void SetRotation(const Quaternion& rotation);
    Vector3 GetEulerAngles() const;
    void SetEulerAngles(const Vector3& angles);
    // The product of the scales up the hierarchy (exact without rotated, non-uniform parents).
    Vector3 GetLossyScale() const;
    void SetPositionAndRotation(const Vector3& position, const Quaternion& rotation);

    Vector3 Forward() const;
    Vector3 Right() const;
    Vector3 Up() const;

    Matrix4x4 LocalToWorldMatrix() const;
    Matrix4x4 WorldToLocalMatrix() const;
    // Points use position, rotation and scale; directions only rotation; vectors rotation and scale.
    Vector3 TransformPoint(const Vector3& point) const;
    Vector3 InverseTransformPoint(const Vector3& point) const;
    Vector3 TransformDirection(const Vector3& direction) const;
    Vector3 InverseTransformDirection(const Vector3& direction) const;
    Vector3 TransformVector(const Vector3& vector) const;
    Vector3 InverseTransformVector(const Vector3& vector) const;

    void Translate(const Vector3& translation, Space relativeTo = Space::Self);
    // Rotates by Euler angles (degrees) about the local axes (Self) or the world axes (World).
    void Rotate(const Vector3& eulerAngles, Space relativeTo = Space::Self);
    void Rotate(const Vector3& axis, float angle, Space relativeTo = Space::Self);
    void RotateAround(const Vector3& point, const Vector3& axis, float angle);
    void LookAt(const Vector3& worldPosition, const Vector3& worldUp = Vector3::Up());

    Transform* GetParent() const { return m_Parent; }
    // Reparents; keeps the world pose (worldPositionStays) or the local pose. A null parent makes the object
    // a root of its scene. Making an object its own ancestor is refused with an error.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    Transform& GetRoot();
    bool IsChildOf(const Transform& ancestor) const;

    int ChildCount() const { return static_cast<int>(m_Children.size()); }
    Transform* GetChild(int index) const;
    const std::vector<Transform*>& Children() const { return m_Children; }
    // A direct child by name, inactive ones included; nullptr when none.
    Transform* Find(std::string_view name) const;
    // Position among the parent's children (or the scene's roots); the last draws on top in UI.
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();

private:
    friend class GameObject;
    friend class Runtime;

    // Every change of any transform's local pose or parent counts here: a world matrix computed since the
    // last change is still right, so the renderer's many lookups share their parents' matrices in a frame.
    static void PoseChanged() { ++s_PoseChanges; }
    static inline uint64_t s_PoseChanges = 1;

    Vector3 m_LocalPosition = Vector3::Zero();
    Quaternion m_LocalRotation = Quaternion::Identity();
    Vector3 m_LocalScale = Vector3::One();
    Transform* m_Parent = nullptr;
    std::vector<Transform*> m_Children;
    mutable Matrix4x4 m_WorldMatrix;
    mutable uint64_t m_WorldMatrixAt = 0; // s_PoseChanges when m_WorldMatrix was computed
};

} // namespace engine
