/*
 * Checks how clip JSON becomes curves, events and a length, and how a faulty file is refused. One
 * test reads a parsed clip back through its accessors, and the parameterized cases each install
 * one faulty file and match the error text against a JSON path and a message fragment. The files
 * live in memory, and installing them also clears the clip and controller caches, so a load sees
 * what its own test installed.
 */
#include "engine/anim/AnimationClip.h"

#include "engine/core/Log.h"
#include "tests/engine/anim/AnimFixture.h"

#include <gtest/gtest.h>

namespace engine::testing
{
namespace
{

using AnimationClipTest = AnimFixture;

TEST_F(AnimationClipTest, ParsesCurvesAndEventsWithDefaults)
{
    // "length" and "loop" are left out on purpose, and the events are authored out of time order.
    InstallFiles({{"anim/clip.json", R"({
        "// note": "comments are allowed",
        "curves": [
            {"property": "localScale.z", "keys": [[0, 1], [0.75, 2]]},
            {"path": "A/B", "component": "AnimProbe", "property": "Tint.g", "keys": [[0, 0]]}
        ],
        "events": [{"time": 0.5, "method": "Record", "argument": 3}, {"time": 0.25, "method": "OnHit"}]
    })"}});
    std::shared_ptr<const AnimationClip> clip = AnimationClip::Load("anim/clip.json");
    ASSERT_NE(clip, nullptr);
    EXPECT_FLOAT_EQ(clip->Length(), 0.75f); // the last key or event
    EXPECT_FALSE(clip->IsLooping());
    ASSERT_EQ(clip->Curves().size(), 2u);
    EXPECT_EQ(clip->Curves()[0].kind, ClipProperty::LocalScale);
    // Axes count from 0, so ".z" gives 2 here and the ".g" of "Tint.g" gives 1 below, with "Tint"
    // split off as the field name.
    EXPECT_EQ(clip->Curves()[0].axis, 2);
    EXPECT_EQ(clip->Curves()[1].kind, ClipProperty::ColorField);
    EXPECT_EQ(clip->Curves()[1].field, "Tint");
    EXPECT_EQ(clip->Curves()[1].axis, 1);
    ASSERT_EQ(clip->Events().size(), 2u);
    EXPECT_EQ(clip->Events()[0].method, "OnHit"); // sorted by time
    EXPECT_EQ(clip->Events()[1].argument, MethodArgument(3));
    // This compares shared pointers, so a second parse that gave an equal clip would still fail.
    EXPECT_EQ(AnimationClip::Load("anim/clip.json"), clip); // cached
}

struct BadClip
{
    const char* json;
    // "/" means the root of the document.
    const char* where;   // the JSON path in the message
    const char* message; // a fragment of the message
};

class AnimationClipErrorTest : public AnimFixture, public ::testing::WithParamInterface<BadClip>
{
};

TEST_P(AnimationClipErrorTest, ABadFileReportsTheFileAndTheJsonPath)
{
    InstallFiles({{"anim/bad.json", GetParam().json}});
    std::string error;
    EXPECT_EQ(AnimationClip::Load("anim/bad.json", &error), nullptr);
    EXPECT_NE(error.find("Loading animation clip \"anim/bad.json\""), std::string::npos) << error;
    // The closing colon pins the end of the path: an error that stopped at "/curves/1" would not
    // match "/curves/1/keys/0:".
    EXPECT_NE(error.find(std::string("at ") + GetParam().where + ":"), std::string::npos) << error;
    EXPECT_NE(error.find(GetParam().message), std::string::npos) << error;
}

// Indices in the paths count from 0. In the case with two curves the first is valid and the second
// has a text value in its first key, so the error names "/curves/1/keys/0", the whole pair and not
// the value inside it.
INSTANTIATE_TEST_SUITE_P(
    Cases, AnimationClipErrorTest,
    ::testing::Values(
        BadClip{R"([1])", "/", "expected an object"}, BadClip{R"({"lenght": 1})", "/lenght", "unknown key"},
        BadClip{R"({"length": -1})", "/length", "0 seconds or more"},
        BadClip{
            R"({"curves": [{"property": "localPosition.x", "keys": [[0, 0]]}, {"property": "localPosition.x",
                  "keys": [[0, "a"]]}]})",
            "/curves/1/keys/0", "expected [time, value]"},
        BadClip{R"({"curves": [{"property": "localPosition.w", "keys": []}]})", "/curves/0/property",
                "unknown transform property"},
        BadClip{R"({"curves": [{"keys": []}]})", "/curves/0", "missing required key \"property\""},
        BadClip{R"({"curves": [{"component": "NoSuchThing", "property": "X", "keys": []}]})",
                "/curves/0/property", "unknown class"},
        BadClip{R"({"curves": [{"component": "AnimProbe", "property": "Speed", "keys": []}]})",
                "/curves/0/property", "no registered field \"Speed\""},
        BadClip{R"({"curves": [{"component": "AnimProbe", "property": "Intensity.r", "keys": []}]})",
                "/curves/0/property", "only a Color field"},
        BadClip{R"({"curves": [{"component": "AnimProbe", "property": "Tint", "keys": []}]})",
                "/curves/0/property", "is a Color"},
        BadClip{R"({"events": [{"time": 1}]})", "/events/0", "missing required key \"method\""},
        BadClip{R"({"events": {"time": 1}})", "/events", "expected a list"}));

TEST_F(AnimationClipTest, MissingOrBrokenFilesAreReportedOrLogged)
{
    InstallFiles({{"anim/broken.json", "{ not json"}});
    std::string error;
    EXPECT_EQ(AnimationClip::Load("anim/none.json", &error), nullptr);
    EXPECT_NE(error.find("\"anim/none.json\": no such file"), std::string::npos) << error;
    // Without an error string the failure goes to the log, so the capture must exist before the
    // load.
    LogCapture capture;
    EXPECT_EQ(AnimationClip::Load("anim/broken.json"), nullptr);
    EXPECT_EQ(capture.Count(LogLevel::Error, "\"anim/broken.json\": not valid JSON"), 1);
}

} // namespace
} // namespace engine::testing
