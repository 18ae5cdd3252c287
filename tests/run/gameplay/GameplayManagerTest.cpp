/*
 * Switches a GameplayManager between its modes, by direct calls and through the chisel's path
 * events, and checks the effect on the chisel, the glove and the path. ChangeGameplay stops the
 * old mode and starts the new one within the call, but the speed lock takes hold a frame later, so
 * tests of the lock run frames first. The events are raised by hand with sections and elements
 * that lie on no path. A probe placed on the speed wave's template records the state in the middle
 * of a start, which a test could not see from outside.
 */
#include "run/gameplay/GameplayManager.h"

#include "course/level/LevelElement.h"
#include "course/level/PremadeLevel.h"
#include "course/path/PathElementType.h"
#include "course/path/SectionTurningLog.h"
#include "engine/core/AssetSource.h"
#include "engine/core/Log.h"
#include "run/gameplay/BoxingGlove.h"
#include "tests/run/chisel/ChiselFixture.h"
#include "tests/run/gameplay/GameplayFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace run
{

namespace testing
{
// Stands for the speed wave a mode's start makes: when it wakes, it records the mode in force and the
// chisel's strength.
class StartProbe : public engine::Component
{
    ENGINE_TYPE(StartProbe, engine::Component)
public:
    // Static because the probes are created from a template, out of the test's reach. It outlives
    // each runtime, so SetUp clears it.
    static inline std::vector<std::pair<GameplayType, int>> Seen;

protected:
    void Awake() override
    {
        const ChiselScript* chisel = ChiselScript::CurrentChisel();
        // A strength of -1 stands for no chisel at all.
        Seen.emplace_back(GameplayManager::Current(), chisel ? chisel->Strength() : -1);
    }
};
// The name must match the component type written in the probe template's JSON, or the template
// cannot create it.
ENGINE_REGISTER_TYPE(StartProbe, "run.testing.StartProbe") {}
} // namespace testing

namespace
{

using namespace run::testing;
using course::PathElementType;
using course::SectionType;

constexpr const char* kProbePath = "fx/Probe.json";
// The template's start and end markers are 12 apart, the length that the fever's count of copies
// is based on.
constexpr const char* kCopyPath = "course/Copy.json";

// The chisel of ChiselFixture (its speed wave a StartProbe), the glove (its speed wave a StartProbe too) and
// the gameplay manager, after their first frame.
class GameplayManagerTest : public ChiselFixture
{
protected:
    void SetUp() override
    {
        ChiselFixture::SetUp();
        engine::AssetSource::InstallMemory(
            {{kProbePath, R"({"kind": "template", "root": {"name": "Probe", "components": [
                 {"type": "run.SpeedWaveScript"}, {"type": "run.testing.StartProbe"}]}})"},
             {kCopyPath, R"({"kind": "template", "root": {"name": "Copy",
                 "components": [{"type": "course.PathElementScript"}],
                 "children": [{"name": "MarkerStart", "position": [0, 0, 0]},
                              {"name": "MarkerEnd", "position": [0, 0, 12]}]}})"}});
        StartProbe::Seen.clear();
        MakeChisel();
        chisel->SpeedWaveRef = engine::TemplateRef(kProbePath);
        chisel->FeverSpeed = 24;
        // 24 x 0.5 = 12 units is the length of one element, and one is taken off the count, which
        // leaves 0; the other tests can then enter the fever without a path.
        chisel->FeverDuration = 0.5f; // no copies
        glove = engine::GameObject::Create("Glove", &chisel->GetTransform()).AddComponent<BoxingGlove>();
        glove->SpeedWaveRef = engine::TemplateRef(kProbePath);
        // The recorder's hook belongs to the runtime that SetUp has just made, so it is attached
        // anew here for each test.
        manager = &recorder.Attach();
        Frames();
    }
    void TearDown() override
    {
        ChiselFixture::TearDown();
        engine::AssetSource::InstallMemory({});
    }

    // An element with `types`, not on any path.
    static course::PathElementScript& MakeElement(std::vector<PathElementType> types)
    {
        auto* element = engine::GameObject::Create("Element").AddComponent<course::PathElementScript>();
        element->ElementTypes = std::move(types);
        return *element;
    }
    static RecordingSection& MakeSection(SectionType type)
    {
        auto* section = engine::GameObject::Create("Section").AddComponent<RecordingSection>();
        section->TypeOfSection = type;
        return *section;
    }

    GameplayRecorder recorder;
    GameplayManager* manager = nullptr;
    BoxingGlove* glove = nullptr;
};

