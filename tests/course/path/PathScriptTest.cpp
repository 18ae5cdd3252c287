/*
 * Tests how a path grows, shrinks and places its elements. One group streams: Init adds the first
 * element, then frames append ahead of the camera and drop what lies behind it, depending on game
 * state, finish line and level. Another group inserts elements directly and checks their position,
 * their slide, the caps between neighbours and the help hints. The rest cover queries against the
 * chisel's blade, the choice of level and section template, and removal. Slides change positions
 * over time, so position checks first run frames until the moves have ended.
 */
#include "course/path/PathScript.h"

#include "course/finish/FinishLineScript.h"
#include "course/level/LevelManagerScript.h"
#include "course/level/LmBonus.h"
#include "course/level/LmStandard.h"
#include "course/path/PathElementScript.h"
#include "course/path/SectionStraight.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "run/chisel/ChiselScript.h"
#include "run/gameplay/BoxingGlove.h"
#include "run/gameplay/GameplayManager.h"
#include "tests/course/path/PathFixture.h"
#include "tests/run/flow/HelpFixture.h"

#include <gtest/gtest.h>

#include <optional>

namespace course
{
namespace
{

using testing::PathAssetPath;
using testing::PathElementAsset;

class PathScriptTest : public testing::PathFixture
{
protected:
    void SetUp() override
    {
        PathFixture::SetUp();
        // A marker is 24 long unless said otherwise. "EndsShort06" therefore has its section from
        // -0.6 to 23.4, leaving 0.6 before the element's end at 24; "EndsShort1" leaves 1 there,
        // and "StartsLate1" leaves 1 before its section. "Offset" starts at 2, so its tests can
        // tell the start marker from the element's origin.
        InstallPathAssets({
            PathElementAsset("Offset", 2, 26),
            PathElementAsset("OneMarker", 0, 24, {testing::MarkerSpec{}}),
            PathElementAsset("Straight", 0, 48, {{.z = 0}, {.z = 24}}),
            PathElementAsset("Wide", 0, 24, {{.x = -1.5f}, {.x = 1.5f}}),
            PathElementAsset("EndsFlush", 0, 24, {{.z = 0}}),
            PathElementAsset("EndsShort06", 0, 24, {{.z = -0.6f}}),
            PathElementAsset("EndsShort1", 0, 24, {{.z = -1}}),
            PathElementAsset("StartsFlush", 0, 24, {{.z = 0}}),
            PathElementAsset("StartsLate1", 0, 24, {{.z = 1}}),
        });
    }

    // A path over an endless level of "Plain24", initialised with the camera at z 0.
    PathScript& StreamingPath(run::GameState state)
    {
        MakeStateManager(state);
        m_Camera = &MakeCamera(0);
        PathScript& path = MakePath(EndlessLevel("Plain24"));
        // MakePath just stores the level; Init adds the first element itself, so a test finds one
        // element before a frame has run.
        path.Init(path.level);
        return path;
    }

    // StreamingPath must have run first, since it sets m_Camera. The other coordinates match those
    // of MakeCamera, so z alone changes.
    void MoveCamera(float z) { m_Camera->SetPosition({0, 5, z}); }

    // A finish line on its own object; it becomes the current one at its first frame.
    static void MakeFinishLine()
    {
        engine::GameObject& line = engine::GameObject::Create("FinishLine");
        // The collider goes on first, so it is present when the finish line script wakes.
        line.AddComponent<engine::BoxCollider>();
        line.AddComponent<FinishLineScript>();
    }

    static SectionStraight* StraightSection(Section* section)
    {
        // A null section, or one of another type, gives null, so callers can check both cases at
        // once.
        return dynamic_cast<SectionStraight*>(section);
    }

