#include "run/flow/RunRecorder.h"

#include "course/level/LevelManagerScript.h"
#include "engine/core/Handle.h"
#include "engine/core/Runtime.h"
#include "engine/core/TestReset.h"
#include "engine/physics/Rigidbody.h"
#include "run/breaking/Breaker.h"
#include "run/flow/GameStateManager.h"
#include "run/roll/SpiralScrit.h"

#include <algorithm>

namespace run
{

namespace
{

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
    engine::HookToken hook;
    std::vector<engine::Handle<SpiralScrit>> watched;
    std::vector<RollSeen> seen;
    int rollsThrown = 0;
    float largestRoll = 0;
    int obstaclesBroken = 0;
    std::vector<LevelOutcome> levels;
    int levelInPlay = 0; // 0: no PLAY seen yet
};

RunRecorderState& State()
{
    static RunRecorderState state;
    return state;
}

int CurrentLevelIndex()
{
    course::LevelManagerScript* levels = course::LevelManagerScript::Instance();
    return levels ? levels->CurrentLevelIndex() : 0;
}

// The level index is read on entering PLAY: by the time the state is WIN the run controller has already moved
// the stored index on to the next level.
void OnStateChanged(GameState state)
{
    RunRecorderState& s = State();
    if (state == GameState::PLAY)
        s.levelInPlay = CurrentLevelIndex();
    else if (state == GameState::WIN || state == GameState::LOSE)
        s.levels.push_back(
            {.level = s.levelInPlay > 0 ? s.levelInPlay : CurrentLevelIndex(), .outcome = state});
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
    std::vector<engine::Handle<SpiralScrit>>& watched = State().watched;
    if (roll && std::find(watched.begin(), watched.end(), engine::Handle<SpiralScrit>(roll)) == watched.end())
        watched.emplace_back(roll);
}

} // namespace

void RunRecorder::Install()
{
    RunRecorderState& s = State();
    if (s.installed)
        return;
    s = {};
    s.installed = true;
    s.stateToken = GameStateManager::OnGameStateChanged.Subscribe(&OnStateChanged);
    s.breakToken =
        Breaker::OnBreak.Subscribe([](Breaker&, engine::Component&) { ++State().obstaclesBroken; });
    s.hook = engine::Runtime::AddHook(engine::FramePhase::AfterUpdate, &RunRecorder::Observe);
}

void RunRecorder::Uninstall()
{
    RunRecorderState& s = State();
    if (!s.installed)
        return;
    GameStateManager::OnGameStateChanged.Unsubscribe(s.stateToken);
    Breaker::OnBreak.Unsubscribe(s.breakToken);
    engine::Runtime::RemoveHook(s.hook);
    s.installed = false;
}

bool RunRecorder::IsInstalled()
{
    return State().installed;
}

void RunRecorder::Observe()
{
    RunRecorderState& s = State();
    Watch(SpiralScrit::LastSpiralCreated());
    std::erase_if(s.watched, [](const engine::Handle<SpiralScrit>& roll) { return !roll; });
    std::vector<RollSighting> live;
    for (const engine::Handle<SpiralScrit>& roll : s.watched)
    {
        const engine::Rigidbody* body = BodyOf(*roll);
        live.push_back({.roll = roll->GetId(),
                        .kinematic = !body || body->IsKinematic(),
                        .length = roll->GetTotalLenght()});
    }
    See(live);
}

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
        s.largestRoll = std::max(s.largestRoll, sighting.length);
        seen.push_back(roll);
    }
    s.seen = std::move(seen);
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

const std::vector<LevelOutcome>& RunRecorder::Levels()
{
    return State().levels;
}

void RunRecorder::ResetForTests()
{
    Uninstall();
    State() = {};
}
ENGINE_REGISTER_TEST_RESET(AboveEngine, RunRecorder, &RunRecorder::ResetForTests);

} // namespace run
