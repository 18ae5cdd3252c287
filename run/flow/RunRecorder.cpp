/*
 * Gathers run statistics in one process-wide state from two directions. Event subscriptions add to
 * the counters at the moment something breaks, opens or is collected, while a hook after each
 * frame's updates polls what is found by looking: rolls, collected coins and the gameplay mode.
 * State changes bracket a level: PLAY notes its index and zone, WIN or LOSE turns those notes into
 * a LevelOutcome. Install clears the state before it subscribes; Uninstall keeps the counts
 * readable until the next Install.
 */
#include "run/flow/RunRecorder.h"

#include "course/background/BackgroundLoop.h"
#include "course/background/ZoningData.h"
#include "course/level/LevelManagerScript.h"
#include "course/lootboxes/LootBoxScript.h"
#include "course/pickups/CoinScript.h"
#include "engine/core/Handle.h"
#include "engine/core/Runtime.h"
#include "engine/core/TestReset.h"
#include "engine/core/Time.h"
#include "engine/physics/Rigidbody.h"
#include "run/breaking/Breaker.h"
#include "run/flow/GameScript.h"
#include "run/flow/GameStateManager.h"
#include "run/gameplay/GameplayManager.h"
#include "run/roll/SpiralScrit.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>

namespace run
{

namespace
{

// What is remembered about a roll from one look to the next. The two flags are set and not reset
// while the roll stays in sight, which is what makes a throw count once.
struct RollSeen
{
    engine::ObjectId roll;
    bool seenHeld = false;
    bool counted = false;
};

struct RunRecorderState
{
    bool installed = false;
    engine::EventToken stateToken;
    engine::EventToken breakToken;
    engine::EventToken boxToken;
    engine::EventToken keyToken;
    engine::HookToken hook;
    // Handles rather than pointers, since a roll can be destroyed between two looks; Observe drops
    // the emptied ones.
    std::vector<engine::Handle<SpiralScrit>> watched;
    std::vector<RollSeen> seen;
    int rollsThrown = 0;
    float largestRoll = 0;
    int obstaclesBroken = 0;
    std::map<std::string, int, std::less<>> brokenByKind;
    int lootBoxesOpened = 0;
    int keysCollected = 0;
    std::set<std::uint64_t> coinsSeenCollected; // the coins' ids (CoinKey)
    std::vector<LevelOutcome> levels;
    int levelInPlay = 0;  // 0: no PLAY seen yet
    bool playing = false; // between PLAY and the level's outcome
    std::string zoneInPlay;
    std::vector<GameplayType> gameplaysInPlay;
};

// Built on first use, so callers do not depend on the order in which static objects of different
// source files are initialised.
RunRecorderState& State()
{
    static RunRecorderState state;
    return state;
}

// Gives 0 without a level manager, the same value that levelInPlay uses for "no PLAY seen yet".
int CurrentLevelIndex()
{
    course::LevelManagerScript* levels = course::LevelManagerScript::Instance();
    return levels ? levels->CurrentLevelIndex() : 0;
}

std::string CurrentZoneName()
{
    course::BackgroundLoop* background = course::BackgroundLoop::Instance();
    const course::BackgroundLoop::Zone zone = background ? background->CurrentZone() : nullptr;
    return zone ? zone->m_ZoneName : std::string();
}

// The level index and zone are read on entering PLAY: by the time the state is WIN the run controller has
// already moved the stored index on to the next level.
void OnStateChanged(GameState state)
{
    RunRecorderState& s = State();
    if (state == GameState::PLAY)
    {
        s.levelInPlay = CurrentLevelIndex();
        s.zoneInPlay = CurrentZoneName();
        s.gameplaysInPlay.clear();
        s.playing = true;
    }
    else if (state == GameState::WIN || state == GameState::LOSE)
    {
        // An outcome with no PLAY before it falls back to the current index and zone. The exchange
        // leaves gameplaysInPlay empty, so the modes of this level are not reported again with the
        // next outcome.
        s.levels.push_back({.level = s.levelInPlay > 0 ? s.levelInPlay : CurrentLevelIndex(),
                            .outcome = state,
                            .zone = s.playing ? s.zoneInPlay : CurrentZoneName(),
                            .gameplays = std::exchange(s.gameplaysInPlay, {})});
        s.playing = false;
    }
}

// The roll's body; the one on its object while the roll has not looked its own up.
const engine::Rigidbody* BodyOf(const SpiralScrit& roll)
{
    if (const engine::Rigidbody* body = roll.SpiralRB())
        return body;
    return roll.GetComponent<engine::Rigidbody>();
}

void Watch(SpiralScrit* roll)
{
    // The newest roll is offered again on every frame until another is created, hence the search
    // for duplicates.
    std::vector<engine::Handle<SpiralScrit>>& watched = State().watched;
    if (roll && std::find(watched.begin(), watched.end(), engine::Handle<SpiralScrit>(roll)) == watched.end())
        watched.emplace_back(roll);
}

// Frames between two looks for collected coins: a collected coin lives 2 s, so a look every half second at
// 60 frames a second sees each, without searching the scene every frame.
constexpr std::int64_t kCoinLookInterval = 30;

// Packs the id into one sortable number, index in the high half: index 5 with generation 2 gives 5
// * 2^32 + 2 = 21474836482. Including the generation keeps apart two coins that used the same
// index one after the other.
std::uint64_t CoinKey(engine::ObjectId id)
{
    return (static_cast<std::uint64_t>(id.index) << 32) | id.generation;
}

// A break by the kind of what broke: its registered class name without the folder ("WallScript").
void CountBreak(Breaker&, engine::Component& broken)
{
    RunRecorderState& s = State();
    ++s.obstaclesBroken;
    std::string_view kind = broken.GetType().Name();
    // Cuts after the last dot, so "course.WallScript" counts as "WallScript"; a name without a dot
    // is kept whole.
    if (const std::size_t dot = kind.rfind('.'); dot != std::string_view::npos)
        kind.remove_prefix(dot + 1);
    ++s.brokenByKind[std::string(kind)];
}

} // namespace

void RunRecorder::Install()
{
    RunRecorderState& s = State();
    if (s.installed)
        return;
    // Drops the counts of an earlier installation. This has to come before the subscriptions,
    // whose tokens live in the same state.
    s = {};
    s.installed = true;
    s.stateToken = GameStateManager::OnGameStateChanged.Subscribe(&OnStateChanged);
    s.breakToken = Breaker::OnBreak.Subscribe(&CountBreak);
    s.boxToken = course::LootBoxScript::OnLootBoxOpened.Subscribe(
        [](course::LootBoxType, course::LootBoxPatternType, int) { ++State().lootBoxesOpened; });
    s.keyToken = GameScript::OnKeyCollected.Subscribe([](int) { ++State().keysCollected; });
    s.hook = engine::Runtime::AddHook(engine::FramePhase::AfterUpdate, &RunRecorder::Observe);
}

void RunRecorder::Uninstall()
{
    RunRecorderState& s = State();
    if (!s.installed)
        return;
    GameStateManager::OnGameStateChanged.Unsubscribe(s.stateToken);
    Breaker::OnBreak.Unsubscribe(s.breakToken);
    course::LootBoxScript::OnLootBoxOpened.Unsubscribe(s.boxToken);
    GameScript::OnKeyCollected.Unsubscribe(s.keyToken);
    engine::Runtime::RemoveHook(s.hook);
    // Only the flag changes here; the counters stay as they were.
    s.installed = false;
}

bool RunRecorder::IsInstalled()
{
    return State().installed;
}

void RunRecorder::Observe()
{
    RunRecorderState& s = State();
    // The same coin may be found by several looks while it lives; the set of keys counts it once.
    if (engine::Time::FrameCount() % kCoinLookInterval == 0)
        for (const course::CoinScript* coin : engine::Runtime::FindObjectsOfType<course::CoinScript>())
            if (coin->collected)
                s.coinsSeenCollected.insert(CoinKey(coin->GetId()));
    SeeGameplay(GameplayManager::Current());
    Watch(SpiralScrit::LastSpiralCreated());
    // Must run before the loop below, which dereferences every handle left in the list.
    std::erase_if(s.watched, [](const engine::Handle<SpiralScrit>& roll) { return !roll; });
    std::vector<RollSighting> live;
    for (const engine::Handle<SpiralScrit>& roll : s.watched)
    {
        const engine::Rigidbody* body = BodyOf(*roll);
        // A roll without any body is treated as held, so it cannot count as thrown before a body
        // that is not kinematic shows up.
        live.push_back({.roll = roll->GetId(),
                        .kinematic = !body || body->IsKinematic(),
                        .length = roll->GetTotalLenght()});
    }
    See(live);
}

// Detects the change from held to free. A roll sighted as kinematic, free, free adds 0, 1, 0 to
// rollsThrown; one that is free at its first sighting adds nothing until it has been seen held.
// Being held and released again does not count a second time.
void RunRecorder::See(const std::vector<RollSighting>& live)
{
    RunRecorderState& s = State();
    std::vector<RollSeen> seen;
    for (const RollSighting& sighting : live)
    {
        auto known = std::find_if(s.seen.begin(), s.seen.end(),
                                  [&](const RollSeen& roll) { return roll.roll == sighting.roll; });
        RollSeen roll = known != s.seen.end() ? *known : RollSeen{.roll = sighting.roll};
        if (sighting.kinematic)
            roll.seenHeld = true;
        else if (roll.seenHeld && !roll.counted)
        {
            roll.counted = true;
            ++s.rollsThrown;
        }
        // Held rolls take part too, so the record can be set before the throw.
        s.largestRoll = std::max(s.largestRoll, sighting.length);
        seen.push_back(roll);
    }
    // Replacing the list instead of updating it is what forgets absent rolls and keeps it no
    // longer than the list of live ones.
    s.seen = std::move(seen);
}

void RunRecorder::SeeGameplay(GameplayType gameplay)
{
    RunRecorderState& s = State();
    // Modes seen outside a level are ignored. The linear search keeps the order of first sight,
    // which a set would lose.
    if (s.playing && gameplay != GameplayType::DEFAULT &&
        std::find(s.gameplaysInPlay.begin(), s.gameplaysInPlay.end(), gameplay) == s.gameplaysInPlay.end())
        s.gameplaysInPlay.push_back(gameplay);
}

int RunRecorder::RollsThrown()
{
    return State().rollsThrown;
}

float RunRecorder::LargestRoll()
{
    return State().largestRoll;
}

int RunRecorder::ObstaclesBroken()
{
    return State().obstaclesBroken;
}

const std::map<std::string, int, std::less<>>& RunRecorder::BrokenByKind()
{
    return State().brokenByKind;
}

int RunRecorder::LootBoxesOpened()
{
    return State().lootBoxesOpened;
}

int RunRecorder::KeysCollected()
{
    return State().keysCollected;
}

int RunRecorder::CoinsCollected()
{
    return static_cast<int>(State().coinsSeenCollected.size());
}

const std::vector<LevelOutcome>& RunRecorder::Levels()
{
    return State().levels;
}

void RunRecorder::ResetForTests()
{
    // The order matters: the tokens needed to unsubscribe are part of the state that the next line
    // wipes.
    Uninstall();
    State() = {};
}
ENGINE_REGISTER_TEST_RESET(AboveEngine, RunRecorder, &RunRecorder::ResetForTests);

} // namespace run