    engine::Transform* m_Camera = nullptr;
};

TEST_F(PathScriptTest, AppendsOneElementPerFrameUntilTheLastEnds110AheadOfTheCamera)
{
    PathScript& path = StreamingPath(run::GameState::PLAY);
    ASSERT_EQ(path.PathElements.size(), 1u);
    std::vector<size_t> counts;
    for (int frame = 0; frame < 6; ++frame)
    {
        RunFrames(1);
        counts.push_back(path.PathElements.size());
    }
    // The elements end at 24, 48, 72, 96 and 120. With the camera at 0, an end at 96 is short of
    // 110 and brings a fifth element, while 120 is far enough and the count stays at 5.
    EXPECT_EQ(counts, (std::vector<size_t>{2, 3, 4, 5, 5, 5}));
    EXPECT_EQ(ElementZs(path), (std::vector<float>{0, 24, 48, 72, 96}));
}

TEST_F(PathScriptTest, StreamsOnlyInIdleAndPlay)
{
    // Init adds its element whatever the state. In the states that stream, three frames add three
    // more, and the last then ends at 96, still short of 110, so distance does not limit the
    // count.
    const struct
    {
        run::GameState state;
        size_t elementsAfterThreeFrames;
    } cases[] = {
        {run::GameState::IDLE, 4}, {run::GameState::PLAY, 4},   {run::GameState::WIN, 1},
        {run::GameState::LOSE, 1}, {run::GameState::FINISH, 1}, {run::GameState::SHOP, 1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(run::GameStateName(c.state)));
        StartOver();
        PathScript& path = StreamingPath(c.state);
        RunFrames(3);
        EXPECT_EQ(path.PathElements.size(), c.elementsAfterThreeFrames);
    }
}

TEST_F(PathScriptTest, AppendsNothingWhileAFinishLineIsCurrent)
{
    // The line is created before Init but becomes current at its first frame, after Init has
    // cleared the current one. From then on it holds the path at Init's single element.
    MakeFinishLine();
    PathScript& path = StreamingPath(run::GameState::PLAY);
    RunFrames(5);
    ASSERT_NE(FinishLineScript::CurrentFinishLine(), nullptr);
    EXPECT_EQ(path.PathElements.size(), 1u);

    FinishLineScript::ClearCurrentFinishLine();
    RunFrames(1);
    EXPECT_EQ(path.PathElements.size(), 2u);
}

TEST_F(PathScriptTest, InitClearsTheCurrentFinishLine)
{
    MakeFinishLine();
    RunFrames(1);
    ASSERT_NE(FinishLineScript::CurrentFinishLine(), nullptr);
    // No frame runs after this call, so it is Init itself that clears the line and not a later
    // update.
    StreamingPath(run::GameState::IDLE);
    EXPECT_EQ(FinishLineScript::CurrentFinishLine(), nullptr);
}

TEST_F(PathScriptTest, RemovesOneElementPerFrameOnceTheCameraHasPassedItsEnd)
{
    PathScript& path = StreamingPath(run::GameState::PLAY);
    RunFrames(5);
    // These copies of the handles survive the path's own removals, so they can show which elements
    // have been destroyed.
    const std::vector<engine::Handle<PathElementScript>> built = path.PathElements;
    ASSERT_EQ(built.size(), 5u);

    // At z 24 the path also needs more elements ahead, since 24 + 110 = 134 lies beyond the last
    // end at 120. The checks therefore look at the front element and not at the count.
    MoveCamera(24);
    RunFrames(1);
    EXPECT_EQ(path.PathElements.front(), built[0]) << "the camera exactly at the end has not passed it";

    // Elements 0, 1 and 2 end at 24, 48 and 72, each behind 72.5 already, yet a single one goes
    // per frame.
    MoveCamera(72.5f);
    for (size_t removed = 1; removed <= 3; ++removed)
    {
        RunFrames(1);
        EXPECT_EQ(path.PathElements.front(), built[removed]);
        EXPECT_FALSE(built[removed - 1]) << "a dropped element is destroyed at the end of the frame";
    }
    RunFrames(1);
    EXPECT_EQ(path.PathElements.front(), built[3]) << "element 3 ends at 96, ahead of the camera";
}

TEST_F(PathScriptTest, StopsStreamingWhenDisabled)
{
    PathScript& path = StreamingPath(run::GameState::PLAY);
    path.SetEnabled(false);
    // At z 30 the camera is past the first element's end at 24, so an enabled path would drop that
    // element as well as append new ones.
    MoveCamera(30);
    RunFrames(3);
    ASSERT_EQ(path.PathElements.size(), 1u);
    EXPECT_TRUE(path.PathElements.front());
}

TEST_F(PathScriptTest, AnExhaustedLevelAppendsNothingAndThePathLogsNothing)
{
    engine::LogCapture log;
    MakeStateManager(run::GameState::PLAY);
    MakeCamera(0);
    PathScript& path = MakePath(FiniteLevel({"Plain24", "Plain24"}));
    path.Init(path.level);
    // Init takes the first element and the first of these frames the second. The other frames find
    // the level empty, and its error must not be repeated for each of them.
    RunFrames(5);
    EXPECT_EQ(path.PathElements.size(), 2u);
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "PathScript"), 0);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1) << "the level says once that it has run out";
}

