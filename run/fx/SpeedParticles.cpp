/*
 * Controls one emission rate from two sides: state changes switch it off, and Update recomputes it
 * during play. Update leaves the rate alone during fever, so a value set from outside through
 * SetRate holds until fever ends.
 */
#include "run/fx/SpeedParticles.h"

#include "engine/core/FieldCodecs.h"
#include "run/flow/GameStateManager.h"
#include "run/gameplay/GameplayManager.h"

namespace run
{

ENGINE_REGISTER_TYPE(SpeedParticles, "run.SpeedParticles")
{
    type.Field("Particles", &SpeedParticles::Particles)
        .Field("m_RatePerUpgrade", &SpeedParticles::m_RatePerUpgrade);
}

void SpeedParticles::Awake()
{
    // The lambda holds this, so the token is kept to end the subscription when the object is
    // destroyed.
    m_StateToken = GameStateManager::OnGameStateChanged.Subscribe(this, [this](GameState state)
                                                                  { OnGameStateChanged(state); });
}

void SpeedParticles::OnDestroySpecific()
{
    GameStateManager::OnGameStateChanged.Unsubscribe(m_StateToken);
}

void SpeedParticles::OnGameStateChanged(GameState state)
{
    switch (state)
    {
    // Update does nothing outside PLAY, so without this the last rate would go on emitting.
    case GameState::IDLE:
    case GameState::WIN:
    case GameState::LOSE:
    case GameState::FINISH:
        SetRate(0.0f);
        break;
    default:
        break;
    }
}

void SpeedParticles::Update()
{
    const GameStateManager* states = GameStateManager::Instance();
    if (!states || states->CurrentState() != GameState::PLAY)
        return;
    if (GameplayManager::IsFeverOn())
        return;
    const float upgrade = SpeedUpgradeValue ? SpeedUpgradeValue() : 0.0f;
    if (upgrade == 0.0f)
        return;
    const bool atTopSpeed = IsChiselAtTopSpeed && IsChiselAtTopSpeed();
    // With the default 10 per unit, an upgrade value of 1.5 gives 15 particles per second.
    SetRate(atTopSpeed ? upgrade * m_RatePerUpgrade : 0.0f);
}

void SpeedParticles::SetRate(float newRate)
{
    engine::ParticleSystem* particles = Particles.Get();
    if (particles && particles->GetEmissionRate() != newRate)
        particles->SetEmissionRate(newRate);
}

} // namespace run
