/*
 * Follows a floating score text frame by frame: it swells and appears, settles at size 1, then
 * fades while it rises, and is destroyed about a second after its first frame. The fixture builds
 * a camera and a text object, and each test advances the runtime in fixed steps of kFrame, then
 * compares the script's public fields with the transform and color of the text. The expected
 * numbers hold for that step length only.
 */
#include "run/score/AddPointScript.h"

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "engine/render/Camera.h"
#include "engine/ui/TextMesh.h"
#include "tests/support/RuntimeFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace run
{
namespace
{

constexpr double kFrame = 0.02;
const engine::Color kTextColor{1, 0.5f, 0.2f, 1};

// A main camera turned away from the axes and a floating text at (1, 2, 3), as the text manager makes it.
class AddPointScriptTest : public engine::testing::RuntimeFixture
{
protected:
    void SetUp() override
    {
        RuntimeFixture::SetUp();
        engine::GameObject& camera = engine::GameObject::Create("Main Camera");
        camera.AddComponent<engine::Camera>();
        camera.GetTransform().SetEulerAngles({25, -20, 5});
        engine::GameObject& object = engine::GameObject::Create("FloatingPoints");
        object.GetTransform().SetPosition({1, 2, 3});
        text = object.AddComponent<engine::TextMesh>();
        text->SetColor(kTextColor);
        script = object.AddComponent<AddPointScript>();
    }

    engine::Handle<engine::TextMesh> text;
    engine::Handle<AddPointScript> script;
};

TEST_F(AddPointScriptTest, TheFirstStepEasesScaleTowardSixAndAlphaTowardOne)
{
    // For the scale, omega is 2 / 0.1 = 20 and the decay factor about 0.6703, so one step gives 6
    // - (6 + 20 * 6 * 0.02) * 0.6703 = 0.3694. For the alpha, omega is 25 and the factor about
    // 0.6063, giving 1 - 1.5 * 0.6063 = 0.0906.
    RunFrames(1, kFrame);
    // Smooth-damp from 0 with no speed limit over 0.02 s: toward 6 in 0.1 s, toward 1 in 0.08 s.
    EXPECT_NEAR(script->Scale, 0.369369f, 1e-5);
    EXPECT_NEAR(script->Transparency, 0.090565f, 1e-5);
    EXPECT_NEAR(text->GetTransform().GetLocalScale().x, script->Scale, 1e-6);
    EXPECT_NEAR(text->GetTransform().GetLocalScale().z, script->Scale, 1e-6);
}

TEST_F(AddPointScriptTest, ItSwellsSettlesAndFadesWhileRisingAndFacingTheCamera)
{
    const engine::Quaternion cameraRotation = engine::Camera::Main()->GetTransform().GetRotation();
    float largest = 0;
    float previousAlpha = 0;
    // 48 frames reach 0.96 s, which stops short of the text's destruction, so both handles can be
    // read on each pass.
    for (int frame = 1; frame <= 48; ++frame)
    {
        RunFrames(1, kFrame);
        SCOPED_TRACE(frame);
        const float temps = script->Temps;
        ASSERT_NEAR(temps, frame * kFrame, 1e-5);
        if (temps < AddPointScript::kSwellEnd)
            largest = std::max(largest, script->Scale);
        if (temps >= 0.5f && temps < AddPointScript::kFadeStart)
        {
            EXPECT_NEAR(script->Scale, 1, 0.02) << "settled back";
            EXPECT_NEAR(script->Transparency, 1, 0.01);
        }
        // The margin of half a frame keeps a frame that lands on the fade's start, give or take
        // rounding, out of the comparison with the previous alpha.
        if (temps > AddPointScript::kFadeStart + 0.01f)
        {
            EXPECT_LT(script->Transparency, previousAlpha) << "fading";
        }
        previousAlpha = script->Transparency;

        const engine::Color color = text->GetColor();
        EXPECT_EQ(color, kTextColor.WithAlpha(script->Transparency)) << "only the alpha changes";
        const engine::Vector3 position = text->GetTransform().GetPosition();
        EXPECT_NEAR(position.y, 2 + 5 * temps, 1e-4) << "rises at 5 units a second";
        EXPECT_FLOAT_EQ(position.x, 1);
        EXPECT_FLOAT_EQ(position.z, 3);
        // A quaternion and its negation are the same rotation, so the dot product may be near 1 or
        // near -1.
        EXPECT_GT(std::abs(engine::Quaternion::Dot(text->GetTransform().GetRotation(), cameraRotation)),
                  0.99999f)
            << "faces the camera";
    }
    EXPECT_GT(largest, 3.5f) << "swells toward 6 during its first 0.1 s";
    EXPECT_LT(script->Transparency, 0.25f);
    EXPECT_NEAR(script->Scale, 1, 1e-3);
}

TEST_F(AddPointScriptTest, TheTextIsGoneOneSecondAfterItsFirstFrame)
{
    // A handle can still be tested after the object is destroyed, which a plain reference could
    // not.
    const engine::Handle<engine::GameObject> object(&script->GetGameObject());
    RunFrames(50, kFrame); // 0.98 s after the first frame
    EXPECT_TRUE(object);
    RunFrames(3, kFrame);
    EXPECT_FALSE(object);
}

} // namespace
} // namespace run
