/*
 * Checks a pattern as a container of boxes: which children count as boxes, how they are laid out
 * along z, and how width, flags, resizing and locking follow from the pattern type and the boxes.
 * Boxes are added while the pattern is inactive, then it is activated and usually given one frame
 * to lay them out. Positions depend on the depths of the preceding boxes, so tests that read them
 * must run that frame first.
 */
#include "course/lootboxes/LootBoxPatternScript.h"

#include "course/lootboxes/PassiveBoxScript.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "tests/course/lootboxes/LootBoxFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace course::testing
{
namespace
{

using ::testing::ElementsAre;

class LootBoxPatternScriptTest : public LootBoxFixture
{
protected:
    static std::vector<float> LocalZs(const LootBoxPatternScript& pattern)
    {
        std::vector<float> zs;
        // Reading through Boxes() covers passive boxes as well as loot boxes, in the pattern's own
        // order.
        for (IBox* box : pattern.Boxes())
            zs.push_back(box->BoxTransform().GetLocalPosition().z);
        return zs;
    }
};

TEST_F(LootBoxPatternScriptTest, TheBoxesAreTheDirectChildrenInOrderChainedEndToStart)
{
    engine::GameObject& root = engine::GameObject::Create("Pattern");
    root.SetActive(false);
    root.AddComponent<LootBoxPatternScript>()->PatternType = LootBoxPatternType::FINISH_LINE;
    LootBoxScript& first = MakeBox(&root.GetTransform(), {.depth = 1});
    engine::GameObject& flagPole = engine::GameObject::Create("Pole", &root.GetTransform()); // no box
    MakeBox(&flagPole.GetTransform(), {.depth = 5});                                         // not direct
    engine::GameObject& passive = engine::GameObject::Create("Passive", &root.GetTransform());
    // A passive box is another component type, but it counts as a box and takes up its depth.
    passive.AddComponent<PassiveBoxScript>()->BoxDepth = 2;
    LootBoxScript& last = MakeBox(&root.GetTransform(), {.depth = 3});
    root.SetActive(true);
    const LootBoxPatternScript& pattern = *root.GetComponent<LootBoxPatternScript>();

    ASSERT_EQ(pattern.Boxes().size(), 3u);
    EXPECT_EQ(pattern.Boxes().front(), &first);
    EXPECT_EQ(pattern.Boxes().back(), &last);
    RunFrames(1); // a finish-line pattern lays its boxes out at its first frame
    // Depths 1, 2 and 3 give starts at 0, 1 and 1 + 2 = 3, and a total length of 6. The box of
    // depth 5 under the pole adds nothing.
    EXPECT_THAT(LocalZs(pattern), ElementsAre(0, 1, 3));
    EXPECT_FLOAT_EQ(pattern.GetLenght(), 6);

    engine::Runtime::Destroy(&passive);
    RunFrames(1);
    EXPECT_EQ(pattern.Boxes().size(), 2u) << "a destroyed box is left out";
}

TEST_F(LootBoxPatternScriptTest, TheBoxAtALengthIsTheFirstEndingBeyondItOrTheLast)
{
    LootBoxPatternScript& pattern =
        MakePattern(LootBoxPatternType::FINISH_LINE, {{.depth = 1}, {.depth = 2}, {.depth = 3}});
    RunFrames(1); // laid out at 0, 1, 3; ends at 1, 3, 6
    struct Case
    {
        float lenght;
        int box;
    };
    // An end belongs to the next box: at length 1 the first box (0 to 1) is over and the second is
    // returned. Lengths below 0 give the first box, and from the final end, 6, onwards the last
    // one.
    const Case cases[] = {{-1, 0}, {0, 0},     {0.99f, 0}, {1, 1}, {2.5f, 1},
                          {3, 2},  {5.99f, 2}, {6, 2},     {40, 2}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.lenght);
        EXPECT_EQ(pattern.GetBoxAtLenght(c.lenght), &BoxAt(pattern, c.box));
    }
    // With no boxes there is no last one to fall back on, so callers must handle null.
    EXPECT_EQ(MakePattern(LootBoxPatternType::FINISH_LINE, {}).GetBoxAtLenght(0), nullptr);
}

TEST_F(LootBoxPatternScriptTest, EachTypeHasItsWidthAndItsFlagsAtBothEnds)
{
    InstallAssets({{"templates/Flag.json", R"({"kind": "template", "root": {"name": "Flag"}})"}});
    struct Case
    {
        LootBoxPatternType type;
        float width;
        float flagX;
    };
    // The flag's x is minus half the width minus 0.25: width 3 gives -1.75, 9 gives -4.75 and 10
    // gives -5.25.
    const Case cases[] = {{LootBoxPatternType::ONE_RAW, 3, -1.75f},
                          {LootBoxPatternType::THREE_RAW, 9, -4.75f},
                          {LootBoxPatternType::FINISH_LINE, 10, -5.25f},
                          {LootBoxPatternType::ONE_RAW_LARGE, 10, -5.25f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(engine::EnumName(c.type));
        LootBoxPatternScript& pattern = MakePattern(c.type, {{.depth = 2}});
        pattern.FlagRef = engine::TemplateRef("templates/Flag.json");
        EXPECT_FLOAT_EQ(pattern.GetWidth(), c.width);
        pattern.AddFlags();
        std::vector<engine::Vector3> flags;
        // Flags are recognised as the children without a LootBoxScript. With one box of depth 2
        // they stand 0.25 before its start and 0.25 past its end, at z -0.25 and 2.25.
        for (const engine::Transform* child : pattern.GetTransform().Children())
            if (!child->GetGameObject().GetComponent<LootBoxScript>())
                flags.push_back(child->GetLocalPosition());
        EXPECT_THAT(flags,
                    ElementsAre(engine::Vector3{c.flagX, 0, -0.25f}, engine::Vector3{c.flagX, 0, 2.25f}));
    }
    LootBoxPatternScript& empty = MakePattern(LootBoxPatternType::ONE_RAW, {});
    empty.FlagRef = engine::TemplateRef("templates/Flag.json");
    empty.AddFlags();
    EXPECT_EQ(empty.GetTransform().ChildCount(), 0) << "no box, no flags";
}

TEST_F(LootBoxPatternScriptTest, ResizingTheJackpotGrowsJackpotsShrinksDeadlyBoxesAndLaysThemOutAgain)
{
    LootBoxPatternScript& pattern =
        MakePattern(LootBoxPatternType::ONE_RAW_LARGE,
                    {{.depth = 2}, {.depth = 2, .jackpot = true}, {.depth = 2, .deadly = true}, {}});
    RunFrames(1);
    pattern.ResizeJackpot(2);
    // Factor 2 doubles the jackpot to 4 and halves the deadly box to 1. The starts become 0, 2, 2
    // + 4 = 6 and 6 + 1 = 7.
    EXPECT_THAT(LocalZs(pattern), ElementsAre(0, 2, 6, 7));
    EXPECT_FLOAT_EQ(BoxAt(pattern, 1).BoxDepth, 4);
    EXPECT_FLOAT_EQ(BoxAt(pattern, 2).BoxDepth, 1);
}

TEST_F(LootBoxPatternScriptTest, LockingSparesAMultiBoxOpenablePatternAndUnlockingFreesEveryBox)
{
    LootBoxPatternScript& pattern = MakePattern(LootBoxPatternType::ONE_RAW, {{}, {}});
    // While this is set, LockAllBoxes leaves the boxes as they are. It has to be cleared before a
    // lock takes hold, as the second half shows.
    pattern.SetMultiBoxOpenable(true);
    pattern.LockAllBoxes();
    EXPECT_TRUE(BoxAt(pattern, 0).Openable());
    pattern.SetMultiBoxOpenable(false);
    pattern.LockAllBoxes();
    EXPECT_FALSE(BoxAt(pattern, 0).Openable());
    // A lock blocks both reactions: a locked box neither opens nor plays its refusal.
    EXPECT_FALSE(BoxAt(pattern, 1).Animable());
    pattern.UnLockAllBoxes();
    EXPECT_TRUE(BoxAt(pattern, 1).Openable());
    EXPECT_TRUE(BoxAt(pattern, 1).Animable());
}

} // namespace
} // namespace course::testing
