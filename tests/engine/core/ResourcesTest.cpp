/*
 * Loads typed records from JSON and checks the resulting objects, the cache and the logged errors.
 * Each test installs a set of in-memory files, so a path such as "data/boss" refers to text
 * written in the test. A record's "type" names its class, which must be the requested one or
 * derived from it, and registered fields connect JSON keys to members. Outcomes are remembered by
 * file, failures included, so a test that changes a file's text has to clear them before loading
 * again.
 */
#include "engine/core/Resources.h"

#include "engine/core/AssetSource.h"
#include "engine/core/FieldCodecs.h"
#include "engine/core/Log.h"
#include "engine/core/TemplateRef.h"
#include "engine/core/Templates.h"
#include "tests/support/RuntimeFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace engine::resources_test
{

class LevelData
{
    ENGINE_ROOT_TYPE(LevelData)
public:
    // The virtual destructor also makes the class polymorphic, which the cast to BossLevel in the
    // tests needs.
    virtual ~LevelData() = default;
    int Number = 0;
    std::string Title = "untitled";
    std::vector<Vector3> Checkpoints;
    Color Sky = Color::White();
    TemplateRef Prop;
};
ENGINE_REGISTER_TYPE(LevelData, "tests.records.LevelData")
{
    type.Field("Number", &LevelData::Number)
        .Field("Title", &LevelData::Title)
        .Field("Checkpoints", &LevelData::Checkpoints)
        .Field("Sky", &LevelData::Sky)
        .Field("Prop", &LevelData::Prop);
}

class BossLevel : public LevelData
{
    ENGINE_TYPE(BossLevel, LevelData)
public:
    float BossHealth = 100;
};
ENGINE_REGISTER_TYPE(BossLevel, "tests.records.BossLevel")
{
    // Registers only its own field. "Number" in the boss record is expected to arrive through the
    // parent's registration.
    type.Field("BossHealth", &BossLevel::BossHealth);
}

// Unrelated to LevelData, so asking for one and finding the other must fail. Owner is there to
// show that a record cannot hold a reference to a scene object.
class ShopItem
{
    ENGINE_ROOT_TYPE(ShopItem)
public:
    virtual ~ShopItem() = default;
    int Price = 0;
    Handle<GameObject> Owner;
};
ENGINE_REGISTER_TYPE(ShopItem, "tests.records.ShopItem")
{
    type.Field("Price", &ShopItem::Price).Field("Owner", &ShopItem::Owner);
}

// Registered like the plain classes, so a record naming it is refused for being a component and
// not for being unknown.
class RecordedComponent : public Component
{
    ENGINE_TYPE(RecordedComponent, Component)
};
ENGINE_REGISTER_TYPE(RecordedComponent, "tests.records.RecordedComponent") {}

using ::testing::ElementsAre;

using ResourcesTest = engine::testing::RuntimeFixture;

// The "// Title" key matches no field and the record still loads, whereas an ordinary unknown key
// such as "Colour" is logged as an error in the bad records below.
const char* const kLevel1 =
    R"({"kind": "record", "name": "Level 1", "type": "tests.records.LevelData", "fields": {
    "Number": 1, "Title": "Meadow", "Checkpoints": [[0, 0, 10], [0, 0, 20]], "Sky": "#0000FF",
    "Prop": {"template": "templates/tree.json"}, "// Title": "shown on the level button"}})";
const char* const kBoss = R"({"kind": "record", "type": "tests.records.BossLevel", "fields": {
    "Number": 9, "BossHealth": 250}})";

TEST_F(ResourcesTest, LoadsARecordIntoItsClassAndSharesIt)
{
    AssetSource::InstallMemory(
        {{"data/levels/level1.json", kLevel1},
         {"templates/tree.json", R"({"kind": "template", "root": {"name": "Tree"}})"}});
    std::shared_ptr<LevelData> level = Resources::LoadRecord<LevelData>("data/levels/level1.json");
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->Number, 1);
    EXPECT_EQ(level->Title, "Meadow");
    EXPECT_THAT(level->Checkpoints, ElementsAre(Vector3(0, 0, 10), Vector3(0, 0, 20)));
    EXPECT_EQ(level->Sky, Color::Blue());
    ASSERT_NE(level->Prop.Get(), nullptr);
    EXPECT_EQ(level->Prop.Get()->GetName(), "Tree");

    // Compares pointers, so this proves the same object is shared and not merely an equal copy.
    // The path without ".json" leads to that object too.
    EXPECT_EQ(Resources::LoadRecord<LevelData>("data/levels/level1.json"), level);
    EXPECT_EQ(Resources::LoadRecord<LevelData>("data/levels/level1"), level);

    // A record handed out outlives the cache; the next load reads the file again.
    Resources::ClearRecords();
    EXPECT_EQ(level->Title, "Meadow");
    std::shared_ptr<LevelData> again = Resources::LoadRecord<LevelData>("data/levels/level1");
    ASSERT_NE(again, nullptr);
    // The old record is still held by "level", so its address cannot be reused and a different
    // pointer means a new object.
    EXPECT_NE(again, level);
}