// Where an inserted element goes and how far the elements after it move, once every move has ended.
TEST_F(PathScriptTest, PlacesInsertedElementsAndShiftsTheFollowingOnes)
{
    // Placement puts the start marker at the wanted spot, so an element's z is that spot less its
    // StartPos. On the first path "Offset" starts at the blade: 5 - 2 = 3. On a later path it
    // starts 2 s ahead: 15 + 2 * 12 = 39 in the world, 29 on a path at 10, and less 2 that is 27.
    // Appended after two elements of 24 it starts at 48, which gives 46.
    const struct
    {
        const char* name;
        int earlierPaths;
        float pathZ;
        float bladeZ;
        float speed;
        int existing; // "Plain24" elements already on the path, built before the chisel exists: 0, 24, 48...
        int index;
        const char* element;
        // Local z in path order, the new element included. Inserted after the chisel's element,
        // "Offset" starts where element 0 ends, so it lies at 24 - 2 = 22. The later ones move by
        // its length of 24, from 24 to 48 and from 48 to 72.
        std::vector<float> zs;
    } cases[] = {
        {"the first element of the first path starts under the blade", 0, 0, 5, 12, 0, 0, "Offset", {3}},
        {"the first element of a later path starts 2 s of travel ahead", 1, 10, 15, 12, 0, 0, "Offset", {27}},
        {"an appended element follows the last one", 1, 0, 5, 12, 2, 2, "Offset", {0, 24, 46}},
        {"after the chisel's element: the following move by its length",
         1,
         0,
         5,
         12,
         3,
         1,
         "Offset",
         {0, 22, 48, 72}},
        {"at 0 on the first path: under the blade, the following make room",
         0,
         0,
         5,
         12,
         2,
         0,
         "Plain24",
         {5, 29, 53}},
        {"before the chisel's element: ahead of the blade, the following make room",
         1,
         0,
         30,
         12,
         3,
         1,
         "Plain24",
         {0, 54, 78, 102}},
        {"past the end: appended", 1, 0, 5, 12, 1, 7, "Plain24", {0, 24}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        StartOver();
        for (int i = 0; i < c.earlierPaths; ++i)
            MakePath();
        PathScript& path = MakePath();
        path.GetTransform().SetPosition({0, 0, c.pathZ});
        // With no chisel to place them by, these line up from 0 on a first or a later path. They
        // must also settle before the insertion under test, so that it works from their final
        // positions.
        for (int i = 0; i < c.existing; ++i)
            Insert(path, i, "Plain24");
        SettleMoves();
        MakeChisel(c.bladeZ, c.speed);

        // Inserted in place of the chisel's element on a later path, the new one starts at 30 + 2
        // * 12 = 54 and ends at 78; the following ones move by 54, so 24 becomes 78 and 48 becomes
        // 102. On the first path it starts at 5 and ends at 29, so 0 becomes 29 and 24 becomes 53.
        Insert(path, c.index, c.element);
        SettleMoves();
        EXPECT_EQ(ElementZs(path), c.zs);
    }
}

TEST_F(PathScriptTest, SlidesTheNewElementIn20UnitsFromItsSide)
{
    const struct
    {
        ComingFrom side;
        // Where the element stands right after the insertion, before a frame has run. Its final
        // place is the origin, so this is purely the offset of its side.
        engine::Vector3 start;
    } cases[] = {
        {ComingFrom::TOP, {0, 20, 0}},   {ComingFrom::BOTTOM, {0, -20, 0}}, {ComingFrom::RIGHT, {20, 0, 0}},
        {ComingFrom::LEFT, {-20, 0, 0}}, {ComingFrom::FRONT, {0, 0, 20}},   {ComingFrom::BACK, {0, 0, -20}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(static_cast<int>(c.side));
        StartOver();
        PathScript& path = MakePath();
        Insert(path, 0, "Plain24", c.side);
        const engine::Transform& element = path.PathElements.front()->GetTransform();
        EXPECT_EQ(element.GetLocalPosition(), c.start);
        SettleMoves();
        EXPECT_EQ(element.GetLocalPosition(), engine::Vector3::Zero());
    }
}

TEST_F(PathScriptTest, TheSlideWaitsForTheElementDelay)
{
    PathScript& path = MakePath();
    PathElementScript* element =
        path.AddPathElement(Element("Plain24"), engine::TemplateRef(), ComingFrom::TOP, 0.25f, 0.25f, 0, 1);
    ASSERT_NE(element, nullptr);
    // 40 frames are 0.8 s, still within the delay of 1 s given as the last argument, so the
    // element has not left its starting offset. SettleMoves then takes the total to 2.8 s.
    RunFrames(40);
    EXPECT_EQ(element->GetTransform().GetLocalPosition(), engine::Vector3(0, 20, 0));
    SettleMoves();
    EXPECT_EQ(element->GetTransform().GetLocalPosition(), engine::Vector3::Zero());
}

// The caps between two neighbours go when the space after the earlier one's last section and the space
// before the later one's first section differ by 0.5 or less.
TEST_F(PathScriptTest, NeighboursThatTouchLoseTheCapsBetweenThem)
{
    const struct
    {
        const char* earlier;
        const char* later;
        // The two spaces are compared with each other and not added. "EndsShort1" before
        // "StartsLate1" gives 1 and 1, a difference of 0, so the caps go although the sections lie
        // 2 apart. "EndsShort06" before "StartsFlush" gives 0.6 and 0, just over the limit, so
        // they stay.
        bool capsGo;
    } cases[] = {
        {"EndsFlush", "StartsFlush", true},
        {"EndsShort06", "StartsFlush", false},
        {"EndsShort1", "StartsLate1", true},
        {"EndsShort1", "StartsFlush", false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.earlier) + " then " + c.later);
        StartOver();
        PathScript& path = MakePath();
        Insert(path, 0, c.earlier);
        Insert(path, 1, c.later);
        // The last section of element 0 faces the first section of element 1. These elements have
        // one section each, so the same two objects also carry the outer caps checked below.
        SectionStraight* earlierEnd = StraightSection(path.GetLastSection(0));
        SectionStraight* laterStart = StraightSection(path.GetFirstSection(1));
        ASSERT_TRUE(earlierEnd && laterStart);
        EXPECT_EQ(!earlierEnd->EndExtremity, c.capsGo);
        EXPECT_EQ(!earlierEnd->HaveEnd, c.capsGo);
        EXPECT_EQ(!laterStart->StartExtremity, c.capsGo);
        EXPECT_TRUE(earlierEnd->StartExtremity) << "the outer caps stay";
        EXPECT_TRUE(laterStart->EndExtremity) << "the outer caps stay";
    }
}

TEST_F(PathScriptTest, AnElementInsertedBetweenTouchingNeighboursLosesBothCaps)
{
    PathScript& path = MakePath();
    Insert(path, 0, "EndsFlush");
    Insert(path, 1, "StartsFlush");
    // Inserting at 1 moves "StartsFlush" to index 2. The caps between the first two elements went
    // when those touched, so the new element now has its own two caps to lose, one at each
    // neighbour.
    Insert(path, 1, "OneMarker");
    // "OneMarker" has a single section, which is both its first and its last and so meets both
    // neighbours.
    auto* middle = StraightSection(path.GetFirstSection(1));
    ASSERT_NE(middle, nullptr);
    EXPECT_FALSE(middle->StartExtremity);
    EXPECT_FALSE(middle->EndExtremity);
    EXPECT_TRUE(StraightSection(path.GetFirstSection(0))->StartExtremity);
    EXPECT_TRUE(StraightSection(path.GetLastSection(2))->EndExtremity);
}

TEST_F(PathScriptTest, AStraightElementStartsTheHoldHintAndOneWithRoomToSteerTheSwipeHint)
{
    UseCohort("ContreControlV1_1");
    // The help object has to exist before the insertions, because the hints start as elements are
    // inserted.
    run::HelpScript& help = run::testing::MakeBareHelp();
    PathScript& path = MakePath();
    Insert(path, 0, "Straight");
    EXPECT_TRUE(help.HoldHelp);
    EXPECT_FALSE(help.SwipeHelp);
    // "Straight" keeps its sections at x 0, while those of "Wide" lie at -1.5 and 1.5, which
    // leaves 3 units to steer across. Starting one hint also switches the other off.
    Insert(path, 1, "Wide");
    EXPECT_TRUE(help.SwipeHelp);
    EXPECT_FALSE(help.HoldHelp);
}

TEST_F(PathScriptTest, RefusesATemplateThatIsNotAPathElementWithOneError)
{
    // "Trunk" is an installed template, so the last row gets as far as making a copy. That copy
    // has to be destroyed again, which the child count after one frame confirms.
    const struct
    {
        const char* name;
        engine::TemplateRef element;
    } cases[] = {
        {"empty", engine::TemplateRef()},
        {"missing file", engine::TemplateRef(PathAssetPath("Missing"))},
        {"no PathElementScript", engine::TemplateRef(PathAssetPath("Trunk"))},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        StartOver();
        PathScript& path = MakePath();
        engine::LogCapture log;
        EXPECT_EQ(path.InsertPathElement(0, c.element, engine::TemplateRef(PathAssetPath("Section")),
                                         ComingFrom::BOTTOM, 0.25f, 0.25f, 0, 0),
                  nullptr);
        EXPECT_EQ(log.Count(engine::LogLevel::Error, "PathScript::InsertPathElement"), 1);
        EXPECT_TRUE(path.PathElements.empty());
        RunFrames(1);
        EXPECT_EQ(path.GetTransform().ChildCount(), 0);
    }
}

TEST_F(PathScriptTest, TheCurrentElementIsTheLastOneStartingAtOrBeforeTheBlade)
{
    PathScript& path = MakePath();
    EXPECT_EQ(path.GetCurrentPathElement(), nullptr);
    // Index 0 is the answer for an empty path as well as for the first element, so a caller that
    // must tell them apart needs the pointer, which is null here.
    EXPECT_EQ(path.GetCurrentPathElementID(), 0);
    for (int i = 0; i < 3; ++i)
        Insert(path, i, "Plain24");
    SettleMoves();

    // The elements start at 0, 24 and 48. A start counts as reached when the blade is exactly on
    // it, so 23.9 gives 0 and 24 gives 1. A blade before the first start still gives 0, and one
    // far past the last end gives the last element.
    const struct
    {
        float bladeZ;
        int index;
    } cases[] = {{-5, 0}, {0, 0}, {23.9f, 0}, {24, 1}, {47, 1}, {500, 2}};
    run::ChiselScript& chisel = MakeChisel(0, 12);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.bladeZ);
        chisel.GetTransform().SetPosition({0, 0, c.bladeZ});
        EXPECT_EQ(path.GetCurrentPathElementID(), c.index);
        EXPECT_EQ(path.GetCurrentPathElement(), path.PathElements[static_cast<size_t>(c.index)].Get());
    }
}

