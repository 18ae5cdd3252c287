/*
 * Checks how controller JSON becomes states, parameters and transitions that refer to each other
 * by index, and how faulty files are refused. The parameterized cases install a faulty controller
 * beside one valid and one faulty clip, since loading a controller also loads the clips its states
 * name. The last test covers the codec that lets a component field hold a controller, written in
 * JSON as an asset path or null.
 */
#include "engine/anim/AnimatorController.h"

#include "engine/anim/AnimatorControllerField.h"
#include "tests/engine/anim/AnimFixture.h"

#include <gtest/gtest.h>

namespace engine::testing
{
namespace
{

// The smallest clip these tests need for a state's clip reference to resolve.
const char* const kClip = R"({"length": 1, "curves": [{"property": "localPosition.y", "keys": [[0, 0]]}]})";

using AnimatorControllerTest = AnimFixture;

TEST_F(AnimatorControllerTest, ParsesStatesParametersAndTransitions)
{
    InstallFiles({{"anim/clip.json", kClip}, {"anim/c.json", R"({
        "parameters": [{"name": "go", "type": "trigger"}, {"name": "on", "type": "bool", "default": true},
                       {"name": "n", "type": "int", "default": 2.4}],
        "defaultState": "B",
        "states": [{"name": "A", "clip": "anim/clip.json", "speed": 2}, {"name": "B", "clip": null}],
        "transitions": [
            {"from": "A", "to": "B", "conditions": [{"parameter": "go"}], "duration": 0.25},
            {"from": "any", "to": "A", "conditions": [{"parameter": "on", "mode": "ifNot"}]},
            {"from": "B", "to": "A", "exitTime": 0.5}
        ]
    })"}});
    std::shared_ptr<const AnimatorController> controller = AnimatorController::Load("anim/c.json");
    ASSERT_NE(controller, nullptr);
    // States are numbered in authored order, so "B" is 1.
    EXPECT_EQ(controller->DefaultState(), 1);
    // Pointer equality shows that the controller's clip comes from the same cache as a direct
    // load.
    EXPECT_EQ(controller->States()[0].clip, AnimationClip::Load("anim/clip.json"));
    EXPECT_EQ(controller->States()[0].speed, 2.0f);
    EXPECT_EQ(controller->States()[1].clip, nullptr);
    // Defaults are kept as floats whatever the parameter's type: true becomes 1, and the int
    // default 2.4 loses its fraction and becomes 2.
    EXPECT_EQ(controller->Parameters()[1].defaultValue, 1.0f);
    EXPECT_EQ(controller->Parameters()[2].defaultValue, 2.0f);
    // Hash lookups return an index into the same lists, here the third parameter.
    EXPECT_EQ(controller->FindParameterByHash(HashAnimatorName("n")), 2);
    EXPECT_EQ(controller->FindStateByHash(HashAnimatorName("B")), 1);
    // "any state" transitions come first, the rest in authored order.
    ASSERT_EQ(controller->Transitions().size(), 3u);
    // A source of -1 stands for "any". This transition was authored second, so moving it to the
    // front leaves A to B at index 1 and B to A at index 2.
    EXPECT_EQ(controller->Transitions()[0].from, -1);
    EXPECT_EQ(controller->Transitions()[1].duration, 0.25f);
    // A flag of its own tells whether an exit time was authored, so readers need not infer it from
    // the value of exitTime.
    EXPECT_FALSE(controller->Transitions()[1].hasExitTime);
    EXPECT_TRUE(controller->Transitions()[2].hasExitTime);
    EXPECT_EQ(controller->Transitions()[2].exitTime, 0.5f);
}

// One faulty controller, with the JSON path its error must name and a fragment of the message.
struct BadController
{
    const char* json;
    const char* where;
    const char* message;
};

class AnimatorControllerErrorTest : public AnimFixture, public ::testing::WithParamInterface<BadController>
{
};

TEST_P(AnimatorControllerErrorTest, ABadFileReportsTheFileAndTheJsonPath)
{
    // Both clips are installed for each case, though only some refer to them. The faulty one gives
    // "loop" a number, so its own error has to show up inside the controller's error.
    InstallFiles({{"anim/clip.json", kClip},
                  {"anim/badclip.json", R"({"loop": 1})"},
                  {"anim/bad.json", GetParam().json}});
    std::string error;
    EXPECT_EQ(AnimatorController::Load("anim/bad.json", &error), nullptr);
    EXPECT_NE(error.find("Loading animator controller \"anim/bad.json\""), std::string::npos) << error;
    EXPECT_NE(error.find(std::string("at ") + GetParam().where + ":"), std::string::npos) << error;
    EXPECT_NE(error.find(GetParam().message), std::string::npos) << error;
}

// A reference to a state, clip or parameter that does not exist is reported at the place that
// makes it, not where the target was expected. A transition needs a condition or an exit time to
// be accepted. The last two cases pair a parameter with an unfitting mode: "ifNot" on a trigger,
// and no mode at all on an int, although a trigger without a mode parses in the test above.
INSTANTIATE_TEST_SUITE_P(
    Cases, AnimatorControllerErrorTest,
    ::testing::Values(
        BadController{R"({"states": []})", "/", "at least one state"},
        BadController{R"({"states": [{"name": "A"}], "defaultState": "B"})", "/defaultState",
                      "no state named \"B\""},
        BadController{R"({"states": [{"name": "A"}, {"name": "A"}]})", "/states/1/name", "a second state"},
        BadController{R"({"states": [{"name": "A", "clip": "anim/none.json"}]})", "/states/0/clip",
                      "\"anim/none.json\": no such file"},
        BadController{R"({"states": [{"name": "A", "clip": "anim/badclip.json"}]})", "/states/0/clip",
                      "Loading animation clip \"anim/badclip.json\" at /loop"},
        BadController{R"({"parameters": [{"name": "p", "type": "vector"}], "states": [{"name": "A"}]})",
                      "/parameters/0/type", "unknown value \"vector\""},
        BadController{
            R"({"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "C", "exitTime": 1}]})",
            "/transitions/0/to", "no state named \"C\""},
        BadController{R"({"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "A"}]})",
                      "/transitions/0", "needs conditions or an exit time"},
        BadController{R"({"states": [{"name": "A"}], "transitions": [{"from": "any", "to": "A",
                         "conditions": [{"parameter": "x"}]}]})",
                      "/transitions/0/conditions/0/parameter", "no parameter named \"x\""},
        BadController{R"({"parameters": [{"name": "t", "type": "trigger"}], "states": [{"name": "A"}],
                         "transitions": [{"from": "A", "to": "A", "conditions": [{"parameter": "t", "mode": "ifNot"}]}]})",
                      "/transitions/0/conditions/0", "trigger condition"},
        BadController{R"({"parameters": [{"name": "n", "type": "int"}], "states": [{"name": "A"}],
                         "transitions": [{"from": "A", "to": "A", "conditions": [{"parameter": "n"}]}]})",
                      "/transitions/0/conditions/0", "an int or float condition"}));

TEST_F(AnimatorControllerTest, FieldCodecTakesAPathOrNull)
{
    InstallFiles({{"anim/c.json", R"({"states": [{"name": "A"}]})"}});
    using Codec = FieldCodec<std::shared_ptr<const AnimatorController>>;
    FieldReadContext ctx;
    std::shared_ptr<const AnimatorController> controller;
    // The read has to succeed before the pointers are compared, hence the assert.
    ASSERT_TRUE(Codec::Read("anim/c.json", controller, ctx)) << ctx.error;
    EXPECT_EQ(controller, AnimatorController::Load("anim/c.json"));
    // Null is a valid value that clears the field, and the variable still holds the controller
    // from the first read, so the check below shows a real change.
    EXPECT_TRUE(Codec::Read(nullptr, controller, ctx));
    EXPECT_EQ(controller, nullptr);
    // A number is neither a path nor null, so the read fails and leaves its reason in the context.
    EXPECT_FALSE(Codec::Read(3, controller, ctx));
    EXPECT_NE(ctx.error.find("asset path"), std::string::npos) << ctx.error;
}

} // namespace
} // namespace engine::testing
