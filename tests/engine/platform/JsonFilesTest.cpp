#include "engine/platform/JsonFiles.h"

#include "engine/core/Log.h"
#include "tests/engine/platform/PlatformFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace engine
{
namespace
{
using testing::TempFoldersTest;
using Json = nlohmann::ordered_json;

using JsonFilesTest = TempFoldersTest;

std::vector<std::string> KeysOf(const Json& object)
{
    std::vector<std::string> keys;
    for (const auto& [key, value] : object.items())
        keys.push_back(key);
    return keys;
}

TEST_F(JsonFilesTest, RoundTripKeepsKeyOrderNullsAndNestedArrays)
{
    Json document = Json::object();
    document["zeta"] = 1;
    document["alpha"] = nullptr;
    document["nested"] = Json::array({Json::array({1, 2}), Json::array(), Json::array({Json::array({3.5})})});
    document["record"] = Json::object();
    document["record"]["b"] = true;
    document["record"]["a"] = "text";

    ASSERT_TRUE(WriteJson("missions.json", document));
    std::optional<Json> read = ReadJson(FileRoot::Data, "missions.json");

    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(*read, document);
    EXPECT_EQ(KeysOf(*read), (std::vector<std::string>{"zeta", "alpha", "nested", "record"}));
    EXPECT_EQ(KeysOf((*read)["record"]), (std::vector<std::string>{"b", "a"}));
    EXPECT_TRUE((*read)["alpha"].is_null());
}

TEST_F(JsonFilesTest, WritesPrettyWithFourSpacesOrCompact)
{
    Json document = Json::object();
    document["b"] = Json::array({1});
    document["a"] = nullptr;

    ASSERT_TRUE(WriteJson("pretty.json", document));
    ASSERT_TRUE(WriteJson("compact.json", document, false));

    EXPECT_EQ(FileContent(DataFolder() / "pretty.json"),
              "{\n    \"b\": [\n        1\n    ],\n    \"a\": null\n}\n");
    EXPECT_EQ(FileContent(DataFolder() / "compact.json"), "{\"b\":[1],\"a\":null}");
}

TEST_F(JsonFilesTest, ParseErrorGivesNulloptAndOneErrorNamingTheFile)
{
    PlaceFile(DataFolder() / "broken.json", "{ \"array\": [1, 2");
    LogCapture capture;

    EXPECT_EQ(ReadJson(FileRoot::Data, "broken.json"), std::nullopt);

    EXPECT_EQ(capture.Count(LogLevel::Error), 1);
    EXPECT_EQ(capture.Count(LogLevel::Error, (DataFolder() / "broken.json").string()), 1);
    EXPECT_EQ(capture.Count(LogLevel::Error, "parse error"), 1);
}

TEST_F(JsonFilesTest, AbsentFileGivesNulloptSilently)
{
    LogCapture capture;

    EXPECT_EQ(ReadJson(FileRoot::Data, "missions.json"), std::nullopt);
    EXPECT_EQ(ReadJson(FileRoot::Assets, "missing.json"), std::nullopt);

    EXPECT_EQ(capture.Messages().size(), 0u);
}

TEST_F(JsonFilesTest, ReadsFromTheAssetFolder)
{
    PlaceFile(AssetFolder() / "tables/speeds.json", "{\"levels\": [1, 2, 3]}");

    std::optional<Json> read = ReadJson(FileRoot::Assets, "tables/speeds.json");

    ASSERT_TRUE(read.has_value());
    EXPECT_EQ((*read)["levels"], Json::array({1, 2, 3}));
}

TEST_F(JsonFilesTest, InvalidUtf8IsWrittenWithReplacementCharacters)
{
    Json document = Json::object();
    document["name"] = std::string("bad \xff byte");

    ASSERT_TRUE(WriteJson("names.json", document));

    std::optional<Json> read = ReadJson(FileRoot::Data, "names.json");
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ((*read)["name"], "bad \xef\xbf\xbd byte");
}

TEST_F(JsonFilesTest, WriteJsonIsRefusedOutsideTheDataFolder)
{
    LogCapture capture;

    EXPECT_FALSE(WriteJson("../escape.json", Json::object()));

    EXPECT_EQ(capture.Count(LogLevel::Error, "../escape.json"), 1);
    EXPECT_FALSE(std::filesystem::exists(Root() / "escape.json"));
}

} // namespace
} // namespace engine