TEST_F(GameplayManagerTest, ASwitchStopsTheOldModeThenStartsTheNewOneWhileTheOldIsStillNamed)
{
    manager->ChangeGameplay(GameplayType::FEVER);
    EXPECT_EQ(manager->CurrentGameplay(), GameplayType::FEVER);
    EXPECT_EQ(chisel->Strength(), GameplayManager::kFeverStrength);

    manager->ChangeGameplay(GameplayType::BOXING_GLOVE);
    EXPECT_EQ(manager->CurrentGameplay(), GameplayType::BOXING_GLOVE);
    // The fever's wave woke during the fever's start, under DEFAULT; the glove's under FEVER, once the
    // fever's stop had taken the strength back.
    const std::vector<std::pair<GameplayType, int>> expected = {
        {GameplayType::DEFAULT, GameplayManager::kFeverStrength}, {GameplayType::FEVER, 0}};
    EXPECT_EQ(StartProbe::Seen, expected);
}

TEST_F(GameplayManagerTest, SwitchingToTheCurrentModeNeitherStopsNorStartsIt)
{
    manager->ChangeGameplay(GameplayType::FEVER);
    Frames();
    ASSERT_TRUE(chisel->SpeedLocked);
    // A value set by hand as a marker: a restart would write the fever's strength over it and add
    // a second probe record, and a stop would take the strength back.
    chisel->SetStrength(5);
    manager->ChangeGameplay(GameplayType::FEVER);
    EXPECT_EQ(chisel->Strength(), 5) << "no new start";
    EXPECT_TRUE(chisel->SpeedLocked) << "no stop";
    EXPECT_EQ(StartProbe::Seen.size(), 1u);
}

// One path event and the mode it should lead to. Leaving `section` empty selects the element
// event, and filling it selects the section event.
struct PathSwitchCase
{
    const char* name;
    GameplayType before;
    std::vector<PathElementType> elementTypes;
    std::optional<SectionType> section; // a section change with this section; else an element change
    GameplayType after;
};

// gtest finds this through the argument's namespace and prints the case by name; without it a
// failure would show the raw bytes of the struct.
void PrintTo(const PathSwitchCase& c, std::ostream* out)
{
    *out << c.name;
}

// GameplayManagerTest is already a gtest fixture, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class PathSwitchTest : public GameplayManagerTest, public ::testing::WithParamInterface<PathSwitchCase>
{
};

TEST_P(PathSwitchTest, ThePathSwitchesFlyingAndTheLogButNeverFeverOrTheGlove)
{
    const PathSwitchCase& c = GetParam();
    course::PathElementScript& element = MakeElement(c.elementTypes);
    // A section change is judged together with the element the manager already has, so that one is
    // set beforehand. For an element change it is left unset, which makes the last check prove
    // that the event itself stored it.
    if (c.section)
        manager->CurrentPathElement = &element;
    // For cases that begin in DEFAULT this changes nothing, as the manager is in that mode
    // already.
    manager->ChangeGameplay(c.before);
    if (c.section)
        chisel->OnSectionChanged.Raise(&MakeSection(*c.section), nullptr);
    else
        chisel->OnPathElementChanged.Raise(&element, nullptr);
    EXPECT_EQ(manager->CurrentGameplay(), c.after);
    EXPECT_EQ(manager->CurrentPathElement.Get(), &element) << "remembered either way";
}

// The log needs both a log section and a log element: a log section met on a flying element leaves
// FLYING in force, and a straight section of a log element ends the log. The fever and the glove
// are each tried with an element event and a section event and hold against both. The names become
// part of the test names, so they must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, PathSwitchTest,
    ::testing::Values(
        PathSwitchCase{
            "FlyingElement", GameplayType::DEFAULT, {PathElementType::FLYING}, {}, GameplayType::FLYING},
        PathSwitchCase{"PlainElementEndsFlying", GameplayType::FLYING, {}, {}, GameplayType::DEFAULT},
        PathSwitchCase{"PlainElementEndsTheLog", GameplayType::TURNING_LOG, {}, {}, GameplayType::DEFAULT},
        PathSwitchCase{
            "FlyingElementInFever", GameplayType::FEVER, {PathElementType::FLYING}, {}, GameplayType::FEVER},
        PathSwitchCase{
            "PlainElementUnderTheGlove", GameplayType::BOXING_GLOVE, {}, {}, GameplayType::BOXING_GLOVE},
        PathSwitchCase{"LogSection",
                       GameplayType::DEFAULT,
                       {PathElementType::TURNING_LOG},
                       SectionType::TURNING_LOG,
                       GameplayType::TURNING_LOG},
        PathSwitchCase{"StraightSectionOfALogElement",
                       GameplayType::TURNING_LOG,
                       {PathElementType::TURNING_LOG},
                       SectionType::STRAIGHT,
                       GameplayType::DEFAULT},
        PathSwitchCase{"LogSectionOutsideALogElement",
                       GameplayType::FLYING,
                       {PathElementType::FLYING},
                       SectionType::TURNING_LOG,
                       GameplayType::FLYING},
        PathSwitchCase{"LogSectionInFever",
                       GameplayType::FEVER,
                       {PathElementType::TURNING_LOG},
                       SectionType::TURNING_LOG,
                       GameplayType::FEVER},
        PathSwitchCase{"LogSectionUnderTheGlove",
                       GameplayType::BOXING_GLOVE,
                       {PathElementType::TURNING_LOG},
                       SectionType::TURNING_LOG,
                       GameplayType::BOXING_GLOVE}),
    [](const ::testing::TestParamInfo<PathSwitchCase>& info) { return std::string(info.param.name); });

