/*
 * Lets the bricks of a model loose and gathers them again through two methods registered by name.
 * Start must run first, because it records the positions that ResetWallBroken puts back, matched
 * to the bricks by index.
 */
#include "course/obstacles/WallBroken.h"

#include "engine/core/FieldCodecs.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeInfo.h"
#include "engine/physics/Rigidbody.h"

namespace course
{

ENGINE_REGISTER_TYPE(WallBroken, "course.WallBroken")
{
    type.Field("_Bricks", &WallBroken::m_Bricks)
        .Method("Break", &WallBroken::Break)
        .Method("ResetWallBroken", &WallBroken::ResetWallBroken);
}

void WallBroken::Start()
{
    m_OriginalBrickPosi.clear();
    // An empty handle still gets an entry; skipping it would shift the later positions onto the
    // wrong bricks.
    for (const engine::Handle<engine::Rigidbody>& brick : m_Bricks)
        m_OriginalBrickPosi.push_back(brick ? brick->GetTransform().GetLocalPosition()
                                            : engine::Vector3::Zero());
}

void WallBroken::Break()
{
    for (const engine::Handle<engine::Rigidbody>& brick : m_Bricks)
        if (brick)
        {
            brick->GetGameObject().SetActive(true);
            brick->GetTransform().SetParent(nullptr, true);
        }
}

void WallBroken::ResetWallBroken()
{
    for (std::size_t i = 0; i < m_Bricks.size(); ++i)
        if (engine::Rigidbody* brick = m_Bricks[i].Get())
        {
            brick->GetGameObject().SetActive(false);
            // The parent is set before the position, since a local position is measured from the
            // parent.
            brick->GetTransform().SetParent(&GetTransform(), true);
            if (i < m_OriginalBrickPosi.size())
                brick->GetTransform().SetLocalPosition(m_OriginalBrickPosi[i]);
        }
}

} // namespace course
