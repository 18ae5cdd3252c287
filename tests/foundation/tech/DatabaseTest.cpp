/*
 * Runs the record database against JSON held in memory for the shipped assets and real files for
 * the progress. An index names the registries, their folders and their record classes; loading
 * turns the listed files into shared records, which the tests fetch by class or align config by
 * config. Tests edit m_Assets or write progress files first and call Load afterwards, because both
 * are read at that point. The id counter is kept in the preferences, so a relaunch has to restore
 * it from there along with the written progress.
 */
#include "foundation/tech/Database.h"

#include "engine/core/AssetSource.h"
#include "engine/core/FieldCodecs.h"
#include "engine/core/Log.h"
#include "engine/platform/Preferences.h"
#include "foundation/tech/TypeExtension.h"
#include "tests/foundation/tech/TechFixture.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace foundation::testing
{

using namespace TavrinPackages::Tool::Data;

class ShopItemConfig : public Config
{
    ENGINE_TYPE(ShopItemConfig, Config)
public:
    int price = 0;
    // The base call reads and writes the members shared by all configs, such as id and name;
    // without it they would be lost.
    void Serialize(RecordIO& io) override
    {
        Config::Serialize(io);
        io.Field("price", price);
    }
};

// Adds no members. It exists so that queries can be tried with and without derived classes.
class SpecialItemConfig : public ShopItemConfig
{
    ENGINE_TYPE(SpecialItemConfig, ShopItemConfig)
};

class ShopItemProgress : public Progress<ShopItemConfig>
{
    ENGINE_TYPE(ShopItemProgress, ProgressBase)
public:
    int count = 0;
    // Counts the Reset calls and is left out of Serialize, so a record read from a file starts at
    // 0 and a test can tell a reset record from an untouched one.
    int resets = 0;
    void Reset() override
    {
        count = 0;
        ++resets;
    }
    void Serialize(RecordIO& io) override
    {
        ProgressBase::Serialize(io);
        io.Field("count", count);
    }
};

ENGINE_REGISTER_TYPE(ShopItemConfig, "tests.data.ShopItemConfig") {}
ENGINE_REGISTER_TYPE(SpecialItemConfig, "tests.data.SpecialItemConfig") {}
ENGINE_REGISTER_TYPE(ShopItemProgress, "tests.data.ShopItemProgress") {}

namespace
{
using engine::LogCapture;
using engine::LogLevel;

// These must match the baseFullname entries written by Index, as registries are looked up by that
// name.
constexpr const char* kConfigRegistry = "TavrinPackages.Tool.Data.Config";
constexpr const char* kProgressRegistry = "TavrinPackages.Tool.Data.Progress";

// Builds the index file. The reading parameters decide how and whether a registry is read: the
// defaults load the JSON lists, while the tests below pass 6 to get the binary form and 9 to get
// no match. The config registry also lists a class that is never registered, so loading this index
// logs a warning for it.
std::string Index(int idCounter, int configReading = 5, int progressReading = 37)
{
    return R"({"kind": "databaseInfo", "name": "DatabaseInfo", "IdCounter": )" + std::to_string(idCounter) +
           R"(, "registryInfo": [
        {"baseFullname": "TavrinPackages.Tool.Data.Config",
         "parsingInfo": {"path": "Assets/Resources/Database/Shop/", "readingParams": [)" +
           std::to_string(configReading) + R"(], "writingParams": [9]},
         "dataLists": [{"parsingName": "ShopItemConfig", "fullName": "tests.data.ShopItemConfig"},
                       {"parsingName": "SpecialItemConfig", "fullName": "tests.data.SpecialItemConfig"},
                       {"parsingName": "Gone", "fullName": "tests.data.GoneConfig"}]},
        {"baseFullname": "TavrinPackages.Tool.Data.Progress",
         "parsingInfo": {"path": "Database/Progress/", "readingParams": [)" +
           std::to_string(progressReading) + R"(], "writingParams": [37, 101, 6]},
         "dataLists": [{"parsingName": "ShopItemProgress", "fullName": "tests.data.ShopItemProgress"}]}]})";
}

std::string List(const std::string& name, const std::string& type, const std::string& records)
{
    return R"({"kind": "dataList", "name": ")" + name + R"(", "type": ")" + type + R"(", "records": [)" +
           records + "]}";
}

// Makes count configs with consecutive ids and prices in steps of 10. Configs(3) gives ids 1, 2, 3
// with prices 0, 10, 20.
std::string Configs(int count, int firstId = 1)
{
    std::string records;
    // The separator goes before each record but the first, since JSON allows no trailing comma.
    for (int i = 0; i < count; ++i)
        records += (i ? ", " : "") + std::string(R"({"id": )") + std::to_string(firstId + i) +
                   R"(, "name": "Item)" + std::to_string(i) + R"(", "price": )" + std::to_string(10 * i) +
                   "}";
    return List("ShopItemConfig", "tests.data.ShopItemConfig", records);
}

// Makes one progress record for each config id, in that order, with ids from 100 up. The count of
// 7 lets a test see whether a record was kept or reset to 0.
std::string Progresses(const std::vector<int>& configIds, int firstId = 100)
{
    std::string records;
    for (std::size_t i = 0; i < configIds.size(); ++i)
        records += (i ? ", " : "") + std::string(R"({"id": )") +
                   std::to_string(firstId + static_cast<int>(i)) + R"(, "configId": )" +
                   std::to_string(configIds[i]) + R"(, "count": 7})";
    return List("ShopItemProgress", "tests.data.ShopItemProgress", records);
}

class DatabaseTest : public TechFixture
{
protected:
    void SetUp() override
    {
        TechFixture::SetUp();
        m_Assets["data/Database/DatabaseInfo.json"] = Index(10);
        m_Assets["data/Database/Shop/Release/ShopItemConfig.json"] = Configs(3);
    }
    void TearDown() override
    {
        engine::AssetSource::InstallMemory({});
        TechFixture::TearDown();
    }

    void Load()
    {
        // The assets are copied at this moment, so later changes to m_Assets have no effect until
        // the next Load.
        engine::AssetSource::InstallMemory({m_Assets.begin(), m_Assets.end()});
        Database::Initialize({});
    }
    void WriteProgressFile(const std::string& version, const std::string& text)
    {
        std::filesystem::create_directories(Folder() / "Database/Progress" / version);
        std::ofstream(Folder() / "Database/Progress" / version / "ShopItemProgress.json") << text;
    }
    // A new launch: memory is gone, the data folder and the assets stay.
    void Relaunch()
    {
        // The database goes first and the preferences second, so that Load starts with neither in
        // memory.
        Database::ResetForTests();
        engine::Preferences::ResetForTests();
        Load();
    }

    std::map<std::string, std::string> m_Assets;
};

TEST_F(DatabaseTest, CallbacksWaitForTheLoadAndRunOnceAfterIt)
{
    int early = 0;
    Database::Subscribe([&] { ++early; });
    EXPECT_EQ(early, 0);
    int initialized = 0;
    Load();
    // The database is already loaded here, so the callback runs within the call itself.
    Database::Initialize([&] { ++initialized; });
    EXPECT_EQ(early, 1);
    EXPECT_EQ(initialized, 1);

    int late = 0;
    Database::Subscribe([&] { ++late; });
    EXPECT_EQ(late, 1);
    Database::Initialize({});
    // A further Initialize must not run the earlier subscribers again.
    EXPECT_EQ(early, 1);
}

TEST_F(DatabaseTest, RecordsOfAClassComeFromItsRegistryWithOrWithoutDerivedClasses)
{
    m_Assets["data/Database/Shop/Release/SpecialItemConfig.json"] = List(
        "SpecialItemConfig", "tests.data.SpecialItemConfig", R"({"id": 9, "name": "Gold", "price": 99})");
    Load();

    std::vector<std::shared_ptr<ShopItemConfig>> exact = Database::GetData<ShopItemConfig>(false);
    ASSERT_EQ(exact.size(), 3u);
    EXPECT_EQ(exact[2]->Name(), "Item2");
    EXPECT_EQ(exact[2]->price, 20);
    // The three plain items and the one special item.
    EXPECT_EQ(Database::GetData<ShopItemConfig>(true).size(), 4u);
    EXPECT_EQ(Database::GetData<SpecialItemConfig>(false).size(), 1u);
    // Progress records live in another registry, and no progress file was written, so this is
    // empty and not an error.
    EXPECT_TRUE(Database::GetData<ShopItemProgress>(false).empty());
}

TEST_F(DatabaseTest, ATempFileWinsOverTheReleaseFile)
{
    m_Assets["data/Database/Shop/Temp/ShopItemConfig.json"] = Configs(1, 50);
    Load();
    std::vector<std::shared_ptr<ShopItemConfig>> configs = Database::GetData<ShopItemConfig>(false);
    // The Temp list replaces the Release list as a whole. Merging the two would give four configs.
    ASSERT_EQ(configs.size(), 1u);
    EXPECT_EQ(configs[0]->Id(), 50);
}

TEST_F(DatabaseTest, TheIdCounterNeverGoesBelowTheAuthoredOneOrAnIdInUse)
{
    struct Case
    {
        int saved;
        int highestConfigId;
        int expected;
    };
    // The counter starts at the largest of the saved value, the authored 10 and the highest id in
    // use plus one. With 5 saved and ids up to 40 that is 41; with 5 saved and ids up to 3 it is
    // 10.
    for (const Case& c : {Case{57, 3, 57}, Case{0, 3, 10}, Case{5, 3, 10}, Case{5, 40, 41}})
    {
        SCOPED_TRACE(c.saved);
        Database::ResetForTests();
        engine::Preferences::ResetForTests();
        engine::Preferences::SetInt("databaseId", c.saved);
        // Three consecutive ids that end at the wanted one: for 40 they are 38, 39 and 40.
        m_Assets["data/Database/Shop/Release/ShopItemConfig.json"] = Configs(3, c.highestConfigId - 2);
        Load();
        EXPECT_EQ(Database::UniqueId(), c.expected);
        // The second call shows that each id is handed out once.
        EXPECT_EQ(Database::UniqueId(), c.expected + 1);
    }
}

TEST_F(DatabaseTest, FillProgressDataAlignsProgressWithConfigs)
{
    // Five progress records meet three configs with ids 1, 2 and 3. The first and third already
    // fit, the second points to a missing config, and the last two are surplus.
    WriteProgressFile("Release", Progresses({1, 9, 3, 4, 5}));
    Load();
    std::vector<std::shared_ptr<ShopItemProgress>> aligned =
        Database::FillProgressData<ShopItemProgress, ShopItemConfig>();

    const std::vector<std::shared_ptr<ShopItemConfig>> configs = Database::GetData<ShopItemConfig>(false);
    ASSERT_EQ(aligned.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(aligned[i]->GetConfig(), configs[i]);
        EXPECT_EQ(aligned[i]->ConfigId(), configs[i]->Id());
    }
    EXPECT_EQ(aligned[0]->resets, 0);
    EXPECT_EQ(aligned[0]->count, 7);
    // Rebinding has to reset the record, or config 2 would inherit the count earned on config 9.
    EXPECT_EQ(aligned[1]->resets, 1) << "bound to config 9, rebound to config 2";
    EXPECT_EQ(aligned[1]->count, 0);
    // The surplus records are removed from the store too, not just left out of the returned list.
    EXPECT_EQ(Database::GetData<ShopItemProgress>(false).size(), 3u);
}

TEST_F(DatabaseTest, MissingProgressIsCreatedWithNewIdsAndWrittenAtDispose)
{
    Load();
    std::vector<std::shared_ptr<ShopItemProgress>> aligned =
        Database::FillProgressData<ShopItemProgress, ShopItemConfig>();
    ASSERT_EQ(aligned.size(), 3u);
    // New records take their ids from the counter, which starts at the authored 10 here.
    EXPECT_EQ(aligned[0]->Id(), 10);
    EXPECT_EQ(aligned[2]->Id(), 12);
    // The list shares its records with the store, so this change is written by Dispose without
    // being handed back.
    aligned[1]->count = 4;

    Database::Dispose(true);
    EXPECT_FALSE(Database::IsInit());
    EXPECT_TRUE(FileExists("Database/Progress/Release/ShopItemProgress.json"));
    EXPECT_TRUE(FileExists("Database/Progress/Temp/ShopItemProgress.json")) << "every matching entry writes";
    // Relaunch drops the preferences held in memory, so they have to reach the disk first.
    ASSERT_TRUE(engine::Preferences::Save());

    Relaunch();
    std::vector<std::shared_ptr<ShopItemProgress>> read = Database::GetData<ShopItemProgress>(false);
    ASSERT_EQ(read.size(), 3u);
    EXPECT_EQ(read[1]->count, 4);
    EXPECT_EQ(read[1]->ConfigId(), 2);
    // Ids 10 to 12 were used before the relaunch, so the next one must be 13 and not the authored
    // 10.
    EXPECT_EQ(Database::UniqueId(), 13);
}

TEST_F(DatabaseTest, WritingRefusesTheBinaryFormAndTheStoredResources)
{
    Load();
    LogCapture capture;
    Database::Write(Database::kFrameworkWriteOptions);
    EXPECT_EQ(capture.Count(LogLevel::Error, "binary form is not written"), 1);
    Database::Write(ParsingMasks::Json | ParsingMasks::Editor);
    EXPECT_EQ(capture.Count(LogLevel::Error, "stored resources are read only"), 1);
    // Although both writes were refused, the preferences hold the id counter.
    EXPECT_EQ(engine::Preferences::GetInt("databaseId"), 10);
}

TEST_F(DatabaseTest, ARegistryReadInTheBinaryFormIsEmptyWithOneMessage)
{
    m_Assets["data/Database/DatabaseInfo.json"] = Index(10, 6);
    LogCapture capture;
    Load();
    EXPECT_EQ(capture.Count(LogLevel::Error, "binary form"), 1);
    EXPECT_TRUE(Database::GetData<ShopItemConfig>(false).empty());
    // The registry itself is still found. Only its lists are missing, so callers get empty results
    // and not a null registry.
    ASSERT_NE(Database::FindRegistry(kConfigRegistry), nullptr);
    EXPECT_TRUE(Database::FindRegistry(kConfigRegistry)->lists.empty());
}

TEST_F(DatabaseTest, ARegistryWithoutMatchingReadingParametersIsEmpty)
{
    m_Assets["data/Database/DatabaseInfo.json"] = Index(10, 9);
    Load();
    EXPECT_TRUE(Database::GetData<ShopItemConfig>(false).empty());
}

TEST_F(DatabaseTest, ARecordClassThatNoLongerExistsIsMarkedOutDated)
{
    LogCapture capture;
    Load();
    EXPECT_EQ(capture.Count(LogLevel::Warning, "Data type tests.data.GoneConfig is out dated and the "
                                               "deserialization of this is type now impossible"),
              1);
    // Entry 2 is the unregistered class in the index, while entry 0 is a known class and must stay
    // unmarked.
    EXPECT_TRUE(Database::Info().registryInfo[0].dataLists[2].outDated);
    EXPECT_FALSE(Database::Info().registryInfo[0].dataLists[0].outDated);
}

TEST_F(DatabaseTest, ACorruptProgressFileIsSetAsideAndDefaultsReplaceIt)
{
    WriteProgressFile("Release", "{ not json");
    LogCapture capture;
    Load();
    EXPECT_GE(capture.Count(LogLevel::Error), 1);
    // The broken file is moved to a new name, so the next write can't overwrite what might still
    // be recovered from it.
    EXPECT_TRUE(FileExists("Database/Progress/Release/ShopItemProgress.json.corrupt"));
    EXPECT_FALSE(FileExists("Database/Progress/Release/ShopItemProgress.json"));
    // With no readable progress, one new record is created for each of the three configs.
    EXPECT_EQ((Database::FillProgressData<ShopItemProgress, ShopItemConfig>().size()), 3u);
}

TEST_F(DatabaseTest, AWrongValueIsLoggedAndKeepsTheDefault)
{
    // The name is a number and the price is a text, which makes two errors. The record is kept
    // with its valid id, and the two bad members stay at their defaults.
    m_Assets["data/Database/Shop/Release/ShopItemConfig.json"] =
        List("ShopItemConfig", "tests.data.ShopItemConfig", R"({"id": 4, "name": 12, "price": "cheap"})");
    LogCapture capture;
    Load();
    EXPECT_EQ(capture.Count(LogLevel::Error, "ShopItemConfig.json"), 2);
    std::vector<std::shared_ptr<ShopItemConfig>> configs = Database::GetData<ShopItemConfig>(false);
    ASSERT_EQ(configs.size(), 1u);
    EXPECT_EQ(configs[0]->Id(), 4);
    EXPECT_EQ(configs[0]->Name(), "Name");
    EXPECT_EQ(configs[0]->price, 0);
}

TEST_F(DatabaseTest, AMissingIndexGivesAnEmptyStoreThatStillLoads)
{
    m_Assets.erase("data/Database/DatabaseInfo.json");
    LogCapture capture;
    bool loaded = false;
    engine::AssetSource::InstallMemory({m_Assets.begin(), m_Assets.end()});
    // Load passes no callback, so its two steps are repeated here to see that the callback runs
    // even without an index.
    Database::Initialize([&] { loaded = true; });
    EXPECT_TRUE(loaded);
    EXPECT_EQ(capture.Count(LogLevel::Error, "DatabaseInfo"), 1);
    EXPECT_EQ(Database::FindRegistry(kProgressRegistry), nullptr);
}

TEST(DataRecordTest, CloneCopiesEveryDescribedMember)
{
    ShopItemConfig config;
    config.SetId(3);
    config.SetName("Hat");
    config.price = 40;
    std::shared_ptr<Data> copy = config.Clone();
    // Clone returns the base type, so the cast shows that the copy is a full ShopItemConfig and
    // not a sliced base record.
    auto* typed = dynamic_cast<ShopItemConfig*>(copy.get());
    ASSERT_NE(typed, nullptr);
    EXPECT_EQ(typed->Id(), 3);
    EXPECT_EQ(typed->Name(), "Hat");
    EXPECT_EQ(typed->price, 40);
    EXPECT_EQ(config.ToString(), "ShopItemConfig 3");
}

// C++ types are given .NET names, so int becomes Int32 and float becomes Single. Containers are
// named from the inside out, as the nested vector in the map shows, and a registered class appears
// without its namespace.
TEST(TypeExtensionTest, FriendlyNames)
{
    EXPECT_EQ(TypeExtension::FriendlyName<std::vector<std::string>>(), "List[String]");
    EXPECT_EQ(TypeExtension::FriendlyName<std::vector<int>>(), "List[Int32]");
    EXPECT_EQ((TypeExtension::FriendlyName<std::map<std::string, std::vector<float>>>()),
              "Dictionary[String,List[Single]]");
    EXPECT_EQ(TypeExtension::FriendlyName<ShopItemConfig>(), "ShopItemConfig");
}

} // namespace
} // namespace foundation::testing
