/*
 * Stores a pose relative to the parent and derives world values by walking up the parent chain.
 * World setters convert to local values first, so the only world data kept is a matrix cached
 * against a shared change counter. Code that writes a local value or the parent link therefore
 * calls PoseChanged afterwards. Hierarchy edits must keep the parent link, the parent's child list
 * or the scene's root list, and the scene pointers of the whole subtree in step.
 */
#include "engine/core/Transform.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

#include <algorithm>

namespace engine
{

ENGINE_REGISTER_TYPE(Transform, "engine.Transform") {}

namespace
{
// Undoes a scale on one axis. A scale of 0 cannot be inverted, so the value comes back unchanged
// instead of as infinity or NaN: 6 by 2 gives 3, 6 by 0 gives 6.
float SafeDivide(float value, float by)
{
    return by == 0.0f ? value : value / by;
}
} // namespace

void Transform::SetLocalPosition(const Vector3& position)
{
    m_LocalPosition = position;
    PoseChanged();
}
void Transform::SetLocalRotation(const Quaternion& rotation)
{
    // SetRotation and both Rotate overloads end here, so normalising at this point stops rounding
    // errors from building up over repeated turns.
    m_LocalRotation = rotation.Normalized();
    PoseChanged();
}
void Transform::SetLocalScale(const Vector3& scale)
{
    m_LocalScale = scale;
    PoseChanged();
}
Vector3 Transform::GetLocalEulerAngles() const
{
    return m_LocalRotation.EulerAngles();
}
void Transform::SetLocalEulerAngles(const Vector3& angles)
{
    SetLocalRotation(Quaternion::Euler(angles));
}

Vector3 Transform::GetPosition() const
{
    return m_Parent ? m_Parent->TransformPoint(m_LocalPosition) : m_LocalPosition;
}

void Transform::SetPosition(const Vector3& position)
{
    m_LocalPosition = m_Parent ? m_Parent->InverseTransformPoint(position) : position;
    PoseChanged();
}

Quaternion Transform::GetRotation() const
{
    return m_Parent ? m_Parent->GetRotation() * m_LocalRotation : m_LocalRotation;
}

void Transform::SetRotation(const Quaternion& rotation)
{
    // Solves parent * local = rotation for local, which is why the inverse goes on the left.
    SetLocalRotation(m_Parent ? Quaternion::Inverse(m_Parent->GetRotation()) * rotation : rotation);
}

Vector3 Transform::GetEulerAngles() const
{
    return GetRotation().EulerAngles();
}
void Transform::SetEulerAngles(const Vector3& angles)
{
    SetRotation(Quaternion::Euler(angles));
}

Vector3 Transform::GetLossyScale() const
{
    // Multiplies scales axis by axis and ignores rotations between the levels, so under a turned,
    // unevenly scaled parent the result is only an approximation.
    return m_Parent ? Vector3::Scale(m_Parent->GetLossyScale(), m_LocalScale) : m_LocalScale;
}

void Transform::SetPositionAndRotation(const Vector3& position, const Quaternion& rotation)
{
    SetPosition(position);
    SetRotation(rotation);
}

Vector3 Transform::Forward() const
{
    return GetRotation() * Vector3::Forward();
}
Vector3 Transform::Right() const
{
    return GetRotation() * Vector3::Right();
}
Vector3 Transform::Up() const
{
    return GetRotation() * Vector3::Up();
}

Matrix4x4 Transform::LocalToWorldMatrix() const
{
    // The counter is shared by all transforms, so a change to an ancestor also makes this matrix
    // stale without the children being told. The price is that moving an unrelated object does so
    // too.
    if (m_WorldMatrixAt == s_PoseChanges)
        return m_WorldMatrix;
    const Matrix4x4 local = Matrix4x4::TRS(m_LocalPosition, m_LocalRotation, m_LocalScale);
    m_WorldMatrix = m_Parent ? m_Parent->LocalToWorldMatrix() * local : local;
    m_WorldMatrixAt = s_PoseChanges;
    return m_WorldMatrix;
}

Matrix4x4 Transform::WorldToLocalMatrix() const
{
    return LocalToWorldMatrix().Inverse();
}

Vector3 Transform::TransformPoint(const Vector3& point) const
{
    // Scale, then rotation, then translation, and the parent's own steps last. With scale 2, no
    // rotation and position (1, 0, 0), the point (3, 0, 0) becomes (7, 0, 0) in the parent's
    // space.
    const Vector3 local = m_LocalRotation * Vector3::Scale(m_LocalScale, point) + m_LocalPosition;
    return m_Parent ? m_Parent->TransformPoint(local) : local;
}

Vector3 Transform::InverseTransformPoint(const Vector3& point) const
{
    // Undoes TransformPoint in reverse order, outermost ancestor first: in the same example 7
    // becomes 6, then 3. An axis with scale 0 has lost its value, so it does not survive the round
    // trip.
    const Vector3 inParent = m_Parent ? m_Parent->InverseTransformPoint(point) : point;
    const Vector3 unrotated = Quaternion::Inverse(m_LocalRotation) * (inParent - m_LocalPosition);
    return {SafeDivide(unrotated.x, m_LocalScale.x), SafeDivide(unrotated.y, m_LocalScale.y),
            SafeDivide(unrotated.z, m_LocalScale.z)};
}

Vector3 Transform::TransformDirection(const Vector3& direction) const
{
    return GetRotation() * direction;
}
Vector3 Transform::InverseTransformDirection(const Vector3& direction) const
{
    return Quaternion::Inverse(GetRotation()) * direction;
}

Vector3 Transform::TransformVector(const Vector3& vector) const
{
    // Same steps as TransformPoint without the translation: scale counts, position does not.
    const Vector3 local = m_LocalRotation * Vector3::Scale(m_LocalScale, vector);
    return m_Parent ? m_Parent->TransformVector(local) : local;
}

Vector3 Transform::InverseTransformVector(const Vector3& vector) const
{
    const Vector3 inParent = m_Parent ? m_Parent->InverseTransformVector(vector) : vector;
    const Vector3 unrotated = Quaternion::Inverse(m_LocalRotation) * inParent;
    return {SafeDivide(unrotated.x, m_LocalScale.x), SafeDivide(unrotated.y, m_LocalScale.y),
            SafeDivide(unrotated.z, m_LocalScale.z)};
}

void Transform::Translate(const Vector3& translation, Space relativeTo)
{
    // Self turns the offset by the rotation but does not scale it, so (0, 0, 1) moves one world
    // unit whatever the object's scale.
    SetPosition(GetPosition() + (relativeTo == Space::Self ? TransformDirection(translation) : translation));
}

void Transform::Rotate(const Vector3& eulerAngles, Space relativeTo)
{
    const Quaternion turn = Quaternion::Euler(eulerAngles);
    // A turn multiplied on the right acts about the object's own axes, one on the left about the
    // world axes.
    if (relativeTo == Space::Self)
        SetLocalRotation(m_LocalRotation * turn);
    else
        SetRotation(turn * GetRotation());
}

void Transform::Rotate(const Vector3& axis, float angle, Space relativeTo)
{
    const Quaternion turn = Quaternion::AngleAxis(angle, axis);
    if (relativeTo == Space::Self)
        SetLocalRotation(m_LocalRotation * turn);
    else
        SetRotation(turn * GetRotation());
}

void Transform::RotateAround(const Vector3& point, const Vector3& axis, float angle)
{
    const Quaternion turn = Quaternion::AngleAxis(angle, axis);
    // The offset from the pivot and the orientation get the same turn, so the object keeps the
    // same side towards the pivot. Half a turn about Y around the origin takes (2, 0, 0) to (-2,
    // 0, 0).
    SetPosition(point + turn * (GetPosition() - point));
    SetRotation(turn * GetRotation());
}

void Transform::LookAt(const Vector3& worldPosition, const Vector3& worldUp)
{
    const Vector3 forward = worldPosition - GetPosition();
    // A target at the object's own position gives no direction, so the rotation is left as it is.
    if (forward.SqrMagnitude() > 0.0f)
        SetRotation(Quaternion::LookRotation(forward, worldUp));
}

Transform& Transform::GetRoot()
{
    Transform* root = this;
    while (root->m_Parent)
        root = root->m_Parent;
    return *root;
}

bool Transform::IsChildOf(const Transform& ancestor) const
{
    // The walk starts at this transform, so it counts as a child of itself; SetParent relies on
    // that to refuse an object as its own parent.
    for (const Transform* t = this; t; t = t->m_Parent)
        if (t == &ancestor)
            return true;
    return false;
}

Transform* Transform::GetChild(int index) const
{
    if (index < 0 || index >= ChildCount())
    {
        Log::Error("GetChild: index {} out of range for \"{}\" ({} children)", index, GetName(),
                   ChildCount());
        return nullptr;
    }
    return m_Children[static_cast<size_t>(index)];
}

Transform* Transform::Find(std::string_view name) const
{
    // Looks at direct children only and returns the first match when names repeat.
    for (Transform* child : m_Children)
        if (child->GetName() == name)
            return child;
    return nullptr;
}

namespace
{
// For a root the result is a copy held in scratch, valid only while scratch lives, and reordering
// it would not reorder the scene. Use it for reading.
std::vector<Transform*>* SiblingTransforms(Transform& transform, std::vector<Transform*>& scratch)
{
    if (Transform* parent = transform.GetParent())
        return const_cast<std::vector<Transform*>*>(&parent->Children());
    scratch.clear();
    for (GameObject* root : transform.GetGameObject().GetScene()->RootObjects())
        scratch.push_back(&root->GetTransform());
    return &scratch;
}
} // namespace

int Transform::GetSiblingIndex() const
{
    std::vector<Transform*> scratch;
    auto* siblings = SiblingTransforms(const_cast<Transform&>(*this), scratch);
    auto it = std::find(siblings->begin(), siblings->end(), this);
    return static_cast<int>(it - siblings->begin());
}

void Transform::SetSiblingIndex(int index)
{
    auto moveWithin = [&](auto& list, auto* item)
    {
        // The item is taken out before the index is clamped, so the index is its final position.
        // Moving A to 2 in [A, B, C] leaves [B, C], then gives [B, C, A].
        list.erase(std::remove(list.begin(), list.end(), item), list.end());
        const size_t at = static_cast<size_t>(std::clamp(index, 0, static_cast<int>(list.size())));
        list.insert(list.begin() + static_cast<std::ptrdiff_t>(at), item);
    };
    if (m_Parent)
        moveWithin(m_Parent->m_Children, this);
    else
        moveWithin(GetGameObject().m_Scene->m_Roots, &GetGameObject());
}

void Transform::SetAsLastSibling()
{
    // The count is one past the last valid index; the clamp in SetSiblingIndex brings it to the
    // end.
    const int count = m_Parent ? m_Parent->ChildCount() : GetGameObject().GetScene()->RootCount();
    SetSiblingIndex(count);
}

void Transform::SetParent(Transform* parent, bool worldPositionStays)
{
    if (parent == m_Parent)
        return;
    // A cycle would make the loops that walk up the parents run forever.
    if (parent && parent->IsChildOf(*this))
    {
        Log::Error("SetParent: \"{}\" cannot become a child of its own descendant \"{}\"", GetName(),
                   parent->GetName());
        return;
    }
    // The world pose has to be read before the parent link changes, because these getters walk
    // that link.
    const Vector3 worldPosition = GetPosition();
    const Quaternion worldRotation = GetRotation();
    const Vector3 worldScale = GetLossyScale();

    GameObject& object = GetGameObject();
    if (m_Parent)
    {
        auto& siblings = m_Parent->m_Children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
    else
    {
        auto& roots = object.m_Scene->m_Roots;
        roots.erase(std::remove(roots.begin(), roots.end(), &object), roots.end());
    }
    m_Parent = parent;
    PoseChanged();
    // An object that loses its parent becomes a root of the scene it is already in; otherwise it
    // joins the new parent's scene.
    Scene* scene = parent ? parent->GetGameObject().m_Scene : object.m_Scene;
    if (parent)
        parent->m_Children.push_back(this);
    else
        scene->m_Roots.push_back(&object);
    object.VisitHierarchy(true,
                          [scene](const GameObject& visited)
                          {
                              const_cast<GameObject&>(visited).m_Scene = scene;
                              return true;
                          });

    if (worldPositionStays)
    {
        // These setters now convert against the new parent. Scale is divided by the parent's:
        // world 6 under a parent of 2 becomes local 3. Without this block the local values stay
        // and the object moves with its new parent's frame.
        SetPosition(worldPosition);
        SetRotation(worldRotation);
        const Vector3 parentScale = parent ? parent->GetLossyScale() : Vector3::One();
        m_LocalScale = {SafeDivide(worldScale.x, parentScale.x), SafeDivide(worldScale.y, parentScale.y),
                        SafeDivide(worldScale.z, parentScale.z)};
        PoseChanged();
    }
    // Comes last because the active state can depend on the new parent, so links and scene
    // pointers must already be in place.
    Runtime::RefreshActiveState(object);
}

} // namespace engine
