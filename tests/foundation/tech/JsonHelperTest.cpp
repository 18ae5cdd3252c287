/*
 * Saves records and lists as JSON files in a test folder, loads them back, and checks what callers
 * get when a file is missing or damaged. Lists are stored under a single "array" member, while a
 * record is stored as it is. Loading does not throw in the tested cases: the caller gets a default
 * record or an empty list, and a damaged file also fills the optional error text and logs one
 * error naming the file. The last argument of the save calls chooses between overwriting and
 * appending.
 */
#include "foundation/tech/JsonHelper.h"

#include "engine/core/Log.h"
#include "tests/foundation/tech/TechFixture.h"

#include <gtest/gtest.h>

#include <fstream>

namespace foundation::testing
{
namespace
{
using engine::LogCapture;
using engine::LogLevel;
using TavrinPackages::Tech::JsonHelper;

// A record with conversions for any JSON type: members keep this order in files.
struct SavedMission
{
    std::string id;
    int progress = 0;
    bool collected = false;
    bool operator==(const SavedMission&) const = default;
};
// Being a template, this also serves nlohmann::ordered_json, which keeps the insertion order id,
// progress, collected; plain nlohmann::json sorts its keys.
template <typename Json> void to_json(Json& json, const SavedMission& m)
{
    json = Json{{"id", m.id}, {"progress", m.progress}, {"collected", m.collected}};
}
template <typename Json> void from_json(const Json& json, SavedMission& m)
{
    // at() throws on a missing key and get_to() on a type that does not fit, which is how the
    // MissingField and WrongFieldType cases come to fail.
    json.at("id").get_to(m.id);
    json.at("progress").get_to(m.progress);
    json.at("collected").get_to(m.collected);
}

// A record converted only for nlohmann::json, through the library's macro.
struct Reward
{
    // Aggregate initialisation follows this declaration order, so Reward{12, "Coins"} sets coins
    // first, whatever order the conversion macro lists.
    int coins = 0;
    std::string kind;
    bool operator==(const Reward&) const = default;
};
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(Reward, kind, coins)

class JsonHelperTest : public TechFixture
{
protected:
    std::string Text(const std::string& name) const
    {
        // A file that cannot be opened reads as an empty string, so a failed save shows up in the
        // comparison that follows.
        std::ifstream in(Folder() / name);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    void WriteText(const std::string& name, const std::string& text) const
    {
        // The temporary stream closes at the end of the statement, so the text is on disk before a
        // test loads it.
        std::ofstream(Folder() / name) << text;
    }
};

TEST_F(JsonHelperTest, ArraysRoundTripThroughTheWrapper)
{
    const std::vector<SavedMission> missions{{"break_walls", 3, false}, {"collect_coins", 50, true}};
    ASSERT_TRUE(JsonHelper::SaveArray("missions.json", missions, false));
    // Parsed as ordered_json on purpose: plain nlohmann::json would sort the keys and show
    // "collected" first, whatever the file holds.
    const nlohmann::ordered_json saved = nlohmann::ordered_json::parse(Text("missions.json"));
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved["array"][0].begin().key(), "id");               // field order kept
    EXPECT_NE(Text("missions.json").find('\n'), std::string::npos); // pretty-printed
    EXPECT_EQ(JsonHelper::LoadArray<SavedMission>("missions.json"), missions);
}

TEST_F(JsonHelperTest, AnEmptyArrayIsAnEmptyArrayMember)
{
    ASSERT_TRUE(JsonHelper::SaveArray("missions.json", std::vector<SavedMission>{}, false));
    EXPECT_EQ(nlohmann::json::parse(Text("missions.json")), nlohmann::json::parse(R"({"array": []})"));
    EXPECT_TRUE(JsonHelper::LoadArray<SavedMission>("missions.json").empty());
    // A bare "[]" has no wrapper object, which FromJsonArray accepts and LoadArray does not.
    EXPECT_TRUE(JsonHelper::FromJsonArray<SavedMission>("[]").empty());
}

TEST_F(JsonHelperTest, FromJsonArrayReadsABareArray)
{
    EXPECT_EQ(JsonHelper::FromJsonArray<Reward>(R"([{"coins": 5, "kind": "Coins"}])"),
              (std::vector<Reward>{{5, "Coins"}}));
    // The wrapped form is read by its own function, which expects the "array" member that
    // SaveArray writes.
    EXPECT_EQ(JsonHelper::FromJsonArrayWithWrapper<int>(R"({"array": [1, 2, 3]})"),
              (std::vector<int>{1, 2, 3}));
}

TEST_F(JsonHelperTest, MissingFilesGiveDefaultsAndCreateNothing)
{
    EXPECT_TRUE(JsonHelper::LoadArray<SavedMission>("missions.json").empty());
    EXPECT_EQ(JsonHelper::Load<Reward>("reward.json"), Reward{});
    // Loading must not leave an empty or default file behind in the folder.
    EXPECT_TRUE(FileNames().empty());
}

TEST_F(JsonHelperTest, RecordsRoundTrip)
{
    ASSERT_TRUE(JsonHelper::Save("reward.json", Reward{12, "Coins"}, false));
    EXPECT_EQ(JsonHelper::Load<Reward>("reward.json"), (Reward{12, "Coins"}));
}

TEST_F(JsonHelperTest, DeleteThenAppendAmountsToAFreshWrite)
{
    ASSERT_TRUE(JsonHelper::SaveArray("missions.json", std::vector<SavedMission>{{"a", 1, false}}, false));
    std::filesystem::remove(Folder() / "missions.json");
    // Appending to a file that no longer exists creates it, so the result holds one document and
    // loads normally.
    ASSERT_TRUE(JsonHelper::SaveArray("missions.json", std::vector<SavedMission>{{"b", 2, true}}, true));
    EXPECT_EQ(JsonHelper::LoadArray<SavedMission>("missions.json"),
              (std::vector<SavedMission>{{"b", 2, true}}));
}

TEST_F(JsonHelperTest, AppendingToAFileMakesItUnreadable)
{
    ASSERT_TRUE(JsonHelper::Save("reward.json", Reward{1, "a"}, false));
    // The file now holds two JSON objects one after the other, which is not one valid document, so
    // neither record is returned.
    ASSERT_TRUE(JsonHelper::Save("reward.json", Reward{2, "b"}, true));
    LogCapture capture;
    std::string error;
    EXPECT_EQ(JsonHelper::Load<Reward>("reward.json", &error), Reward{});
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(capture.Count(LogLevel::Error, "reward.json"), 1);
}

struct CorruptCase
{
    // Becomes the last part of the test's name, where GoogleTest takes letters, digits and
    // underscores, so it has no spaces.
    const char* name;
    const char* text;
};

class JsonHelperCorruptTest : public JsonHelperTest, public ::testing::WithParamInterface<CorruptCase>
{
};

TEST_P(JsonHelperCorruptTest, GivesAnEmptyListAndAnError)
{
    WriteText("missions.json", GetParam().text);
    LogCapture capture;
    std::string error;
    // The list comes back empty as a whole; no partly read elements are handed over.
    EXPECT_TRUE(JsonHelper::LoadArray<SavedMission>("missions.json", &error).empty());
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(capture.Count(LogLevel::Error, "missions.json"), 1);
}

// The cases fail at different stages: Truncated and Empty do not parse, the next three parse but
// lack an object with an array under "array", and the last two have the right shape but hold an
// element that cannot be converted.
INSTANTIATE_TEST_SUITE_P(
    Files, JsonHelperCorruptTest,
    ::testing::Values(CorruptCase{"Truncated", R"({"array": [{"id": "a", "progr)"}, CorruptCase{"Empty", ""},
                      CorruptCase{"BareArray", R"([{"id": "a", "progress": 1, "collected": false}])"},
                      CorruptCase{"NoArrayMember", R"({"items": []})"},
                      CorruptCase{"ArrayIsNotAnArray", R"({"array": 3})"},
                      CorruptCase{"WrongFieldType",
                                  R"({"array": [{"id": 5, "progress": 1, "collected": false}]})"},
                      CorruptCase{"MissingField", R"({"array": [{"id": "a"}]})"}),
    [](const ::testing::TestParamInfo<CorruptCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace foundation::testing
