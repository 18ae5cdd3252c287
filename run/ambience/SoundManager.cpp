#include "run/ambience/SoundManager.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioClipField.h"
#include "engine/core/FieldCodecs.h"
#include "engine/core/TypeInfo.h"

namespace run
{

ENGINE_REGISTER_TYPE(SoundManager, "run.SoundManager")
{
    type.Field("FireWorkClip", &SoundManager::FireWorkClip)
        .Field("WallDestructionClip", &SoundManager::WallDestructionClip)
        .Field("SawDestructionClip", &SoundManager::SawDestructionClip)
        .Field("ChiselDestructionClip", &SoundManager::ChiselDestructionClip)
        .Field("VictoryClip", &SoundManager::VictoryClip)
        .Field("LootBoxClip", &SoundManager::LootBoxClip)
        .Field("LootBoxJackpotClip", &SoundManager::LootBoxJackpotClip)
        .Field("CoinClip", &SoundManager::CoinClip)
        .Field("LightWoodImpactClip", &SoundManager::LightWoodImpactClip)
        .Field("MediumWoodImpactClip", &SoundManager::MediumWoodImpactClip)
        .Field("HeavyWoodImpactClip", &SoundManager::HeavyWoodImpactClip)
        .Field("SpiralMerge", &SoundManager::SpiralMerge);
}

void SoundManager::PlaySound(Sounds, const engine::Vector3&, float, float) {}

std::shared_ptr<const engine::AudioClip> SoundManager::GetClip(Sounds) const
{
    return nullptr;
}

} // namespace run
