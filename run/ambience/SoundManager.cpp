/*
 * Plays one-shot sounds at a point in the world. PlaySound checks the player's sound switch,
 * creates a temporary object with its own audio source, gives it the clip chosen by GetClip and
 * schedules its destruction. The clips come from the registered data fields.
 */
#include "run/ambience/SoundManager.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioClipField.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/FieldCodecs.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeInfo.h"
#include "run/flow/GameScript.h"

namespace run
{

ENGINE_REGISTER_TYPE(SoundManager, "run.SoundManager")
{
    // The strings name the clips in the data, and a clip left unset there stays whatever the
    // member holds by default. A new sound needs a member, a line here and a case in GetClip.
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

namespace
{

// Seconds of game time a player object lives: longer sounds are cut there.
constexpr double kPlayerLifetime = 5;

// The player's sound switch; without a run controller in the scene sound counts as on.
bool SoundIsOn()
{
    // Asked again for each sound, so a changed switch applies from the next one on.
    GameScript* game = GameScript::Instance();
    return !game || game->Sound();
}

} // namespace

// Each call gets its own object, so sounds can overlap and each keeps its own position, volume and
// pitch.
void SoundManager::PlaySound(Sounds sound, const engine::Vector3& position, float volume, float pitch)
{
    if (!SoundIsOn())
        return;
    engine::GameObject& player = engine::GameObject::Create("SoundPlayer");
    player.GetTransform().SetPosition(position);
    auto* source = player.AddComponent<engine::AudioSource>();
    // A sound without a clip still makes its object; the source then plays nothing and logs nothing.
    source->SetClip(GetClip(sound));
    source->SetPitch(pitch);
    source->SetVolume(volume);
    source->Play();
    // The destruction is only scheduled here, so the call returns at once and no caller has to
    // clean up. The delay is the same for each sound: a short one leaves its silent object in the
    // scene until the 5 seconds are over.
    engine::Runtime::Destroy(&player, kPlayerLifetime);
    // Counts the calls that passed the switch, including those whose clip is null; muted calls are
    // not counted.
    ++m_PlayedCounts[sound];
}

std::shared_ptr<const engine::AudioClip> SoundManager::GetClip(Sounds sound) const
{
    // Has no default case, so compilers that check enum switches can point out an enumerator
    // without a case.
    switch (sound)
    {
    case Sounds::FIREWORKS:
        return FireWorkClip;
    case Sounds::WALL_DESTRUCTION:
        return WallDestructionClip;
    case Sounds::SAW_DESTRUCTION:
        return SawDestructionClip;
    case Sounds::CHISEL_DESTRUCTION:
        return ChiselDestructionClip;
    case Sounds::VICTORY:
        return VictoryClip;
    case Sounds::LOOTBOX:
        return LootBoxClip;
    case Sounds::LOOTBOX_JACKPOT:
        return LootBoxJackpotClip;
    case Sounds::COIN:
        return CoinClip;
    case Sounds::WOOD_IMPACT_LIGHT:
        return LightWoodImpactClip;
    case Sounds::WOOD_IMPACT_MEDIUM:
        return MediumWoodImpactClip;
    case Sounds::WOOD_IMPACT_HEAVY:
        return HeavyWoodImpactClip;
    case Sounds::SPIRAL_MERGE:
        return SpiralMerge;
    }
    // Reached by a value with no case above; PlaySound then treats it like a sound whose clip is
    // unset.
    return nullptr;
}

} // namespace run