TEST_F(ResourcesTest, ARecordOfADerivedClassLoadsAsAnyOfItsBases)
{
    AssetSource::InstallMemory({{"data/boss.json", kBoss}});
    std::shared_ptr<LevelData> level = Resources::LoadRecord<LevelData>("data/boss");
    ASSERT_NE(level, nullptr);
    auto* boss = dynamic_cast<BossLevel*>(level.get());
    ASSERT_NE(boss, nullptr);
    EXPECT_EQ(boss->Number, 9);
    EXPECT_FLOAT_EQ(boss->BossHealth, 250);
    // The same cached object comes back when asked for by its own class after being loaded by its
    // base.
    EXPECT_EQ(Resources::LoadRecord<BossLevel>("data/boss").get(), boss);

    LogCapture capture;
    // The file itself is valid and already loaded; only the requested class is wrong. The message
    // quotes the path as the caller wrote it, without ".json".
    EXPECT_EQ(Resources::LoadRecord<ShopItem>("data/boss"), nullptr);
    EXPECT_EQ(capture.Count(LogLevel::Error, "\"data/boss\" holds a tests.records.BossLevel, which is not a "
                                             "tests.records.ShopItem"),
              1);
}

struct BadRecord
{
    // Appears only in the output of a failed check, to tell which case it was.
    const char* what;
    const char* text;
    std::vector<const char*> errors; // "<JSON path>: <message>", each expected in one logged error
};

TEST_F(ResourcesTest, ErrorsNameTheFileTheJsonPathAndWhatIsWrong)
{
    // Common start of all expected messages; each case adds the JSON path and the reason.
    const std::string at = "Loading record \"data/bad.json\" at ";
    const BadRecord cases[] = {
        {"unknown class",
         R"({"kind": "record", "type": "tests.records.Nope"})",
         {"/type: unknown class \"tests.records.Nope\""}},
        {"missing class",
         R"({"kind": "record", "fields": {}})",
         {"/type: expected the record's class name as a string"}},
        {"component class",
         R"({"kind": "record", "type": "tests.records.RecordedComponent"})",
         {"/type: tests.records.RecordedComponent is a scene object or component class, not a plain class"}},
        {"unknown key",
         R"({"kind": "record", "type": "tests.records.ShopItem", "feilds": {}})",
         {"/feilds: unknown key \"feilds\""}},
        {"every bad field",
         R"({"kind": "record", "type": "tests.records.LevelData",
            "fields": {"Number": "one", "Colour": [1, 0, 0], "Checkpoints": [[0, 0]]}})",
         {"/fields/Number: expected a whole number, got string \"one\"",
          "/fields/Colour: unknown field \"Colour\"", "/fields/Checkpoints/0: expected [x, y, z]"}},
        {"reference",
         R"({"kind": "record", "type": "tests.records.ShopItem", "fields": {"Owner": {"ref": "shop"}}})",
         {"/fields/Owner: a reference (\"shop\") cannot be used here: this file has no objects"}},
        {"missing template",
         R"({"kind": "record", "type": "tests.records.LevelData",
            "fields": {"Prop": {"template": "templates/none.json"}}})",
         {"/fields/Prop: no template file \"templates/none.json\""}},
        {"wrong kind",
         R"({"kind": "template", "root": {}})",
         {"/kind: expected \"record\", got string \"template\""}},
    };
    for (const BadRecord& bad : cases)
    {
        // All cases use the same path, and a failure remembered from the case before would give
        // null without logging anything, so each case needs a fresh start.
        Templates::ResetForTests();
        AssetSource::InstallMemory({{"data/bad.json", bad.text}});
        // Created inside the loop, so each case counts only its own errors.
        LogCapture capture;
        EXPECT_EQ(Resources::LoadRecord<LevelData>("data/bad.json"), nullptr) << bad.what;
        for (const char* error : bad.errors)
            EXPECT_EQ(capture.Count(LogLevel::Error, at + error), 1)
                << bad.what << "\nexpected: " << at << error << "\nlogged:\n"
                << ::testing::PrintToString(capture.Texts(LogLevel::Error));
        // The total must match as well, so extra errors fail the case. The record with three bad
        // fields expects exactly three, which shows that reading goes on after the first bad
        // field.
        EXPECT_EQ(capture.Count(LogLevel::Error), static_cast<int>(bad.errors.size())) << bad.what;
    }
}