TEST_F(PathScriptTest, TheSectionTemplateFollowsTheLevelMode)
{
    const struct
    {
        const char* name;
        std::shared_ptr<LevelMode> mode;
        int trunks; // the marker is 24 long: 1 trunk of the trunk section, 2 of the bonus one
    } cases[] = {
        {"no mode", nullptr, 1},
        {"standard", std::make_shared<LmStandard>(1, -1), 1},
        {"bonus", std::make_shared<LmBonus>(1, -1), 2},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        StartOver();
        MakeLevelManager();
        PathScript& path = MakePath(EndlessLevel("OneMarker"));
        // The mode is set before AddPathElement, because the section template is chosen while the
        // element is being built.
        path.level->Mode = c.mode;
        path.AddPathElement(ComingFrom::BOTTOM, 0.25f, 0.25f, 0, 0);
        auto* section = StraightSection(path.GetFirstSection());
        ASSERT_NE(section, nullptr);
        EXPECT_EQ(section->TrunkCount, c.trunks);
    }
}

TEST_F(PathScriptTest, AddFinishLineAppendsTheLevelsFinishLineWithTheFinishSection)
{
    LevelManagerScript& manager = MakeLevelManager();
    PathScript& path = MakePath(EndlessLevel("Plain24"));
    EXPECT_EQ(path.AddFinishLine(ComingFrom::BOTTOM, 0.25f, 0.25f, 0, 0), nullptr) << "no finish line yet";

    // The manager's finish line is read when AddFinishLine is called, so setting it after the path
    // was made is early enough.
    manager.CurveFinishLine = Element("OneMarker");
    path.AddPathElement(ComingFrom::BOTTOM, 0.25f, 0.25f, 0, 0);
    PathElementScript* finish = path.AddFinishLine(ComingFrom::BOTTOM, 0.25f, 0.25f, 0, 0);
    ASSERT_NE(finish, nullptr);
    EXPECT_EQ(path.GetLastPathElement(), finish);
    EXPECT_EQ(finish->GetName(), "OneMarker");
    auto* section = StraightSection(finish->GetFirstSection());
    ASSERT_NE(section, nullptr);
    EXPECT_EQ(section->TrunkCount, 4) << "the finish section's trunks are 6 long";
}

