/*
 * Checks that SoundManager maps sounds to clips and turns each played sound into a short-lived
 * scene object with an audio source. Sounds go in through PlaySound, and the tests find the
 * results by searching the scene for players and by counting the mixer's voices. A null audio
 * backend takes the place of a real device, and one table of sounds and fields both fills the
 * manager and verifies its lookup. A cut-down run controller supplies the sound switch. Destroyed
 * players need a frame to go, so cases that share a scene end by running frames.
 */
#include "run/ambience/SoundManager.h"

#include "engine/audio/Audio.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeInfo.h"
#include "run/flow/GameScript.h"
#include "tests/support/RuntimeFixture.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace run
{
namespace testing
{

// The run controller for its sound switch only: no scene load, no managers, no main menu.
class SoundSwitchGameScript : public GameScript
{
    ENGINE_TYPE(SoundSwitchGameScript, GameScript)
protected:
    void Awake() override {}
    void Start() override {}
};
ENGINE_REGISTER_TYPE(SoundSwitchGameScript, "run_tests.SoundSwitchGameScript") {}

} // namespace testing

namespace
{

using ClipField = std::shared_ptr<const engine::AudioClip> SoundManager::*;

// Ties a sound to the manager's field through a pointer to member, so the same row can set the
// clip in SetUp and name the clip expected from GetClip.
struct ClipCase
{
    Sounds sound;
    ClipField field;
    const char* fieldName;
};

// A sound missing from this table would have no clip in the tests. The twelve rows go with the
// tests below, which use 12 as a value that has no clip.
const ClipCase kClipCases[] = {
    {Sounds::FIREWORKS, &SoundManager::FireWorkClip, "FireWorkClip"},
    {Sounds::WALL_DESTRUCTION, &SoundManager::WallDestructionClip, "WallDestructionClip"},
    {Sounds::SAW_DESTRUCTION, &SoundManager::SawDestructionClip, "SawDestructionClip"},
    {Sounds::CHISEL_DESTRUCTION, &SoundManager::ChiselDestructionClip, "ChiselDestructionClip"},
    {Sounds::VICTORY, &SoundManager::VictoryClip, "VictoryClip"},
    {Sounds::LOOTBOX, &SoundManager::LootBoxClip, "LootBoxClip"},
    {Sounds::LOOTBOX_JACKPOT, &SoundManager::LootBoxJackpotClip, "LootBoxJackpotClip"},
    {Sounds::COIN, &SoundManager::CoinClip, "CoinClip"},
    {Sounds::WOOD_IMPACT_LIGHT, &SoundManager::LightWoodImpactClip, "LightWoodImpactClip"},
    {Sounds::WOOD_IMPACT_MEDIUM, &SoundManager::MediumWoodImpactClip, "MediumWoodImpactClip"},
    {Sounds::WOOD_IMPACT_HEAVY, &SoundManager::HeavyWoodImpactClip, "HeavyWoodImpactClip"},
    {Sounds::SPIRAL_MERGE, &SoundManager::SpiralMerge, "SpiralMerge"},
};

// Ten seconds of a quiet constant: longer than a player lives even at the highest pitch, so the cut shows.
std::shared_ptr<const engine::AudioClip> LongClip(std::string name)
{
    // One channel at the clip sample rate. At pitch 3 the ten seconds shrink to about 3.3 s, still
    // longer than the 2.5 s of frames a player lives at time scale 2.
    return engine::AudioClip::FromSamples(std::move(name), 1,
                                          std::vector<float>(10 * engine::AudioClip::kSampleRate, 0.1f));
}

// A sound manager in the scene with every clip set (each named after its field) and the null sound device.
class SoundManagerTest : public engine::testing::RuntimeFixture
{
protected:
    void SetUp() override
    {
        RuntimeFixture::SetUp();
        // The null device lets the mixer keep and count voices without sound hardware.
        engine::Audio::Install(std::make_unique<engine::NullAudioBackend>());
        manager = engine::GameObject::Create("SoundManager").AddComponent<SoundManager>();
        for (const ClipCase& c : kClipCases)
            manager->*c.field = LongClip(c.fieldName);
    }
    void TearDown() override
    {
        // Audio is shut down before the base fixture is torn down, the reverse of the order in
        // SetUp.
        engine::Audio::Shutdown();
        RuntimeFixture::TearDown();
    }

    // Collects the players through their audio sources and the object name "SoundPlayer", so
    // sources on other objects are not counted. Renaming the object in the manager would make
    // these tests see no players.
    static std::vector<engine::GameObject*> Players()
    {
        std::vector<engine::GameObject*> players;
        for (engine::AudioSource* source : engine::Runtime::FindObjectsOfType<engine::AudioSource>())
            if (source->GetGameObject().GetName() == "SoundPlayer")
                players.push_back(&source->GetGameObject());
        return players;
    }

    SoundManager* manager = nullptr;
};

TEST_F(SoundManagerTest, EachSoundGivesTheClipOfItsFieldAndAnUnknownValueNone)
{
    for (const ClipCase& c : kClipCases)
    {
        const std::shared_ptr<const engine::AudioClip> clip = manager->GetClip(c.sound);
        ASSERT_NE(clip, nullptr) << c.fieldName;
        EXPECT_EQ(clip->Name(), c.fieldName);
    }
    // The casts give enum values below and above the table's sounds; the lookup must answer them
    // with null.
    for (const int outside : {-1, 12, 99})
        EXPECT_EQ(manager->GetClip(static_cast<Sounds>(outside)), nullptr) << outside;
}

struct PlayCase
{
    Sounds sound;
    engine::Vector3 position;
    float volume;
    float pitch;
    float heardVolume; // the source keeps volume in [0, 1]: the 5 some callers pass is heard as 1
};

TEST_F(SoundManagerTest, APlayedSoundIsOnePlayerAtThePlaceThatLastsFiveSecondsOfGameTime)
{
    const PlayCase cases[] = {
        {Sounds::WOOD_IMPACT_LIGHT, {1, 2, 3}, 1, 3, 1},
        {Sounds::SPIRAL_MERGE, {-4, 0.5f, 60}, 5, 1.5f, 1},
        {Sounds::WALL_DESTRUCTION, {0, 0, -20}, 0.25f, 0.8f, 0.25f},
    };
    for (const PlayCase& c : cases)
    {
        const std::string label = engine::EnumName(c.sound);
        manager->PlaySound(c.sound, c.position, c.volume, c.pitch);
        const std::vector<engine::GameObject*> players = Players();
        // Exactly one player is required, so this also shows that the previous case left none
        // behind.
        ASSERT_EQ(players.size(), 1u) << label;
        const engine::GameObject& player = *players[0];
        EXPECT_EQ(player.GetTransform().GetPosition(), c.position) << label;
        // The player and its source are destroyed during the five-frame run below, so these
        // references must not be used after it.
        const engine::AudioSource& source = *player.GetComponent<engine::AudioSource>();
        EXPECT_EQ(source.GetClip(), manager->GetClip(c.sound)) << label;
        EXPECT_FLOAT_EQ(source.GetVolume(), c.heardVolume) << label;
        EXPECT_FLOAT_EQ(source.GetPitch(), c.pitch) << label;
        EXPECT_TRUE(source.IsPlaying()) << label;

        // Double speed: 5 s of game time take 2.5 s of frames, so the lifetime is game time, not real time.
        engine::Time::SetTimeScale(2);
        // At 0.02 s a frame and double speed, 122 frames are 4.88 s of game time. The five frames
        // after the checks bring it to 5.08 s, just past the lifetime.
        RunFrames(122);
        EXPECT_EQ(Players().size(), 1u) << label << ": still there at 4.88 s";
        EXPECT_TRUE(source.IsPlaying()) << label;
        RunFrames(5);
        EXPECT_TRUE(Players().empty()) << label << ": gone after 5 s";
        EXPECT_EQ(engine::Audio::Mixer().VoiceCount(), 0u) << label << ": the sound is cut with its object";
        // Back to normal speed, so the next case starts under the same conditions as the first.
        engine::Time::SetTimeScale(1);
    }
}

TEST_F(SoundManagerTest, SoundsPlayedTogetherEachHaveTheirOwnPlayer)
{
    manager->PlaySound(Sounds::COIN, {0, 0, 1}, 1, 1);
    // Repeating COIN shows that a second play neither reuses nor replaces the player of the first.
    manager->PlaySound(Sounds::COIN, {0, 0, 2}, 1, 1.2f);
    manager->PlaySound(Sounds::LOOTBOX, {0, 0, 3}, 1, 1);
    RunFrames(1);
    EXPECT_EQ(Players().size(), 3u);
    EXPECT_EQ(engine::Audio::Mixer().VoiceCount(), 3u);
}

TEST_F(SoundManagerTest, TheRunControllersSoundSwitchDecidesAndWithoutOneSoundIsOn)
{
    // The sound value has no effect when controller is false, since no controller is created then.
    struct SwitchCase
    {
        const char* label;
        bool controller;
        bool sound;
        std::size_t players;
    };
    const SwitchCase cases[] = {
        {"no run controller", false, false, 1},
        {"sound on", true, true, 1},
        {"sound off", true, false, 0},
    };
    for (const SwitchCase& c : cases)
    {
        engine::GameObject* game = nullptr;
        if (c.controller)
        {
            // The manager is not handed this controller, so it has to find it in the scene by
            // itself.
            game = &engine::GameObject::Create("Game");
            game->AddComponent<testing::SoundSwitchGameScript>()->SetSound(c.sound);
        }
        manager->PlaySound(Sounds::COIN, {0, 0, 0}, 1, 1);
        EXPECT_EQ(Players().size(), c.players) << c.label;
        EXPECT_EQ(engine::Audio::Mixer().VoiceCount(), c.players) << c.label;
        // The players and the controller are removed, and the closing frame lets the destroys take
        // effect. Otherwise a leftover controller would decide the next case and leftover players
        // would spoil its count.
        for (engine::GameObject* player : Players())
            engine::Runtime::Destroy(player);
        if (game)
            engine::Runtime::Destroy(game);
        RunFrames(1);
    }
}

TEST_F(SoundManagerTest, EachSoundCountsThePlayersItMadeAndNoneWhileTheSoundIsOff)
{
    EXPECT_TRUE(manager->PlayedCounts().empty());
    manager->PlaySound(Sounds::COIN, {0, 0, 1}, 1, 1);
    manager->PlaySound(Sounds::WALL_DESTRUCTION, {0, 0, 2}, 1, 1);
    manager->PlaySound(Sounds::COIN, {0, 0, 3}, 1, 1.1f);

    // The controller appears after three sounds have played, so the switch has to be consulted at
    // play time and not once at start-up.
    engine::GameObject& game = engine::GameObject::Create("Game");
    game.AddComponent<testing::SoundSwitchGameScript>()->SetSound(false);
    manager->PlaySound(Sounds::COIN, {0, 0, 4}, 1, 1);
    manager->PlaySound(Sounds::VICTORY, {0, 0, 5}, 1, 1);

    // VICTORY was requested only while the sound was off, so it has no entry at all, not an entry
    // of 0. COIN stays at 2 for the same reason.
    const std::map<Sounds, int> expected = {{Sounds::WALL_DESTRUCTION, 1}, {Sounds::COIN, 2}};
    EXPECT_EQ(manager->PlayedCounts(), expected);
    EXPECT_EQ(Players().size(), 3u);
}

TEST_F(SoundManagerTest, ASoundWithoutAClipMakesItsPlayerAndStaysSilentAndQuiet)
{
    // Two ways to end up without a clip: a known sound whose field is empty, and a value that
    // belongs to no field.
    manager->LightWoodImpactClip.reset();
    engine::LogCapture capture;
    manager->PlaySound(Sounds::WOOD_IMPACT_LIGHT, {0, 1, 0}, 1, 1);
    manager->PlaySound(static_cast<Sounds>(12), {0, 2, 0}, 1, 1);
    EXPECT_EQ(Players().size(), 2u);
    // Players exist, yet none of them holds a voice in the mixer.
    EXPECT_EQ(engine::Audio::Mixer().VoiceCount(), 0u);
    // 260 frames are 5.2 s, so a silent player must be removed after its five seconds like any
    // other.
    RunFrames(260);
    EXPECT_TRUE(Players().empty());
    // A missing clip must not be logged at any level.
    EXPECT_TRUE(capture.Messages().empty()) << (capture.Messages().empty() ? "" : capture.Messages()[0].text);
}

} // namespace
} // namespace run
