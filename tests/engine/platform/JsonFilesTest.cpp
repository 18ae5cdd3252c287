/*
 * Checks reading, writing and parsing of JSON through files in temporary folders. Documents go to
 * disk and back, or are placed as raw text, and the result is compared by value, key order or
 * exact bytes. Input that is broken, nested too deep or too large has to give nullopt and one
 * error with the file's full path, while an absent file gives nullopt and no message. The ordered
 * JSON type matters here, as the order of keys is part of what is checked.
 */
#include "engine/platform/JsonFiles.h"

#include "engine/core/Log.h"
#include "tests/engine/platform/PlatformFixture.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <iterator>
#include <vector>

namespace engine
{
namespace
{
using testing::TempFoldersTest;
using Json = nlohmann::ordered_json;

using JsonFilesTest = TempFoldersTest;

// Walks the object in its stored order, which for ordered_json is the order of insertion.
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
    // "zeta" comes before "alpha" so that an object sorted by key would fail the order check.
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

    // The pretty form ends with a line break; the compact one does not.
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

    // Counts messages of every level, so even a warning would fail.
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
    // The byte 0xff never occurs in valid UTF-8, and nlohmann's dump throws on it unless told to
    // replace it.
    document["name"] = std::string("bad \xff byte");

    ASSERT_TRUE(WriteJson("names.json", document));

    std::optional<Json> read = ReadJson(FileRoot::Data, "names.json");
    ASSERT_TRUE(read.has_value());
    // The three bytes are U+FFFD, the replacement character, in UTF-8; the text around the bad
    // byte is kept.
    EXPECT_EQ((*read)["name"], "bad \xef\xbf\xbd byte");
}

TEST_F(JsonFilesTest, WriteJsonIsRefusedOutsideTheDataFolder)
{
    LogCapture capture;

    EXPECT_FALSE(WriteJson("../escape.json", Json::object()));

    EXPECT_EQ(capture.Count(LogLevel::Error, "../escape.json"), 1);
    // This is where the path would have led from the data folder.
    EXPECT_FALSE(std::filesystem::exists(Root() / "escape.json"));
}

// Wraps the inner text in the given number of arrays: Nested(2) gives "[[0]]".
std::string Nested(int depth, std::string_view inner = "0")
{
    return std::string(static_cast<std::size_t>(depth), '[') + std::string(inner) +
           std::string(static_cast<std::size_t>(depth), ']');
}

TEST_F(JsonFilesTest, RefusesDocumentsNestedPastTheLimitWithOneErrorNamingTheFile)
{
    struct Case
    {
        const char* name;
        std::string text;
        // Whether the document should be read; when false, exactly one error is expected.
        bool read;
    };
    // A hundred brackets inside a string add no depth: the document is one level deep, and a check
    // that merely counted brackets would refuse it.
    const std::string deepInString = "{\"a\": \"" + std::string(100, '[') + "\"}";
    // The first two cases pin the limit from both sides: kMaxJsonDepth levels are read, one more
    // is refused.
    const Case cases[] = {
        {"at-limit.json", Nested(kMaxJsonDepth), true},
        {"past-limit.json", Nested(kMaxJsonDepth + 1), false},
        {"hostile.json", Nested(50'000), false},
        {"deep-object.json", "{\"a\": " + Nested(50'000, "{\"b\": true}") + "}", false},
        {"brackets-in-text.json", deepInString, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        PlaceFile(DataFolder() / c.name, c.text);
        LogCapture capture;

        EXPECT_EQ(ReadJson(FileRoot::Data, c.name).has_value(), c.read);

        EXPECT_EQ(capture.Count(LogLevel::Error), c.read ? 0 : 1);
        EXPECT_EQ(capture.Count(LogLevel::Error, (DataFolder() / c.name).string()), c.read ? 0 : 1);
        // The message spells out 64, so a change of kMaxJsonDepth has to be made here too.
        EXPECT_EQ(capture.Count(LogLevel::Error, "nested deeper than 64 levels"), c.read ? 0 : 1);
    }
}

TEST_F(JsonFilesTest, ManyKeysParseInFileOrderAndARepeatedKeyTakesTheLastValueInItsFirstPlace)
{
    // ordered_json finds a key by walking its entries, so inserting this many one by one with a
    // lookup each would take about 200,000² / 2 = 2 * 10^10 comparisons. No time is asserted, but
    // a parse that works that way shows as a very slow test.
    constexpr int kKeys = 200'000;
    std::string text = "{\"repeated\": 1";
    for (int i = 0; i < kKeys; ++i)
        text += fmt::format(", \"k{}\": {}", i, i);
    text += ", \"repeated\": 2}";

    std::optional<Json> document = ParseJson(text, "many-keys");

    ASSERT_TRUE(document.has_value());
    // The repeated key counts once, beside the 200,000 others.
    EXPECT_EQ(document->size(), static_cast<std::size_t>(kKeys) + 1);
    EXPECT_EQ(document->begin().key(), "repeated");
    EXPECT_EQ((*document)["repeated"], 2);
    EXPECT_EQ((*document)["k199999"], 199'999);
    // The second "repeated" changed the value in the first place and added no entry at the end.
    EXPECT_EQ(std::prev(document->end()).key(), "k199999");
}

TEST_F(JsonFilesTest, AFileLargerThanItsBoundIsRefusedWithOneError)
{
    // The file is 1 + 100 + 1 = 102 bytes long.
    PlaceFile(DataFolder() / "big.json", "[" + std::string(100, ' ') + "]");
    LogCapture capture;

    EXPECT_EQ(ReadJson(FileRoot::Data, "big.json", 64), std::nullopt);
    // A file exactly as long as its bound is still read, so the single error counted below belongs
    // to the first call.
    EXPECT_TRUE(ReadJson(FileRoot::Data, "big.json", 102).has_value());

    EXPECT_EQ(capture.Count(LogLevel::Error), 1);
    EXPECT_EQ(capture.Count(LogLevel::Error, (DataFolder() / "big.json").string()), 1);
}

} // namespace
} // namespace engine
