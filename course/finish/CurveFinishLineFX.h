#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

#include <vector>

namespace engine
{
class ParticleSystem;
}

namespace run
{
class SpiralScrit;
}

namespace course
{

class BulbLightScript;
class IBox;
class LootBoxCreatorScript;

// The curved finish line's effect: in FINISH it follows the first thrown finish-line roll up the curve,
// fills the bulb column with the highest height fraction the roll reaches, and where the roll first turns
// back (above the effect's base) opens the box of the creator's current pattern at that height, once per
// level; the jackpot also plays the particles. The height runs from this object's first child to its last.
class CurveFinishLineFX : public engine::Component
{
    ENGINE_TYPE(CurveFinishLineFX, engine::Component)
public:
    engine::Handle<BulbLightScript> BublLights;
    // The finish line's creator; when the template sets none, the first one under this object's parent.
    engine::Handle<LootBoxCreatorScript> LootBoxesCreator;
    std::vector<engine::Handle<engine::ParticleSystem>> ParticlesToStart;
    engine::Handle<run::SpiralScrit> TargetSpiral; // the roll followed; empty until one is thrown
    bool FillingModeON = false;
    // World units from the base to the top of the curve; 0 means measured at the first frame (and a curve
    // still measured 0 makes the effect do nothing).
    float MaxHeight = 0;
    float Rate = 0; // highest height fraction reached
    bool Stop = false;

protected:
    void Start() override;
    void Update() override;

private:
    // The roll to follow this frame: the followed one, or the newest finish-line roll once it is thrown
    // (its body no longer kinematic); nullptr when there is none or the followed one was destroyed.
    run::SpiralScrit* FollowedRoll();
    void Climb(float height);
    void TurnBack(float height);
    void Open(IBox& box);
    bool m_Followed = false; // a roll was taken as TargetSpiral
};

} // namespace course