TEST_F(GameplayManagerTest, TheFeverInsertsOneCopyPerTwelveUnitsOfItsRunButOne)
{
    struct CopyCase
    {
        float speed;
        float duration;
        int copies;
    };
    // The count is the whole number of twelves in speed x duration, less one and not below 0: 24
    // gives 2 - 1 = 1, 23.9 gives 1 - 1 = 0, 150 gives 12 - 1 = 11, and 0 would give -1 but stays
    // 0.
    for (const CopyCase& c :
         {CopyCase{24, 1, 1}, CopyCase{23.9f, 1, 0}, CopyCase{30, 5, 11}, CopyCase{0, 0, 0}})
    {
        SCOPED_TRACE(::testing::Message() << c.speed << " x " << c.duration);
        EXPECT_EQ(GameplayManager::FeverPathElementCount(c.speed, c.duration), c.copies);
    }
}

TEST_F(GameplayManagerTest, TheFeverCopiesTheFirstPremadeElementAheadOfTheChiselAndNothingWithoutOne)
{
    for (const bool premade : {true, false})
    {
        SCOPED_TRACE(premade ? "premade" : "no premade level");
        course::PathScript& path = MakePath();
        // The two elements join up, the second starting at -5 + 24 = 19, so the copies have to go
        // in between them.
        AddElement(path, -5, 0, 24);
        AddElement(path, 19, 0, 24);
        // Kept to recognise the original last element after the insertion, when its index has
        // changed.
        const engine::Handle<course::PathElementScript> last = path.PathElements.back();
        if (premade)
        {
            auto pool = std::make_shared<course::LevelElement>();
            pool->PathElements = {engine::TemplateRef(kCopyPath)};
            auto level = std::make_shared<course::PremadeLevel>();
            level->m_LevelElement =
                engine::RecordRef<course::LevelElement>(std::shared_ptr<const course::LevelElement>(pool));
            // The level manager needs a premade level whose pool names the copy's template. In the
            // second pass this is skipped, and the fever must then leave the path as it is.
            course::LevelManagerScript::Instance()->PremadeLevels = {
                engine::RecordRef<course::PremadeLevel>(std::shared_ptr<const course::PremadeLevel>(level))};
        }
        chisel->FeverDuration = 2; // 48 units: three copies
        manager->ChangeGameplay(GameplayType::FEVER);
        // The copies are in place as soon as the call returns, without a frame. They take indices
        // 1 to 3, between the first element and the old last one, which moves from 1 to 4.
        ASSERT_EQ(path.PathElements.size(), premade ? 5u : 2u);
        EXPECT_EQ(path.PathElements.back(), last);
        for (std::size_t i = 1; premade && i < 4; ++i)
            EXPECT_EQ(path.PathElements[i]->GetName(), "Copy");
        TearDown();
        SetUp();
    }
}

