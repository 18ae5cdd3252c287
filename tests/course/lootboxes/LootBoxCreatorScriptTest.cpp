/*
 * Checks how a creator turns a pattern type and an optional name into a loot box pattern placed
 * under itself. Templates are installed by name, MakeCreator fills one list for each type, and a
 * pattern is then made either by waking the creator with CreateOnAwake or by calling
 * CreatePattern. Tests read the outcome through CurrentPattern and the creator's live children,
 * which should agree.
 */
#include "course/lootboxes/LootBoxCreatorScript.h"

#include "course/lootboxes/LootBoxPatternScript.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "tests/course/lootboxes/LootBoxFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <initializer_list>
#include <set>

namespace course::testing
{
namespace
{

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// A pattern template named `name` of `type` with one box.
AssetFile PatternAsset(const std::string& name, const char* type)
{
    return {"templates/" + name + ".json", R"({"kind": "template", "root": {"name": ")" + name +
                                               R"(", "components": [{"type": "course.LootBoxPatternScript",
        "fields": {"PatternType": ")" + type +
                                               R"("}}], "children": [{"name": "Box", "components": [
        {"type": "course.LootBoxScript", "fields": {"IsOpenable": true, "IsAnimable": true}}]}]}})"};
}

std::vector<engine::TemplateRef> Refs(std::initializer_list<const char*> names)
{
    // The paths follow the scheme of PatternAsset, so a name must be installed there before its
    // reference can be used.
    std::vector<engine::TemplateRef> refs;
    for (const char* name : names)
        refs.emplace_back(std::string("templates/") + name + ".json");
    return refs;
}

class LootBoxCreatorScriptTest : public LootBoxFixture
{
protected:
    void SetUp() override
    {
        LootBoxFixture::SetUp();
        // Only FINISH_LINE has several templates. The other types have one each, so an unnamed
        // request for them has a predictable result.
        InstallAssets({PatternAsset("Row", "ONE_RAW"), PatternAsset("Rows", "THREE_RAW"),
                       PatternAsset("Large", "ONE_RAW_LARGE"), PatternAsset("Gold", "FINISH_LINE"),
                       PatternAsset("Pyramid", "FINISH_LINE"), PatternAsset("Stairs", "FINISH_LINE")});
    }

    // A creator with every list filled; created inactive so that a test can change it before it wakes.
    static LootBoxCreatorScript& MakeCreator(bool createOnAwake, LootBoxPatternType type)
    {
        engine::GameObject& object = engine::GameObject::Create("Creator");
        // Adding the component to an inactive object delays its waking until the caller activates
        // it. Otherwise CreateOnAwake would be read before the fields below are set.
        object.SetActive(false);
        LootBoxCreatorScript* creator = object.AddComponent<LootBoxCreatorScript>();
        creator->CreateOnAwake = createOnAwake;
        creator->PatternType = type;
        creator->PatternsOneRawRef = Refs({"Row"});
        creator->PatternsThreeRawRef = Refs({"Rows"});
        creator->PatternsOneLargeRawRef = Refs({"Large"});
        creator->PatternsFinishLineRef = Refs({"Gold", "Pyramid", "Stairs"});
        return *creator;
    }
    static std::string Current(const LootBoxCreatorScript& creator)
    {
        const LootBoxPatternScript* pattern = creator.CurrentPattern.Get();
        // An empty result means that there is no current pattern.
        return pattern ? pattern->GetName() : "";
    }
    static std::vector<std::string> Children(const LootBoxCreatorScript& creator)
    {
        std::vector<std::string> names;
        for (const engine::Transform* child : creator.GetTransform().Children())
            if (!child->GetGameObject().IsMarkedForDestroy())
                names.push_back(child->GetGameObject().GetName());
        return names;
    }
};

TEST_F(LootBoxCreatorScriptTest, APatternAskedByNameIsFoundAgainByTheNameOfItsCopy)
{
    LootBoxCreatorScript& creator = MakeCreator(false, LootBoxPatternType::FINISH_LINE);
    creator.GetGameObject().SetActive(true);
    creator.CreatePattern(LootBoxPatternType::FINISH_LINE, "Pyramid");
    ASSERT_EQ(Current(creator), "Pyramid");

    LootBoxCreatorScript& replay = MakeCreator(false, LootBoxPatternType::FINISH_LINE);
    replay.GetGameObject().SetActive(true);
    // The name comes from the created copy, not from the template reference. The lookup works only
    // because a copy keeps its template's name without any suffix.
    replay.CreatePattern(LootBoxPatternType::FINISH_LINE, Current(creator));
    EXPECT_EQ(Current(replay), "Pyramid");
    EXPECT_EQ(replay.CurrentPattern->GetTransform().GetParent(), &replay.GetTransform());
}

