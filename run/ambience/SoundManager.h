#pragma once

#include "foundation/kit/SingletonMB.h"
#include "run/ambience/Sounds.h"

#include "engine/math/Vector3.h"

#include <map>
#include <memory>

namespace engine
{
class AudioClip;
}

namespace run
{

// Plays the game's one-shot sound effects: each on a short-lived "SoundPlayer" object at the given place.
// Nothing is made while the player's sound switch is off.
class SoundManager : public foundation::SingletonMB<SoundManager>
{
    ENGINE_TYPE(SoundManager, engine::Component)
public:
    // Data: one clip per sound.
    std::shared_ptr<const engine::AudioClip> FireWorkClip;
    std::shared_ptr<const engine::AudioClip> WallDestructionClip;
    std::shared_ptr<const engine::AudioClip> SawDestructionClip;
    std::shared_ptr<const engine::AudioClip> ChiselDestructionClip;
    std::shared_ptr<const engine::AudioClip> VictoryClip;
    std::shared_ptr<const engine::AudioClip> LootBoxClip;
    std::shared_ptr<const engine::AudioClip> LootBoxJackpotClip;
    std::shared_ptr<const engine::AudioClip> CoinClip;
    std::shared_ptr<const engine::AudioClip> LightWoodImpactClip;
    std::shared_ptr<const engine::AudioClip> MediumWoodImpactClip;
    std::shared_ptr<const engine::AudioClip> HeavyWoodImpactClip;
    std::shared_ptr<const engine::AudioClip> SpiralMerge;

    // Plays `sound` on a new "SoundPlayer" object at `position`, destroyed 5 s of game time later (longer
    // sounds are cut there). Volume is heard in [0, 1] (the 5 some callers pass is 1), pitch in [0.5, 3]. A
    // sound without a clip still makes its object, which plays nothing and logs nothing.
    void PlaySound(Sounds sound, const engine::Vector3& position, float volume, float pitch);
    // The clip of the field that stands for `sound`; nullptr for a value outside the list or an empty field.
    std::shared_ptr<const engine::AudioClip> GetClip(Sounds sound) const;
    // How many times each sound has made its player since the manager was created (none while the sound
    // switch is off); sounds never played are absent.
    const std::map<Sounds, int>& PlayedCounts() const { return m_PlayedCounts; }

private:
    std::map<Sounds, int> m_PlayedCounts;
};

} // namespace run
