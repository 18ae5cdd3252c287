/*
 * Chooses a brick's return delay by the current gameplay and resets its body when it is hidden.
 * Awake records the mass that OnHidden writes back, so it has to run before a mass override is
 * applied.
 */
#include "run/breaking/Brick.h"

#include "engine/core/FieldCodecs.h"
#include "engine/core/GameObject.h"
#include "run/gameplay/GameplayManager.h"

namespace run
{

ENGINE_REGISTER_TYPE(Brick, "run.Brick")
{
    type.Field("m_Rigidbody", &Brick::m_Rigidbody)
        .Field("m_HideDelay", &Brick::m_HideDelay)
        .Field("m_BoxingGloveHideDelay", &Brick::m_BoxingGloveHideDelay);
}

float Brick::HideDelay() const
{
    const bool boxingGlove = GameplayManager::Current() == GameplayType::BOXING_GLOVE;
    return boxingGlove ? m_BoxingGloveHideDelay : m_HideDelay;
}

void Brick::Awake()
{
    // A body already set by data is kept; the search only fills an empty handle.
    if (!m_Rigidbody)
        m_Rigidbody = GetComponent<engine::Rigidbody>();
    if (const engine::Rigidbody* body = m_Rigidbody.Get())
        m_OriginalMass = body->GetMass();
}

void Brick::OnHidden()
{
    engine::Rigidbody* body = m_Rigidbody.Get();
    if (!body)
        return;
    body->SetVelocity(engine::Vector3::Zero());
    body->SetAngularVelocity(engine::Vector3::Zero());
    body->SetMass(m_OriginalMass);
}

} // namespace run
