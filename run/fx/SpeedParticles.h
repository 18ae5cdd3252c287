#pragma once

#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "engine/render/ParticleSystem.h"
#include "foundation/kit/SingletonMB.h"
#include "run/flow/GameState.h"

#include <functional>

namespace run
{

// The speed lines shown while the chisel runs at top speed with the speed upgrade. Each frame in PLAY,
// outside fever and with a speed-upgrade value m other than 0, the emission rate is m × m_RatePerUpgrade at
// top speed and 0 below it; entering IDLE, WIN, LOSE or FINISH sets it to 0. The gameplay manager also sets
// the rate itself when fever starts and ends (SetRate).
class SpeedParticles final : public foundation::SingletonMB<SpeedParticles>
{
    ENGINE_TYPE(SpeedParticles, engine::Component)
public:
    // Whether the chisel runs at its top speed, and the speed upgrade's value (0 without the upgrade), read
    // each frame in PLAY. Set by the chisel and the upgrades manager; empty (the default): not at top speed,
    // a value of 0.
    static inline std::function<bool()> IsChiselAtTopSpeed;
    static inline std::function<float()> SpeedUpgradeValue;

    engine::Handle<engine::ParticleSystem> Particles; // the speed lines; may be empty
    float m_RatePerUpgrade = 10.0f; // particles per second per unit of the speed upgrade's value

    // Sets the emission rate over time to `newRate` particles per second, when it differs from the current
    // one.
    void SetRate(float newRate);

protected:
    void Awake() override;
    void Update() override;
    void OnDestroySpecific() override;

private:
    void OnGameStateChanged(GameState state);

    engine::EventToken m_StateToken;
};

} // namespace run
