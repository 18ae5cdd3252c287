/*
 * Checks what a premade level hands out, from its forced elements through its random pool to the
 * level that continues it. Each test installs in-memory assets, builds the level from a premade
 * record that refers to a pool record, and then draws elements by name or inspects the level's
 * lists. Content is defined first, and initialisation then fills the forced queue and the pool,
 * leaving out empty entries and types the cohort forbids. When both run out, the level asks the
 * level manager for a continuation and draws from that. Rejecting and authorising types moves
 * elements between the pool and a stock, and the finish line comes from the record or else from
 * the manager.
 */
#include "course/level/Level.h"

#include "course/level/LevelManagerScript.h"
#include "course/level/LvlPremade.h"
#include "course/level/PremadeLevel.h"
#include "course/level/SpecificPremadeLevel.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "tests/course/level/CourseFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <set>

namespace course::testing
{
namespace
{

using engine::LogLevel;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using NameList = std::vector<std::string>;

// The tests share these two paths and install different content under them, so a test's assets
// decide what the level loads.
constexpr const char* kPremadePath = "data/course/Premade.json";
constexpr const char* kPoolPath = "data/course/Pool.json";

// A premade level at kPremadePath with the given forced order (a JSON array) over the pool at kPoolPath.
AssetFile PremadeAsset(const std::string& forceOrder, const char* type = "course.PremadeLevel",
                       const std::string& extraFields = "")
{
    // The text is spliced in just before the closing brace, so extraFields must start with its own
    // comma, as in `, "FinishLine": null`. forceOrder must already be valid JSON, such as `[]` or
    // `[null]`.
    return RecordAsset(kPremadePath, type,
                       R"({"ForceOrderElements": )" + forceOrder + R"(, "m_LevelElement": {"record": ")" +
                           kPoolPath + "\"}" + extraFields + "}");
}

class LevelTest : public CourseFixture
{
protected:
    // A premade level over kPremadePath, content defined, as the level manager makes it.
    static std::shared_ptr<Level> MakePremadeLevel(engine::TemplateRef forceFirst = {})
    {
        auto level = std::make_shared<LvlPremade>(engine::Resources::LoadRecord<PremadeLevel>(kPremadePath));
        level->DefineLevelContent();
        // Set while the level is still uninitialised, because Init puts this element at the front
        // of the forced queue. An empty reference adds nothing to the queue.
        level->ForceFirstPathElement = std::move(forceFirst);
        return level;
    }
    // A level manager in the scene; its infinite premade level continues every level whose pool runs out.
    static LevelManagerScript& AddLevelManager(const std::string& infinitePremadePath = {})
    {
        // The component belongs to a scene object, so the returned reference is good only while
        // that object lives. With an empty path the manager has no infinite level set, which suits
        // tests that only need its finish line.
        auto* manager = engine::GameObject::Create("LevelManager").AddComponent<LevelManagerScript>();
        if (!infinitePremadePath.empty())
            manager->InfinitePremadeLevel = engine::RecordRef<SpecificPremadeLevel>(infinitePremadePath);
        return *manager;
    }
    static engine::TemplateRef Element(const std::string& name)
    {
        return engine::TemplateRef(ElementPath(name));
    }
};

TEST_F(LevelTest, HandsOutTheForcedFirstElementThenTheForcedOrderThenAlternatesInThePool)
{
    InstallAssets({ElementAsset("S"), ElementAsset("A"), ElementAsset("B"), ElementAsset("C"),
                   ElementAsset("D"), PremadeAsset(TemplateList({"A", "B"})),
                   PoolAsset(kPoolPath, {"C", "D"})});
    std::shared_ptr<Level> level = MakePremadeLevel(Element("S"));

    // Three forced elements leave 40 draws from the pool, enough to show the alternation is no
    // accident. A pool of two must alternate strictly, since the entry drawn last is excluded.
    const NameList handedOut = Take(*level, 43);
    EXPECT_THAT(NameList(handedOut.begin(), handedOut.begin() + 3), ElementsAre("S", "A", "B"));
    for (std::size_t i = 3; i < handedOut.size(); ++i)
    {
        EXPECT_TRUE(handedOut[i] == "C" || handedOut[i] == "D") << handedOut[i];
        // The element before index 3 came from the forced order, not from the pool, so the
        // no-repeat rule starts with the second pool draw.
        if (i > 3)
        {
            EXPECT_NE(handedOut[i], handedOut[i - 1]) << "at " << i;
        }
    }
    EXPECT_THAT(level->PathElementsToCreate().size(), 2u) << "handing out keeps the pool";
}

TEST_F(LevelTest, EachDrawStepsOverTheEntryDrawnLast)
{
    InstallAssets({ElementAsset("A"), ElementAsset("B"), ElementAsset("C"), PremadeAsset("[]"),
                   PoolAsset(kPoolPath, {"A", "B", "C"})});
    std::shared_ptr<Level> level = MakePremadeLevel();
    // First draw over all three; then over two, raised by one at or past the last index.
    engine::ScriptedRandom draws{0.5, 0.6, 0.1, 0.0, 0.99};
    engine::ScopedRandomSource scoped(draws);

    EXPECT_THAT(Take(*level, 5), ElementsAre("B", "C", "A", "B", "C"));
    // Nothing left over means each element used exactly one random number, the first one included.
    EXPECT_EQ(draws.Remaining(), 0u);
    EXPECT_EQ(level->LastIDCalled(), 2);
}

TEST_F(LevelTest, APoolOfOneHandsOutItsElementEveryTime)
{
    // Stepping over the last entry would leave nothing to draw here, so a single-entry pool has to
    // be allowed to repeat.
    InstallAssets({ElementAsset("A"), PremadeAsset("[]"), PoolAsset(kPoolPath, {"A"})});
    std::shared_ptr<Level> level = MakePremadeLevel();
    EXPECT_THAT(Take(*level, 4), ElementsAre("A", "A", "A", "A"));
}

TEST_F(LevelTest, AnEmptyPremadeEntryIsLeftOutWithAnError)
{
    // Both lists get one null entry. The forced list ends up empty while the pool keeps its one
    // usable element, so each list is filtered and reported separately.
    InstallAssets({ElementAsset("A"), PremadeAsset("[null]"),
                   RecordAsset(kPoolPath, "course.LevelElement",
                               R"({"PathElements": [null, {"template": "templates/course/A.json"}]})")});
    // Capture starts before the level is built, so it covers errors logged while loading and
    // defining content as well as in Init.
    engine::LogCapture capture;
    std::shared_ptr<Level> level = MakePremadeLevel();
    level->Init();
    EXPECT_THAT(level->PathElementsToCreateFirst(), IsEmpty());
    EXPECT_THAT(Names(level->PathElementsToCreate()), ElementsAre("A"));
    EXPECT_EQ(capture.Count(LogLevel::Error, "ForceOrderElements has 1 empty"), 1);
    EXPECT_EQ(capture.Count(LogLevel::Error, "PathElements has 1 empty"), 1);
}

// The infinite continuation: the level manager's GetLevel(-1), here its infinite premade level.

class LevelContinuationTest : public LevelTest
{
protected:
    void SetUp() override
    {
        LevelTest::SetUp();
        // Three continuations with different endings: Continue has a pool that never runs out,
        // ForcedOnly has a single forced element and no pool, and Empty has neither. Empty also
        // serves as the starting level, so its first draw already needs a continuation.
        InstallAssets({ElementAsset("X"), ElementAsset("F"),
                       RecordAsset("data/course/Empty.json", "course.SpecificPremadeLevel", "{}"),
                       RecordAsset("data/course/Continue.json", "course.SpecificPremadeLevel",
                                   R"({"m_LevelElement": {"record": "data/course/XPool.json"}})"),
                       RecordAsset("data/course/ForcedOnly.json", "course.SpecificPremadeLevel",
                                   R"({"ForceOrderElements": )" + TemplateList({"F"}) + "}"),
                       PoolAsset("data/course/XPool.json", {"X"})});
    }
    static std::shared_ptr<Level> EmptyLevel()
    {
        // The record's declared type is SpecificPremadeLevel, loaded here through PremadeLevel.
        auto level = std::make_shared<LvlPremade>(
            engine::Resources::LoadRecord<PremadeLevel>("data/course/Empty.json"));
        level->DefineLevelContent();
        return level;
    }
    // How many continuations follow `level`, each made by the manager.
    static int ChainLength(const Level& level)
    {
        int length = 0;
        // Raw pointers are enough for the walk because each level keeps its own continuation
        // alive. The count covers only continuations already made, since a level asks for one only
        // when it needs an element.
        for (const Level* next = level.InfiniteLevel().get(); next; next = next->InfiniteLevel().get())
            ++length;
        return length;
    }
};

TEST_F(LevelContinuationTest, AnEmptyLevelHandsOutItsContinuationsElementsCreatedOnce)
{
    LevelManagerScript& manager = AddLevelManager("data/course/Continue.json");
    std::shared_ptr<Level> level = EmptyLevel();
    // The first draw creates the continuation and the other three reuse it. Its pool of one keeps
    // giving X, so it never needs a continuation of its own and the chain stays at 1.
    EXPECT_THAT(Take(*level, 4), ElementsAre("X", "X", "X", "X"));
    ASSERT_NE(level->InfiniteLevel(), nullptr);
    EXPECT_EQ(ChainLength(*level), 1);
    EXPECT_TRUE(level->InfiniteLevel()->IsInit());
    EXPECT_EQ(manager.CurrentLevel(), level->InfiniteLevel())
        << "the continuation is the manager's level now";
}

TEST_F(LevelContinuationTest, AContinuationWithOnlyForcedElementsIsFollowedByAnotherOne)
{
    LevelManagerScript& manager = AddLevelManager("data/course/ForcedOnly.json");
    std::shared_ptr<Level> level = EmptyLevel();
    // Each continuation asks the manager for its own once its forced element is out.
    EXPECT_THAT(Take(*level, 3), ElementsAre("F", "F", "F"));
    // The empty level gets the first continuation, which gives F and is then exhausted. The second
    // and third draws each add one more, giving 3. The last has handed out its F but has not been
    // asked again, so no fourth exists.
    EXPECT_EQ(ChainLength(*level), 3);
    EXPECT_EQ(manager.CurrentLevel(), level->InfiniteLevel()->InfiniteLevel()->InfiniteLevel());
}

TEST_F(LevelContinuationTest, AContinuationWithoutElementsEndsTheContentOnceInsteadOfAskingForever)
{
    LevelManagerScript& manager = AddLevelManager("data/course/Empty.json");
    std::shared_ptr<Level> level = EmptyLevel();
    engine::LogCapture capture;
    EXPECT_EQ(NameOf(level->GetPathElement()), "");
    // The manager did build a level for the request, so its current level is set even though the
    // draw gave nothing. Keeping that pointer lets the later check detect a second request, which
    // would replace it.
    const std::shared_ptr<Level> asked = manager.CurrentLevel();
    ASSERT_NE(asked, nullptr);
    EXPECT_THAT(Take(*level, 2), ElementsAre("", ""));
    EXPECT_EQ(manager.CurrentLevel(), asked) << "the manager is asked once";
    // The empty continuation is not kept, so nothing is chained and later draws return an empty
    // reference at once.
    EXPECT_EQ(level->InfiniteLevel(), nullptr);
    EXPECT_EQ(capture.Count(LogLevel::Error, "has no path elements either"), 1);
}

TEST_F(LevelContinuationTest, WithoutALevelManagerTheContentEndsWithOneError)
{
    std::shared_ptr<Level> level = EmptyLevel();
    engine::LogCapture capture;
    // Two draws but one error: the level remembers that its content has ended and does not report
    // it again.
    EXPECT_THAT(Take(*level, 2), ElementsAre("", ""));
    EXPECT_EQ(capture.Count(LogLevel::Error, "no level to continue with"), 1);
}

// Cohort-forbidden types.

struct CohortCase
{
    const char* cohort; // nullptr: no SDK, the cohort reads "Default"
    NameList forced;
    NameList pool;
};

class LevelCohortTest : public LevelTest, public ::testing::WithParamInterface<CohortCase>
{
};

// One forbidden type is enough to remove an element, even when its other types are allowed:
// StartSaw goes with STARTING_PLATFORM although A, also a SAW, stays. The element without types
// stays in every cohort.
TEST_P(LevelCohortTest, CohortForbiddenElementsLeaveTheForcedQueueAndThePool)
{
    const CohortCase& param = GetParam();
    // The cohort is chosen before the level is built and initialised, because Init is where the
    // filtering takes effect.
    if (param.cohort)
        UseCohort(param.cohort);
    InstallAssets({ElementAsset("Start", {"STARTING_PLATFORM"}), ElementAsset("Log", {"TURNING_LOG"}),
                   ElementAsset("StartSaw", {"SAW", "STARTING_PLATFORM"}),
                   ElementAsset("LogWall", {"TURNING_LOG", "WALL"}), ElementAsset("A", {"SAW"}),
                   ElementAsset("Untyped"), PremadeAsset(TemplateList({"Log", "A"})),
                   PoolAsset(kPoolPath, {"StartSaw", "LogWall", "Untyped"})});
    std::shared_ptr<Level> level = MakePremadeLevel(Element("Start"));
    level->Init();
    EXPECT_EQ(Names(level->PathElementsToCreateFirst()), param.forced);
    EXPECT_EQ(Names(level->PathElementsToCreate()), param.pool);
    // Forbidden elements are dropped rather than moved to the stock, so authorising their type
    // later cannot bring them back.
    EXPECT_THAT(level->PathElementsStock(), IsEmpty());

    std::set<std::string> handedOut;
    // The expected pools hold at most two entries and a pool of two alternates, so 40 draws are
    // sure to reach every offered element whatever the random numbers are.
    for (const std::string& name : Take(*level, 40))
        handedOut.insert(name);
    std::set<std::string> offered(param.forced.begin(), param.forced.end());
    offered.insert(param.pool.begin(), param.pool.end());
    EXPECT_EQ(handedOut, offered);
}

// The lower-case row expects the same lists as the row without a cohort, so the name is matched
// with its case. Both TurningLog rows allow the same type, and neither lets starting platforms
// through.
INSTANTIATE_TEST_SUITE_P(
    Cohorts, LevelCohortTest,
    ::testing::Values(CohortCase{nullptr, {"A"}, {"Untyped"}},
                      CohortCase{"StartingPlatform", {"Start", "A"}, {"StartSaw", "Untyped"}},
                      CohortCase{"startingplatform", {"A"}, {"Untyped"}},
                      CohortCase{"TurningLog_Concept1", {"Log", "A"}, {"LogWall", "Untyped"}},
                      CohortCase{"TurningLog_Concept2", {"Log", "A"}, {"LogWall", "Untyped"}}));

TEST_F(LevelTest, RejectingAndAuthorisingTypesMovesElementsBetweenPoolAndStock)
{
    InstallAssets({ElementAsset("Saw", {"SAW"}), ElementAsset("Wall", {"WALL"}),
                   ElementAsset("SawWall", {"SAW", "WALL"}), ElementAsset("Untyped"), PremadeAsset("[]"),
                   PoolAsset(kPoolPath, {"Saw", "Wall", "SawWall", "Untyped"})});
    std::shared_ptr<Level> level = MakePremadeLevel();

    // The pool is scanned from its end and matches are appended to the stock. From Saw, Wall,
    // SawWall, Untyped, SawWall at index 2 moves first and Saw at index 0 second.
    level->RejectType(PathElementType::SAW); // initialises first
    EXPECT_TRUE(level->IsInit());
    EXPECT_THAT(Names(level->PathElementsToCreate()), ElementsAre("Wall", "Untyped"));
    EXPECT_THAT(Names(level->PathElementsStock()), ElementsAre("SawWall", "Saw")) << "moved from the last";

    level->RejectTypes({PathElementType::WALL});
    EXPECT_THAT(Names(level->PathElementsToCreate()), ElementsAre("Untyped")) << "an untyped element stays";
    EXPECT_THAT(Names(level->PathElementsStock()), ElementsAre("SawWall", "Saw", "Wall"));

    // An element returns only when all its types are authorised. SawWall stays in the stock
    // because WALL is still rejected, while Saw has no other type and comes back at the end of the
    // pool.
    level->AuThorizeType(PathElementType::SAW);
    EXPECT_THAT(Names(level->PathElementsToCreate()), ElementsAre("Untyped", "Saw"));
    EXPECT_THAT(Names(level->PathElementsStock()), ElementsAre("SawWall", "Wall"));

    // The repeated type must be recorded once. The stock is scanned from its end too, so Wall
    // returns before SawWall, which is now free of rejected types.
    level->AuthorizeTypes({PathElementType::WALL, PathElementType::WALL});
    EXPECT_THAT(Names(level->PathElementsToCreate()), ElementsAre("Untyped", "Saw", "Wall", "SawWall"));
    EXPECT_THAT(level->PathElementsStock(), IsEmpty());
    EXPECT_EQ(
        std::count(level->AuthorizedTypes().begin(), level->AuthorizedTypes().end(), PathElementType::WALL),
        1);
    EXPECT_EQ(level->AuthorizedTypes().back(), PathElementType::WALL);

    // Unlike rejecting single types, this empties the pool completely, the untyped element
    // included, and keeps the order it had.
    level->RejectAllTypes();
    EXPECT_THAT(level->PathElementsToCreate(), IsEmpty());
    EXPECT_THAT(Names(level->PathElementsStock()), ElementsAre("Untyped", "Saw", "Wall", "SawWall"));
    EXPECT_THAT(level->AuthorizedTypes(), IsEmpty());

    // The whole stock returns in order, and the authorised list is rebuilt in value order, which
    // the comparison of whole vectors depends on.
    level->AuthorizeAllTypes();
    EXPECT_THAT(Names(level->PathElementsToCreate()), ElementsAre("Untyped", "Saw", "Wall", "SawWall"));
    EXPECT_EQ(level->AuthorizedTypes(), level->AllPathElementTypes());
}

TEST_F(LevelTest, InitialisationListsEveryTypeInValueOrderAndRunsOnce)
{
    InstallAssets({ElementAsset("A"), PremadeAsset(TemplateList({"A"})), PoolAsset(kPoolPath, {"A"})});
    std::shared_ptr<Level> level = MakePremadeLevel();
    level->Init();
    // A second run that was not ignored would append again and leave two entries in the queue and
    // the pool instead of one.
    level->Init();
    ASSERT_EQ(level->AllPathElementTypes().size(), 21u);
    // Each type's numeric value equals its position, 0 to 20, so adding or reordering types means
    // updating this test.
    for (std::size_t i = 0; i < 21; ++i)
        EXPECT_EQ(static_cast<std::size_t>(level->AllPathElementTypes()[i]), i);
    EXPECT_EQ(level->PathElementsToCreateFirst().size(), 1u);
    EXPECT_EQ(level->PathElementsToCreate().size(), 1u);
}

TEST_F(LevelTest, InverseTypesGivesTheOtherTypesInValueOrder)
{
    // Three of the 21 types are excluded, leaving 18. The argument need not be sorted, as the
    // result follows the enum's own order. The ends and two neighbours in the middle are checked
    // to pin that order.
    const std::vector<PathElementType> inverse =
        Level::InverseTypes({PathElementType::BOSS_PATH, PathElementType::SAW, PathElementType::FLYING});
    ASSERT_EQ(inverse.size(), 18u);
    EXPECT_EQ(inverse.front(), PathElementType::WALL);
    EXPECT_EQ(inverse[13], PathElementType::PENDULUM);
    EXPECT_EQ(inverse[14], PathElementType::STARTING_PLATFORM);
    EXPECT_EQ(inverse.back(), PathElementType::BULLET_BILL);
}

TEST_F(LevelTest, TheFinishLineIsTheSpecificPremadeLevelsOwnOrElseTheZones)
{
    InstallAssets({PoolAsset(kPoolPath, {}), PremadeAsset("[]")});
    engine::LogCapture capture;
    // This case has to run before a manager is added to the scene, since it expects neither source
    // to supply a finish line.
    EXPECT_EQ(NameOf(MakePremadeLevel()->GetFinishLine()), "") << "no level manager";
    EXPECT_EQ(capture.Count(LogLevel::Error, "no finish line"), 1);

    AddLevelManager().CurveFinishLine = engine::TemplateRef(ElementPath("ZoneFinish"));
    // The record's own finish line wins. An explicit null falls back to the manager's, and so does
    // a plain PremadeLevel record, which gives none.
    const std::vector<std::pair<AssetFile, std::string>> cases = {
        {PremadeAsset("[]", "course.SpecificPremadeLevel",
                      R"(, "FinishLine": {"template": "templates/course/OwnFinish.json"})"),
         "OwnFinish"},
        {PremadeAsset("[]", "course.SpecificPremadeLevel", R"(, "FinishLine": null)"), "ZoneFinish"},
        {PremadeAsset("[]"), "ZoneFinish"},
    };
    for (const auto& [premade, expected] : cases)
    {
        // All the cases use the same premade path, so the assets are installed again and a new
        // level is built for each. The pool can stay empty because asking for the finish line
        // draws no element.
        InstallAssets({ElementAsset("OwnFinish"), PoolAsset(kPoolPath, {}), premade});
        EXPECT_EQ(NameOf(MakePremadeLevel()->GetFinishLine()), expected) << premade.second;
    }
}

} // namespace
} // namespace course::testing