TEST_F(GameplayManagerTest, TheTurningLogLocksTheSpeedToTheLogsTurnAndItsEndRestoresIt)
{
    chisel->Speed = 14;
    course::PathElementScript& element = MakeElement({PathElementType::TURNING_LOG});
    // Needed before the event below, since a log section has no effect unless the current element
    // is a log element too.
    manager->CurrentPathElement = &element;
    // A real log section rather than the recording one, because the lock is worked out from its
    // width, rotation speed and start offset.
    auto* log = engine::GameObject::Create("Log").AddComponent<course::SectionTurningLog>();
    log->TypeOfSection = SectionType::TURNING_LOG;
    log->Width = 2;
    log->RotationSpeed = 900; // v = 2 x 900 / 360 = 5
    log->StartOffset = 3.5f;  // the blade stays up (3.5 + 1.5) / 5 = 1 s
    chisel->OnSectionChanged.Raise(log, nullptr);
    ASSERT_EQ(manager->CurrentGameplay(), GameplayType::TURNING_LOG);
    EXPECT_FLOAT_EQ(chisel->AngleY, -90);
    EXPECT_FLOAT_EQ(chisel->TimerLockChiselUp, 1);
    EXPECT_FALSE(chisel->SpeedLocked) << "the lock takes hold a frame later";
    // The angle and the timer were set within the event; this frame lets the lock follow.
    Frames();
    EXPECT_TRUE(chisel->SpeedLocked);
    EXPECT_FLOAT_EQ(chisel->Speed, 5);
    const float before = chisel->SpeedBeforeLocked;
    // The chisel may have gained speed in the frame before the lock, so the remembered speed has a
    // lower bound instead of an exact value. That same speed must come back when the mode ends.
    EXPECT_GE(before, 14);

    manager->ChangeGameplay(GameplayType::DEFAULT);
    EXPECT_FALSE(chisel->SpeedLocked);
    EXPECT_FLOAT_EQ(chisel->Speed, before);
    EXPECT_FLOAT_EQ(chisel->AngleY, 0);
}

TEST_F(GameplayManagerTest, AModeLeftInTheFrameItStartedNeverLocksTheSpeed)
{
    chisel->Speed = 14;
    for (const GameplayType mode : {GameplayType::FEVER, GameplayType::BOXING_GLOVE})
    {
        SCOPED_TRACE(engine::EnumName(mode));
        // Both switches happen in one frame, while the first mode's lock is still waiting for the
        // next. Leaving the mode has to drop that pending lock as well.
        manager->ChangeGameplay(mode);
        manager->ChangeGameplay(GameplayType::DEFAULT);
        // Gives a lock that was not dropped the chance to show itself.
        Frames();
        EXPECT_FALSE(chisel->SpeedLocked);
        EXPECT_LE(chisel->Speed, ChiselScript::SpeedMax()) << "never the mode's speed";
    }
}

TEST_F(GameplayManagerTest, ALogThatDoesNotTurnLocksNothing)
{
    // Created before the event so that the error it causes is caught.
    engine::LogCapture capture;
    manager->CurrentPathElement = &MakeElement({PathElementType::TURNING_LOG});
    auto* log = engine::GameObject::Create("Log").AddComponent<course::SectionTurningLog>();
    log->TypeOfSection = SectionType::TURNING_LOG;
    // The locked speed would be Width x 0 / 360 = 0, and the time the blade stays up is a distance
    // divided by that speed. The mode is still entered, but it logs one error and leaves the speed
    // free.
    log->RotationSpeed = 0;
    chisel->OnSectionChanged.Raise(log, nullptr);
    Frames();
    EXPECT_EQ(manager->CurrentGameplay(), GameplayType::TURNING_LOG);
    EXPECT_FALSE(chisel->SpeedLocked);
    EXPECT_EQ(capture.Count(engine::LogLevel::Error, "does not turn"), 1);
}

TEST_F(GameplayManagerTest, TheGloveHidesTheChiselMakesItInvincibleAndLeavesTwoSecondsOfItAtItsEnd)
{
    manager->ChangeGameplay(GameplayType::BOXING_GLOVE);
    Frames();
    EXPECT_TRUE(glove->BoxingGloveLevel);
    EXPECT_TRUE(chisel->SpeedLocked);
    EXPECT_FLOAT_EQ(chisel->Speed, GameplayManager::kBoxingGloveSpeed);
    // A long run, to show that the invincibility is held by the mode and does not run out by
    // itself.
    Frames(600);
    EXPECT_TRUE(chisel->InvincibilityON()) << "for as long as the glove lasts";

    manager->ChangeGameplay(GameplayType::DEFAULT);
    EXPECT_FALSE(glove->BoxingGloveLevel);
    EXPECT_FALSE(chisel->SpeedLocked);
    // Stops one frame short of two seconds after the glove's end; with frames of 0.02 s that would
    // be 99. The two frames that follow cross the limit with one to spare, which covers rounding
    // in the division and the cast.
    Frames(static_cast<int>(2 / kFrame) - 1);
    EXPECT_TRUE(chisel->InvincibilityON());
    Frames(2);
    EXPECT_FALSE(chisel->InvincibilityON());
}

} // namespace
} // namespace run