TEST_F(LootBoxCreatorScriptTest, AMissingNameLogsAndKeepsTheCurrentPattern)
{
    LootBoxCreatorScript& creator = MakeCreator(false, LootBoxPatternType::FINISH_LINE);
    creator.GetGameObject().SetActive(true);
    creator.CreatePattern(LootBoxPatternType::FINISH_LINE, "Gold");
    // Capturing starts after Gold was made, so the list below holds just the failed request's
    // error.
    engine::LogCapture log;
    creator.CreatePattern(LootBoxPatternType::FINISH_LINE, "Row"); // a name of another list
    EXPECT_THAT(log.Texts(engine::LogLevel::Error), ElementsAre("Can't find Pattern with name : Row"));
    EXPECT_EQ(Current(creator), "Gold");
    // Gold must be neither removed nor doubled: the failed lookup happens before the old pattern
    // is touched.
    EXPECT_THAT(Children(creator), ElementsAre("Gold"));
}

TEST_F(LootBoxCreatorScriptTest, AtCreationMarksGoAndAPatternOfTheTypeComesWithFlagsAndTheMultiBoxSetting)
{
    struct Case
    {
        std::string cohort;
        LootBoxPatternType type;
        std::string created;
    };
    // In the 1RawLootBox cohort a THREE_RAW request yields Large, the entry of the ONE_RAW_LARGE
    // list, while ONE_RAW is unaffected.
    const Case cases[] = {
        {"Default", LootBoxPatternType::ONE_RAW, "Row"},
        {"Default", LootBoxPatternType::THREE_RAW, "Rows"},
        {"Default", LootBoxPatternType::ONE_RAW_LARGE, "Large"},
        {"1RawLootBox_WoodHoop_Pinata", LootBoxPatternType::THREE_RAW, "Large"},
        {"1RawLootBox_WoodHoop_Pinata", LootBoxPatternType::ONE_RAW, "Row"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.cohort + " " + engine::EnumName(c.type));
        // Each case restarts the fixture, so the cohort and objects of the previous case are gone.
        // The order keeps the calls paired with the SetUp and TearDown that the test framework
        // makes around the test.
        TearDown();
        SetUp();
        UseCohort(c.cohort);
        LootBoxCreatorScript& creator = MakeCreator(true, c.type);
        creator.MultiBoxOpenable = true;
        // This child stands in the creator before it wakes. The children check below expects it to
        // be replaced by the pattern.
        engine::GameObject::Create("PlacementMark", &creator.GetTransform());
        creator.GetGameObject().SetActive(true);
        EXPECT_EQ(Current(creator), c.created);
        EXPECT_THAT(Children(creator), ElementsAre(c.created));
        EXPECT_TRUE(creator.CurrentPattern->MultiBoxOpenable());
    }
}

TEST_F(LootBoxCreatorScriptTest, AnEmptyListLogsAndMakesNothing)
{
    LootBoxCreatorScript& creator = MakeCreator(false, LootBoxPatternType::ONE_RAW);
    // Both lists are emptied, because the loop asks for both types and neither may fall back on
    // the other.
    creator.PatternsOneRawRef.clear();
    creator.PatternsOneLargeRawRef.clear();
    creator.GetGameObject().SetActive(true);
    for (LootBoxPatternType type : {LootBoxPatternType::ONE_RAW, LootBoxPatternType::ONE_RAW_LARGE})
    {
        engine::LogCapture log;
        creator.CreatePattern(type, "");
        EXPECT_THAT(log.Texts(engine::LogLevel::Error), ElementsAre(HasSubstr(engine::EnumName(type))));
    }
    EXPECT_TRUE(Children(creator).empty());
    EXPECT_FALSE(creator.CurrentPattern);
}

TEST_F(LootBoxCreatorScriptTest, AnEmptyNameDrawsEveryPatternOfTheList)
{
    LootBoxCreatorScript& creator = MakeCreator(false, LootBoxPatternType::FINISH_LINE);
    creator.GetGameObject().SetActive(true);
    std::set<std::string> drawn;
    // If the three are drawn evenly, the chance that 40 draws miss one is about 3 * (2/3)^40,
    // under one in a million.
    for (int i = 0; i < 40; ++i)
    {
        creator.CreatePattern(LootBoxPatternType::FINISH_LINE, "");
        drawn.insert(Current(creator));
    }
    // The set is sorted, so the expected names are in alphabetical order, not list order.
    EXPECT_THAT(drawn, ElementsAre("Gold", "Pyramid", "Stairs"));
}

} // namespace
} // namespace course::testing