TEST_F(PathScriptTest, TheBoxingGlovesLevelGivesTheElementsWhileTheGloveIsOnAndNotAskedToEnd)
{
    auto* gameplay = engine::GameObject::Create("GameplayManager").AddComponent<run::GameplayManager>();
    run::ChiselScript& chisel = MakeChisel(0, 10);
    engine::GameObject& gloveObject = engine::GameObject::Create("Glove");
    // The object stays inactive while its component is set up, so the glove already has its level
    // when it becomes active.
    gloveObject.SetActive(false);
    auto* glove = gloveObject.AddComponent<run::BoxingGlove>();
    auto pool = std::make_shared<LevelElement>();
    pool->PathElements = {Element("Offset")};
    auto premade = std::make_shared<PremadeLevel>();
    premade->m_LevelElement = engine::RecordRef<LevelElement>(std::shared_ptr<const LevelElement>(pool));
    glove->BoxingGlovePremadeLevel =
        engine::RecordRef<PremadeLevel>(std::shared_ptr<const PremadeLevel>(premade));
    gloveObject.SetActive(true);
    PathScript& path = MakePath(EndlessLevel("Plain24"));

    // Four elements are added, each under different conditions. The first comes while the glove is
    // active but the gameplay is not BOXING_GLOVE, so the path's own level supplies "Plain24". The
    // second has both and gets "Offset" from the glove's level.
    glove->Activate(1); // outside the glove's gameplay
    path.AddPathElement(ComingFrom::BOTTOM, 0.25f, 0.25f, 0, 0);
    gameplay->ChangeGameplay(run::GameplayType::BOXING_GLOVE);
    path.AddPathElement(ComingFrom::BOTTOM, 0.25f, 0.25f, 0, 0);
    // A request to stop is enough to go back to the path's level, even though the gameplay is
    // still BOXING_GLOVE.
    chisel.RequestStopFever = true;
    path.AddPathElement(ComingFrom::BOTTOM, 0.25f, 0.25f, 0, 0);
    // Withdrawing the request leaves the change of gameplay as the one reason for the last element
    // to come from the path's level.
    chisel.RequestStopFever = false;
    gameplay->ChangeGameplay(run::GameplayType::DEFAULT);
    path.AddPathElement(ComingFrom::BOTTOM, 0.25f, 0.25f, 0, 0);
    std::vector<std::string> names;
    for (const auto& element : path.PathElements)
        names.push_back(element->GetName());
    EXPECT_EQ(names, (std::vector<std::string>{"Plain24", "Offset", "Plain24", "Plain24"}));
}

TEST_F(PathScriptTest, RemovePathElementDropsAndDestroysOnlyAnElementThatExists)
{
    PathScript& path = MakePath();
    for (int i = 0; i < 3; ++i)
        Insert(path, i, "Plain24");
    const std::vector<engine::Handle<PathElementScript>> built = path.PathElements;
    // With three elements the valid indexes are 0 to 2, so 3 is the first one past the end. It and
    // -1 must leave the list as it is.
    path.RemovePathElement(3);
    path.RemovePathElement(-1);
    EXPECT_EQ(path.PathElements.size(), 3u);

    path.RemovePathElement(1);
    RunFrames(1);
    // The two neighbours keep their order and close up in the list, and the removed element's
    // handle turns false once the frame has ended.
    EXPECT_EQ(path.PathElements, (std::vector<engine::Handle<PathElementScript>>{built[0], built[2]}));
    EXPECT_FALSE(built[1]);
}

} // namespace
} // namespace course