TEST_F(ResourcesTest, AFailedRecordIsNotReadAgainUntilTheCacheIsCleared)
{
    AssetSource::InstallMemory({{"data/item.json", R"({"kind": "record", "type": "tests.records.ShopItem",
        "fields": {"Price": -1.5}})"}});
    // Spans both loads: a second attempt to read the file would log the error again and make the
    // count two.
    LogCapture capture;
    EXPECT_EQ(Resources::LoadRecord<ShopItem>("data/item.json"), nullptr);
    EXPECT_EQ(Resources::LoadRecord<ShopItem>("data/item.json"), nullptr);
    EXPECT_EQ(capture.Count(LogLevel::Error, "expected a whole number"), 1);

    AssetSource::InstallMemory({{"data/item.json", R"({"kind": "record", "type": "tests.records.ShopItem",
        "fields": {"Price": 15}})"}});
    // The new text alone is not enough; the remembered failure has to be dropped before the file
    // is read again.
    Resources::ClearRecords();
    std::shared_ptr<ShopItem> item = Resources::LoadRecord<ShopItem>("data/item.json");
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->Price, 15);
}

TEST_F(ResourcesTest, LoadsEveryRecordOfAFolderInNameOrder)
{
    // Listed out of name order on purpose, and mixed with a broken record, a record of another
    // class, a text file and a record in a subfolder.
    AssetSource::InstallMemory({
        {"data/levels/level2.json",
         R"({"kind": "record", "type": "tests.records.LevelData", "fields": {"Number": 2}})"},
        {"data/levels/level1.json",
         R"({"kind": "record", "type": "tests.records.LevelData", "fields": {"Number": 1}})"},
        {"data/levels/boss.json", kBoss},
        {"data/levels/broken.json",
         R"({"kind": "record", "type": "tests.records.LevelData", "fields": {"Number": []}})"},
        {"data/levels/price.json", R"({"kind": "record", "type": "tests.records.ShopItem"})"},
        {"data/levels/notes.txt", "not a record"},
        {"data/levels/old/level0.json", R"({"kind": "record", "type": "tests.records.LevelData"})"},
    });
    LogCapture capture;
    std::vector<int> numbers;
    for (const std::shared_ptr<LevelData>& level : Resources::LoadAllRecords<LevelData>("data/levels"))
        numbers.push_back(level->Number);
    // A bad record is left out and does not stop the rest from loading.
    EXPECT_THAT(numbers, ElementsAre(9, 1, 2)); // boss, level1, level2
    EXPECT_EQ(capture.Count(LogLevel::Error, "data/levels/broken.json"), 1);
    EXPECT_EQ(capture.Count(LogLevel::Error, "data/levels/price.json"), 1);
    // One error each for the broken record and the wrong class. The text file and the subfolder
    // are passed over without a message.
    EXPECT_EQ(capture.Count(LogLevel::Error), 2);
    EXPECT_EQ(Resources::LoadRecord<LevelData>("data/levels/level1")->Number,
              1); // shared with the folder load
}

TEST_F(ResourcesTest, LoadTemplateIsTheTemplateLoader)
{
    AssetSource::InstallMemory(
        {{"templates/tree.json", R"({"kind": "template", "root": {"name": "Tree"}})"}});
    GameObject* tree = Resources::LoadTemplate("templates/tree");
    ASSERT_NE(tree, nullptr);
    // The same pointer from both calls, so they share one loaded template and the extension makes
    // no difference.
    EXPECT_EQ(tree, Templates::Load("templates/tree.json"));
    EXPECT_EQ(Resources::ResolvePath("templates/tree"), "templates/tree.json");
    // A path that matches no installed file gives an empty result, not the path with ".json"
    // added.
    EXPECT_EQ(Resources::ResolvePath("templates/bush"), std::nullopt);
}

} // namespace engine::resources_test
