/*
 * Runs the course from level to level: builds the content and its path, measures the length dug,
 * and turns win and lose signals into game states. OnEnable subscribes to the events that drive
 * it, and state changes come back through OnNewState, where IDLE rebuilds the path and PLAY arms
 * the next outcome. AddPath takes its content from GetLevel, which picks a goal mode first and
 * then a level to suit it. Init makes the chisel and finds the boss in it; either may be missing,
 * as may the path, so the steps that use them test for null.
 */
#include "course/level/LevelManagerScript.h"
#include "course/background/BackgroundLoop.h"
#include "course/boss/Boss.h"
#include "course/finish/FinishLineScript.h"
#include "course/level/Level.h"
#include "course/level/LevelElementUnlockProgress.h"
#include "course/level/LevelMode.h"
#include "course/level/LmBonus.h"
#include "course/level/LmBoss.h"
#include "course/level/LmStandard.h"
#include "course/level/LvlIncremental.h"
#include "course/level/LvlPathSpecific.h"
#include "course/level/LvlPremade.h"
#include "course/level/LvlPremadeInfinite.h"
#include "course/level/LvlPremadeSpecific.h"
#include "course/level/Objective.h"
#include "course/path/PathScript.h"
#include "engine/core/FieldCodecs.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/TestReset.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeInfo.h"
#include "engine/platform/Preferences.h"
#include "engine/platform/SystemInfo.h"
#include "engine/render/Camera.h"
#include "foundation/kit/MyLib.h"
#include "foundation/tech/DelayManager.h"
#include "run/camera/CameraScript.h"
#include "run/chisel/ChiselScript.h"
#include "run/flow/GameScript.h"
#include "run/flow/GameStateManager.h"
#include "run/gameplay/GameplayManager.h"
#include "screens/framework/AnalyticsController.h"
#include "sdk/Corvex.h"
#include "sdk/ads/AdsWrapper.h"
#include "sdk/config/ABTestLoader.h"

#include <algorithm>

