/*
 * Rewrites the local position, scale and Euler angles in one go, combining each axis with its own
 * factor. The two public actions differ only in the operation they pass to Apply, and despite
 * their names both affect all three properties. Results are stored in the transform, so repeated
 * calls compound.
 */
#include "run/behaviours/TransformMultiplier.h"

#include "engine/core/FieldCodecs.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector3.h"

namespace run
{

ENGINE_REGISTER_TYPE(TransformMultiplier, "run.TransformMultiplier")
{
    type.Field("m_PosX", &TransformMultiplier::m_PosX)
        .Field("m_PosY", &TransformMultiplier::m_PosY)
        .Field("m_PosZ", &TransformMultiplier::m_PosZ)
        .Field("m_RotX", &TransformMultiplier::m_RotX)
        .Field("m_RotY", &TransformMultiplier::m_RotY)
        .Field("m_RotZ", &TransformMultiplier::m_RotZ)
        .Field("m_ScaleX", &TransformMultiplier::m_ScaleX)
        .Field("m_ScaleY", &TransformMultiplier::m_ScaleY)
        .Field("m_ScaleZ", &TransformMultiplier::m_ScaleZ)
        .Field("m_Transform", &TransformMultiplier::m_Transform)
        .Method("ApplyPositionMult", &TransformMultiplier::ApplyPositionMult)
        .Method("ApplyPositionAdd", &TransformMultiplier::ApplyPositionAdd);
}

// With position (2, 0, 1) and factors (3, 1, 1), multiplying gives (6, 0, 1) and adding gives (5,
// 1, 2).
template <typename Combine> void TransformMultiplier::Apply(Combine combine)
{
    const auto perAxis = [&combine](const engine::Vector3& value, float x, float y, float z)
    { return engine::Vector3(combine(value.x, x), combine(value.y, y), combine(value.z, z)); };
    engine::Transform& transform = GetTransform();
    transform.SetLocalPosition(perAxis(transform.GetLocalPosition(), m_PosX, m_PosY, m_PosZ));
    transform.SetLocalScale(perAxis(transform.GetLocalScale(), m_ScaleX, m_ScaleY, m_ScaleZ));
    // Angles are combined as they are read: a turn of -30 degrees read as 330 and multiplied by
    // 0.5 becomes 165, not -15.
    transform.SetLocalEulerAngles(perAxis(transform.GetLocalEulerAngles(), m_RotX, m_RotY, m_RotZ));
}

void TransformMultiplier::ApplyPositionMult()
{
    // A factor left at its default 0 sets that component to 0, so an axis to be kept needs 1 here,
    // but 0 when adding.
    Apply([](float value, float factor) { return value * factor; });
}

void TransformMultiplier::ApplyPositionAdd()
{
    Apply([](float value, float offset) { return value + offset; });
}

} // namespace run
