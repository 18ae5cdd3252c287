#pragma once

#include "engine/core/Handle.h"
#include "engine/physics/Rigidbody.h"
#include "run/fx/PooledEffect.h"

namespace run
{

// One brick of a broken wall, from the pool "Brick" (FxManager::BreakWall). Goes back to the pool
// m_BoxingGloveHideDelay seconds after it is enabled while the boxing-glove gameplay is on, else m_HideDelay
// seconds. When disabled its body stops and takes back the mass it was made with, so a copy handed out again
// does not keep the last wall's speed, spin or mass override.
class Brick final : public PooledEffect
{
    ENGINE_TYPE(Brick, PooledEffect)
public:
    static constexpr std::string_view kPoolName = "Brick";

    // The brick's body, found on the object at creation (data may set it); may be empty.
    engine::Handle<engine::Rigidbody> m_Rigidbody;
    float m_HideDelay = 4.0f;            // seconds of game time before the return to the pool
    float m_BoxingGloveHideDelay = 1.0f; // the same while the boxing-glove gameplay is on

    // The body's mass when the brick was created, kg (0 without a body).
    float OriginalMass() const { return m_OriginalMass; }

protected:
    std::string_view PoolName() const override { return kPoolName; }
    float HideDelay() const override;
    void Awake() override;
    void OnHidden() override;

private:
    float m_OriginalMass = 0.0f;
};

} // namespace run