namespace course
{

ENGINE_REGISTER_TYPE(LevelManagerScript, "course.LevelManagerScript")
{
    type.Field("ChiselRef", &LevelManagerScript::ChiselRef)
        .Field("FirstBonusLevel", &LevelManagerScript::FirstBonusLevel)
        .Field("IntervalBonusLevel", &LevelManagerScript::IntervalBonusLevel)
        .Field("BonusSectionRef", &LevelManagerScript::BonusSectionRef)
        .Field("TrunkSectionRef", &LevelManagerScript::TrunkSectionRef)
        .Field("FinishSectionRef", &LevelManagerScript::FinishSectionRef)
        .Field("LenghtToDig", &LevelManagerScript::LenghtToDig)
        .Field("PremadeLevels", &LevelManagerScript::PremadeLevels)
        .Field("SpecificPremadeLevels", &LevelManagerScript::SpecificPremadeLevels)
        .Field("InfinitePremadeLevel", &LevelManagerScript::InfinitePremadeLevel)
        .Field("Starting", &LevelManagerScript::Starting)
        .Field("FinishLine", &LevelManagerScript::FinishLine)
        .Field("PathElmentsToTest", &LevelManagerScript::PathElmentsToTest)
        .Field("levelElementUnlockProgress", &LevelManagerScript::levelElementUnlockProgress)
        .Field("CurveFinishLine", &LevelManagerScript::CurveFinishLine)
        .Method("ReplayFinishLine", &LevelManagerScript::ReplayFinishLine);
}

namespace
{

constexpr float kRemovedPathDrop = 50;           // units down
constexpr float kRemovedPathDropSeconds = 0.75f; // smoothing time of the drop
constexpr double kRemovedPathLifetime = 2;       // seconds before the dropped path is destroyed
constexpr float kReplayedFinishLineSeconds = 0.25f;

void ResetForTests()
{
    // These are static and outlive any one manager, so a link or listener left by one test would
    // still be in place for the next.
    LevelManagerScript::Links = {};
    LevelManagerScript::OnInitCompleted.Clear();
    LevelManagerScript::OnLengthProgress.Clear();
    LevelManagerScript::OnLengthRecoveryCompleted.Clear();
    LevelManagerScript::OnLevelChanged.Clear();
    Objective::NotifyWin.Clear();
    Objective::NotifyLose.Clear();
}
ENGINE_REGISTER_TEST_RESET(AboveEngine, LevelManagerScript, &ResetForTests);

// Levels count from 1, so a negative (not yet loaded) value and a stored 0 both read as 1.
int SaneLevelIndex(int value)
{
    return std::clamp(value, 1, LevelManagerScript::kMaxLevelIndex);
}

void ChangeState(run::GameState state)
{
    if (run::GameStateManager* states = run::GameStateManager::Instance())
        states->ChangeState(state);
}

// The camera rig root: the camera's grandparent. nullptr without a camera rig.
engine::Transform* CameraRig()
{
    const run::CameraScript* camera = run::CameraScript::Instance();
    engine::Transform* holder = camera ? camera->GetTransform().GetParent() : nullptr;
    return holder ? holder->GetParent() : nullptr;
}

void ReturnToDefaultGameplay()
{
    run::GameplayManager::Change(run::GameplayType::DEFAULT);
}

bool ShowsInterstitialBeforeResults()
{
    if (const sdk::ABTestLoader* loader = sdk::ABTestLoader::Instance())
        return loader->generalConfig.ShowBeforeCompleteScreen;
    return sdk::GeneralConfig{}.ShowBeforeCompleteScreen;
}

} // namespace

int LevelManagerScript::CurrentLevelIndex()
{
    // A negative value means nothing is loaded yet. Once the setter has stored an index, which is
    // at least 1, the preference is not read again. With no saved key the result is 1.
    if (m_CurrentLevel < 0 && engine::Preferences::HasKey(c_CurrentLevelKey))
    {
        m_CurrentLevel = engine::Preferences::GetInt(c_CurrentLevelKey);
        if (m_CurrentLevel > kMaxLevelIndex)
        {
            engine::Log::Error(
                "LevelManagerScript: the preference \"{}\" holds {}, beyond the last level {}; "
                "it reads as {}",
                c_CurrentLevelKey, m_CurrentLevel, kMaxLevelIndex, kMaxLevelIndex);
            m_CurrentLevel = kMaxLevelIndex;
        }
    }
    return SaneLevelIndex(m_CurrentLevel);
}

void LevelManagerScript::SetCurrentLevelIndex(int value)
{
    m_CurrentLevel = SaneLevelIndex(value);
    // The field is set before the event, so a listener that reads CurrentLevelIndex sees the new
    // level; the preference is written after the listeners have run.
    OnLevelChanged.Raise(m_CurrentLevel);
    engine::Preferences::SetInt(c_CurrentLevelKey, m_CurrentLevel);
}

float LevelManagerScript::GetLenghtToDig()
{
    return LenghtToDig.Evaluate(static_cast<float>(CurrentLevelIndex())) * kLenghtToDigFactor;
}

// Completion is raised only when this change crosses from below 1 to 1 or more. With 200 to dig,
// going from 190 to 205 reports 1.025, uncapped, and then completion; a further rise to 210
// reports progress alone.
void LevelManagerScript::SetLenghtRecovered(float value)
{
    // A level that asks for no length (a curve value of 0 or less) counts as dug.
    const auto fraction = [this](float length)
    {
        const float toDig = GetLenghtToDig();
        return toDig > 0 ? length / toDig : 1.0f;
    };
    const float previous = fraction(m_LenghtRecovered);
    m_LenghtRecovered = value;
    const float current = fraction(m_LenghtRecovered);
    OnLengthProgress.Raise(current);
    if (previous < 1 && current >= 1)
        OnLengthRecoveryCompleted.Raise();
}

void LevelManagerScript::AddToRecoveredLength(float length)
{
    if (IsBossLevel())
        return;
    SetLenghtRecovered(m_LenghtRecovered + length);
}

// The boss is looked up inside the chisel's object, so without a chisel there is neither. Failure
// is only logged and OnInitCompleted is still raised, so listeners must not assume a chisel
// exists.
void LevelManagerScript::Init()
{
    if (engine::GameObject* chisel = ChiselRef.Instantiate())
    {
        m_Chisel = chisel->GetComponent<run::ChiselScript>();
        m_Boss = chisel->GetComponentInChildren<Boss>(true);
        if (!m_Chisel)
            engine::Log::Error(
                "LevelManagerScript::Init: the chisel template \"{}\" has no ChiselScript on its "
                "root",
                ChiselRef.Path());
    }
    else
    {
        engine::Log::Error("LevelManagerScript::Init: the chisel template \"{}\" cannot be made",
                           ChiselRef.Path());
    }
    TrackChisel();
    if (engine::Transform* rig = CameraRig())
        rig->SetPosition(engine::Vector3::Zero());
    OnInitCompleted.Raise(*this);
}

void LevelManagerScript::TrackChisel()
{
    run::CameraScript* camera = run::CameraScript::Instance();
    const run::ChiselScript* chisel = ChiselGroup();
    if (camera && chisel)
        camera->Track(&chisel->GetTransform(), 0, 0);
}

// Does nothing while a path exists, so a rebuild has to go through RemovePath first. Making the
// level here also replaces m_Level and its goal listener.
void LevelManagerScript::AddPath()
{
    if (CurrentPath())
        return;
    engine::GameObject& pathObject = engine::GameObject::Create("Path");
    m_CurrentPath = pathObject.AddComponent<PathScript>();
    m_CurrentPath->Init(GetLevel(CurrentLevelIndex()));
    if (Boss* boss = GetBoss())
        boss->RegenHealth();
}

void LevelManagerScript::RemovePath()
{
    PathScript* path = CurrentPath();
    if (!path)
        return;
    // The path is disabled at once, then lowered by 50 units with 0.75 seconds of smoothing;
    // destruction waits 2 seconds so the drop has time to show.
    path->SetEnabled(false);
    engine::Transform& pathTransform = path->GetTransform();
    foundation::MyLib::MoveObjectFrom(pathTransform, {0, -kRemovedPathDrop, 0}, nullptr,
                                      kRemovedPathDropSeconds, 0);
    engine::Runtime::Destroy(&path->GetGameObject(), kRemovedPathLifetime);
    // Cleared now rather than at destruction, because AddPath would otherwise find the old path
    // during those 2 seconds and build nothing.
    m_CurrentPath = nullptr;
}

void LevelManagerScript::ResetPath()
{
    if (PathScript* path = CurrentPath())
    {
        engine::Transform& pathTransform = path->GetTransform();
        if (run::ChiselScript* chisel = ChiselGroup())
        {
            engine::Transform& chiselTransform = chisel->GetTransform();
            // Moves the old path back by the chisel's z before the chisel returns to the origin,
            // which keeps their distance along z while the path drops. With the chisel at z 120
            // and the path at 0, the path goes to -120 and the chisel to 0.
            pathTransform.SetPosition(pathTransform.GetPosition() -
                                      engine::Vector3(0, 0, chiselTransform.GetPosition().z));
            chiselTransform.SetPosition(engine::Vector3::Zero());
            if (engine::Transform* rig = CameraRig())
                rig->SetPosition(chiselTransform.GetPosition());
        }
    }
    RemovePath();
    AddPath();
}

std::shared_ptr<Level> LevelManagerScript::GetLevel(int levelCount)
{
    // The mode comes from the saved level index and not from levelCount, so a continuation
    // requested with -1 follows the same goal rule as a numbered level.
    std::shared_ptr<LevelMode> mode = DefineMode(CurrentLevelIndex());
    std::shared_ptr<Level> level = MakeLevel(*mode, levelCount);
    level->DefineLevelContent();
    level->Mode = mode;
    // Starting is forced only while PathCreatedID is 0 or less, and not for a continuation, whose
    // count is negative.
    if (levelCount >= 0 && PathScript::PathCreatedID <= 0)
        level->ForceFirstPathElement = Starting;
    // Comes second so that a wheel start replaces Starting. The test for an empty reference leaves
    // Starting in place when the wheel offers nothing.
    if (levelCount > 0 && Links.WheelStartPathElement)
        if (engine::TemplateRef wheelStart = Links.WheelStartPathElement(); !wheelStart.IsEmpty())
            level->ForceFirstPathElement = std::move(wheelStart);
    // DefineMode has already switched the new listener on. The old one is switched off while
    // m_Level still points to its level; after the assignment below it would stay on beside the
    // new one.
    if (m_Level && m_Level->Mode)
        m_Level->Mode->ActivateGoalListener(false);
    m_Level = level;
    return level;
}

// The checks run in order of precedence: boss mode, the incremental cohort, counts of 0 or less,
// the debug test list, then the numbered premades. The first two ignore levelCount, so a
// continuation is made the same way as a numbered level.
std::shared_ptr<Level> LevelManagerScript::MakeLevel(const LevelMode& mode, int levelCount) const
{
    if (dynamic_cast<const LmBoss*>(&mode))
        return MakeBossLevel();
    if (sdk::Corvex::GetPlayerCohortName() == "SECOND_Incremental")
        return std::make_shared<LvlIncremental>(levelElementUnlockProgress.Get(),
                                                []
                                                {
                                                    // The link is looked up when the level asks, not
                                                    // when it is built, so one installed later still
                                                    // counts; with no link the unlock level is 0.
                                                    const auto& unlockLevel =
                                                        run::ChiselScript::Links.UnlockObstaclesLevel;
                                                    return unlockLevel ? unlockLevel() : 0;
                                                });
    if (levelCount <= 0)
        return MakeLevelBeyondPremades(levelCount);
    // The development test list stands in for the premade levels only in debug builds.
    if (!PathElmentsToTest.empty() && engine::SystemInfo::IsDebugBuild())
        return std::make_shared<LvlPathSpecific>(PathElmentsToTest, true);
    // With 30 premade levels, count 30 still uses the list and 31 goes beyond it.
    if (levelCount > static_cast<int>(PremadeLevels.size()))
        return MakeLevelBeyondPremades(levelCount);
    return std::make_shared<LvlPremade>(PremadeLevels, levelCount);
}

// Gives the level at most one element. When that element cannot be found, the level gets an empty
// list but is still returned, never null, because GetLevel uses the result without a test.
std::shared_ptr<Level> LevelManagerScript::MakeBossLevel() const
{
    std::vector<engine::TemplateRef> bossElement;
    std::shared_ptr<const PremadeLevel> first = PremadeLevels.empty() ? nullptr : PremadeLevels.front().Get();
    std::shared_ptr<const LevelElement> pool = first ? first->m_LevelElement.Get() : nullptr;
    if (pool && !pool->PathElements.empty())
        bossElement.push_back(pool->PathElements.front());
    else
        engine::Log::Error(
            "LevelManagerScript::GetLevel: the boss level takes the first element of the first "
            "premade level, and it has none");
    return std::make_shared<LvlPathSpecific>(std::move(bossElement), false);
}

std::shared_ptr<Level> LevelManagerScript::MakeLevelBeyondPremades(int levelCount) const
{
    if (!SpecificPremadeLevels.empty())
        return std::make_shared<LvlPremadeSpecific>(SpecificPremadeLevels, levelCount);
    return std::make_shared<LvlPremadeInfinite>(InfinitePremadeLevel.Get());
}

// The mode returned already has its goal listener on, so the caller must switch it off when the
// level is replaced. The standard mode is the fallback when no candidate claims the index.
std::shared_ptr<LevelMode> LevelManagerScript::DefineMode(int levelIndex)
{
    std::vector<std::shared_ptr<LevelMode>> candidates;
    if (sdk::Corvex::GetPlayerCohortName() == "BossLevel")
        candidates.push_back(std::make_shared<LmBoss>(5, 5));
    else
        candidates.push_back(std::make_shared<LmBonus>(FirstBonusLevel, IntervalBonusLevel));
    for (std::shared_ptr<LevelMode>& candidate : candidates)
        if (candidate->IsCurrentMode(levelIndex))
        {
            candidate->ActivateGoalListener(true);
            return candidate;
        }
    auto standard = std::make_shared<LmStandard>(0, 0);
    standard->ActivateGoalListener(true);
    return standard;
}

void LevelManagerScript::RevivePlayer()
{
    if (run::ChiselScript* chisel = ChiselGroup())
        chisel->Revive(_lastObstaclePos);
    ChangeState(run::GameState::PLAY);
}

void LevelManagerScript::ReplayFinishLine()
{
    if (PathScript* path = CurrentPath())
        path->AddFinishLine(ComingFrom::TOP, kReplayedFinishLineSeconds, kReplayedFinishLineSeconds, 0, 0);
    ChangeState(run::GameState::PLAY);
    const run::CameraScript* camera = run::CameraScript::Instance();
    const engine::Transform* holder = camera ? camera->GetTransform().GetParent() : nullptr;
    if (run::ChiselScript* chisel = ChiselGroup(); chisel && holder)
        chisel->GetTransform().SetPosition({0, 0, holder->GetPosition().z});
}

engine::TemplateRef LevelManagerScript::GetFinishLine()
{
    BackgroundLoop* background = BackgroundLoop::Instance();
    const BackgroundLoop::Zone zone = background ? background->CurrentZone() : nullptr;
    return zone && zone->m_ZoneName == kCaveRideZone ? FinishLine : CurveFinishLine;
}

void LevelManagerScript::ResetChisel()
{
    if (run::ChiselScript* chisel = ChiselGroup())
    {
        chisel->ResetLocalPosition();
        chisel->Play();
    }
    TrackChisel();
}

PathScript* LevelManagerScript::CurrentPath() const
{
    return m_CurrentPath.Get();
}

run::ChiselScript* LevelManagerScript::ChiselGroup() const
{
    return m_Chisel.Get();
}

Boss* LevelManagerScript::GetBoss() const
{
    return m_Boss.Get();
}

bool LevelManagerScript::IsBonusLevel() const
{
    return m_Level && dynamic_cast<const LmBonus*>(m_Level->Mode.get());
}

bool LevelManagerScript::IsBossLevel() const
{
    return m_Level && dynamic_cast<const LmBoss*>(m_Level->Mode.get());
}

void LevelManagerScript::OnEnable()
{
    // The source captures nothing and looks the manager up at each call, so it can stay installed
    // after this object is gone and then reports level 1.
    sdk::AdsWrapper::SetLevelSource(
        []
        {
            LevelManagerScript* levels = Instance();
            return levels ? levels->CurrentLevelIndex() : 1;
        });
    m_WinToken = Objective::NotifyWin.Subscribe(this, [this] { ReceiveGameWin(); });
    m_LoseToken = Objective::NotifyLose.Subscribe(this, [this](float endZ) { ReceiveGameLose(endZ); });
    m_StateToken = run::GameStateManager::OnGameStateChanged.Subscribe(this, [this](run::GameState state)
                                                                       { OnNewState(state); });
    m_FinishLineToken = FinishLineScript::OnFinishLine.Subscribe(this, [this] { FinishLineMode(); });
    m_ReviveToken = run::GameScript::OnPlayerRevive.Subscribe(this, [this] { RevivePlayer(); });
}

void LevelManagerScript::OnDisable()
{
    Objective::NotifyWin.Unsubscribe(m_WinToken);
    Objective::NotifyLose.Unsubscribe(m_LoseToken);
    run::GameStateManager::OnGameStateChanged.Unsubscribe(m_StateToken);
    FinishLineScript::OnFinishLine.Unsubscribe(m_FinishLineToken);
    run::GameScript::OnPlayerRevive.Unsubscribe(m_ReviveToken);
}

// Lets one outcome through per PLAY state: the first win or lose clears the flag, and later
// signals are refused until PLAY sets it again. A lose arriving while a win waits for the chest
// room is thus dropped.
bool LevelManagerScript::TakeOutcome(run::GameState outcome)
{
    if (!m_AwaitingOutcome)
        return false;
    m_AwaitingOutcome = false;
    m_Outcome = outcome;
    return true;
}

void LevelManagerScript::ReceiveGameWin()
{
    if (TakeOutcome(run::GameState::WIN))
        PassThroughChestRoom([this] { WinStep(); });
}

void LevelManagerScript::ReceiveGameLose(float endZ)
{
    if (!TakeOutcome(run::GameState::LOSE))
        return;
    PassThroughChestRoom(
        [this, endZ]
        {
            ChangeState(run::GameState::LOSE);
            _lastObstaclePos = endZ;
        });
}

// Runs the step at once when there is no GameScript or too few keys. Otherwise the step goes to
// OpenChestRoom after the delay, and the WIN or LOSE state is not entered until it is called.
void LevelManagerScript::PassThroughChestRoom(std::function<void()> step)
{
    run::GameScript* game = run::GameScript::Instance();
    if (!game || game->KeyCollected() < kKeysForChestRoom)
    {
        step();
        return;
    }
    if (run::CameraScript* camera = run::CameraScript::Instance())
        camera->FollowAllowed = false;
    TavrinPackages::Tech::ExtendedAction::Delay(
        [step = std::move(step)]
        {
            // GameScript is looked up again because it may have gone during the delay; the step
            // then runs directly so the outcome is not lost.
            if (run::GameScript* game = run::GameScript::Instance())
                game->OpenChestRoom(step);
            else
                step();
        },
        kChestRoomDelay, this)
        .Begin();
}

void LevelManagerScript::WinStep()
{
    if (!ShowsInterstitialBeforeResults())
    {
        ChangeState(run::GameState::WIN);
        return;
    }
    // The callback's bool is ignored, so WIN follows either way. The handle guards against a
    // callback that arrives after this object is destroyed.
    sdk::AdsWrapper::ShowInterstitial(
        [self = engine::Handle<LevelManagerScript>(this)](bool)
        {
            if (self)
                ChangeState(run::GameState::WIN);
        },
        false, std::string(screens::AnalyticsController::BeforeGameCompleteScreen),
        sdk::AdsWrapper::s_GlobalCondition);
}

void LevelManagerScript::OnNewState(run::GameState state)
{
    switch (state)
    {
    // Reviving and replaying the finish line also request PLAY, so each of them allows a fresh
    // outcome.
    case run::GameState::PLAY:
        m_AwaitingOutcome = true;
        m_Outcome.reset();
        break;
    // ResetPath replaces m_Level through AddPath, and the length goes to 0 after it, so the
    // progress event is raised with the new level in place. Completion is never raised by this
    // reset to 0.
    case run::GameState::IDLE:
        RefreshTrunkSection();
        ResetChisel();
        ResetPath();
        SetLenghtRecovered(0);
        break;
    case run::GameState::WIN:
        RefreshTrunkSection();
        break;
    case run::GameState::LOSE:
        if (run::ChiselScript* chisel = ChiselGroup())
        {
            chisel->Stop();
            chisel->StopLoadingFever();
            ReturnToDefaultGameplay();
            chisel->ResetSpeed();
            chisel->StopFlying();
        }
        break;
    default:
        break;
    }
}

void LevelManagerScript::FinishLineMode()
{
    if (run::ChiselScript* chisel = ChiselGroup())
        chisel->StopLoadingFever();
    ReturnToDefaultGameplay();
}

void LevelManagerScript::RefreshTrunkSection()
{
    BackgroundLoop* background = BackgroundLoop::Instance();
    const BackgroundLoop::Zone zone = background ? background->DefineZoningLevel() : nullptr;
    if (!zone)
        return;
    // Only a non-empty trunk overwrites TrunkSectionRef, so a zone without one keeps the section
    // from before.
    if (engine::TemplateRef trunk = BackgroundLoop::BasicTrunkOf(*zone); !trunk.IsEmpty())
        TrunkSectionRef = std::move(trunk);
}

} // namespace course
