/*
 * Checks that a camera shows a fixed horizontal angle whatever the shape of the screen, down to a
 * minimum vertical angle. The first half tests the static calculation, which turns horizontal
 * angle, aspect, minimum and zoom into a vertical angle, or into no value for unusable input. The
 * second half runs the component on a camera: each frame it damps the current zoom toward the
 * wanted one and sets a new angle only if something relevant has changed.
 */
#include "run/camera/HorizontalFieldOfViewScript.h"

#include "engine/core/GameObject.h"
#include "engine/math/MathFunctions.h"
#include "engine/render/Camera.h"
#include "tests/support/RuntimeFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <ostream>

namespace run
{
namespace
{

constexpr double kFrame = 0.02; // s

// The horizontal angle a camera shows with vertical angle `vertical` (degrees) at `aspect`.
float HorizontalAngle(float vertical, float aspect)
{
    // Reverses the calculation under test, so results can be checked by what the camera shows. At
    // aspect 0.5625 a vertical 91.4928° gives tan 45.7464° * 0.5625 = tan 30°, which is 60°
    // across.
    return 2.0f * std::atan(std::tan(vertical * engine::kDeg2Rad / 2.0f) * aspect) * engine::kRad2Deg;
}

struct AngleCase
{
    const char* name;
    float horizontal;
    float aspect;
    float minVertical;
    float zoom;
    // Empty where the input allows no angle, as with an aspect or zoom of zero.
    std::optional<float> vertical; // degrees
};
void PrintTo(const AngleCase& c, std::ostream* out)
{
    *out << c.name;
}

class VerticalAngleTest : public ::testing::TestWithParam<AngleCase>
{
};

TEST_P(VerticalAngleTest, KeepsTheHorizontalAngleAboveTheMinimumAndDividesByTheZoom)
{
    const AngleCase& c = GetParam();
    const std::optional<float> vertical =
        HorizontalFieldOfViewScript::VerticalFieldOfView(c.horizontal, c.aspect, c.minVertical, c.zoom);
    // Must stop the test on a mismatch, because the comparison below dereferences both values.
    ASSERT_EQ(vertical.has_value(), c.vertical.has_value());
    if (c.vertical)
    {
        EXPECT_NEAR(*vertical, *c.vertical, 1e-3f);
    }
}

// The minimum applies before the zoom: 35.98° is raised to 40° and 40 / 0.8 gives 50°, where the
// other order would give 44.98°. The cap comes last: about 175° / 0.5 would be 350° and is held at
// 179°.
INSTANTIATE_TEST_SUITE_P(
    Cases, VerticalAngleTest,
    ::testing::Values(AngleCase{"Square", 90, 1, 0, 1, 90.0f},
                      // 2 atan(tan 30° / 0.5625): a portrait phone shows 60° across.
                      AngleCase{"Portrait", 60, 0.5625f, 40, 1, 91.4928f},
                      // 2 atan(tan 30° / (16 / 9)) = 35.98° is below the minimum.
                      AngleCase{"LandscapeBelowTheMinimum", 60, 16.0f / 9.0f, 40, 1, 40.0f},
                      AngleCase{"ZoomInNarrows", 90, 1, 0, 2, 45.0f},
                      AngleCase{"ZoomOutWidens", 60, 0.5625f, 40, 0.85f, 107.6386f},
                      AngleCase{"MinimumBeforeTheZoom", 60, 16.0f / 9.0f, 40, 0.8f, 50.0f},
                      AngleCase{"KeptBelowAStraightAngle", 170, 0.5f, 0, 0.5f, 179.0f},
                      AngleCase{"ZeroAspect", 60, 0, 40, 1, std::nullopt},
                      AngleCase{"NegativeAspect", 60, -1, 40, 1, std::nullopt},
                      AngleCase{"ZeroZoom", 60, 0.5625f, 40, 0, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// A camera with the script; the camera's aspect is set directly in place of the screen's.
class HorizontalFieldOfViewScriptTest : public engine::testing::RuntimeFixture
{
protected:
    void SetUp() override
    {
        RuntimeFixture::SetUp();
        object = &engine::GameObject::Create("Main Camera");
        camera = object->AddComponent<engine::Camera>();
        camera->SetAspect(kPortrait);
        script = object->AddComponent<HorizontalFieldOfViewScript>();
        script->HorizontalFieldOfView = 60;
        script->MinVerticalFielOfView = 40;
    }

    static constexpr float kPortrait = 0.5625f;
    engine::GameObject* object = nullptr;
    engine::Camera* camera = nullptr;
    HorizontalFieldOfViewScript* script = nullptr;
};

TEST_F(HorizontalFieldOfViewScriptTest, StartsWithTheDefaultsAndSetsTheCameraAtTheFirstFrame)
{
    EXPECT_FLOAT_EQ(script->Zoom, 1);
    EXPECT_FLOAT_EQ(script->ZoomSmoothTime, 1);
    EXPECT_FLOAT_EQ(script->CurrentZoom, 1);
    // The camera is looked up during a frame and not when the script is added, which
    // WaitsForACameraOnItsObject depends on.
    EXPECT_EQ(script->MainCamera.Get(), nullptr);
    RunFrames(1, kFrame);
    EXPECT_EQ(script->MainCamera.Get(), camera);
    EXPECT_NEAR(camera->GetFieldOfView(), 91.4928f, 1e-3f);
    EXPECT_NEAR(HorizontalAngle(camera->GetFieldOfView(), kPortrait), 60, 1e-3f);
    EXPECT_FLOAT_EQ(script->PreviousAspect, kPortrait);
}

TEST_F(HorizontalFieldOfViewScriptTest, AWideScreenGetsTheMinimumVerticalAngleAndAWiderHorizontalOne)
{
    RunFrames(1, kFrame);
    camera->SetAspect(16.0f / 9.0f);
    RunFrames(1, kFrame);
    EXPECT_NEAR(camera->GetFieldOfView(), 40, 1e-4f);
    // At 40° vertical and 16:9 the view is about 65.8° across, so the minimum widens the
    // horizontal angle beyond the 60° asked for.
    EXPECT_GT(HorizontalAngle(camera->GetFieldOfView(), 16.0f / 9.0f), 60);
    camera->SetAspect(kPortrait);
    RunFrames(1, kFrame);
    EXPECT_NEAR(camera->GetFieldOfView(), 91.4928f, 1e-3f);
}

TEST_F(HorizontalFieldOfViewScriptTest, RecomputesOnlyWhenTheAspectTheAngleOrTheZoomChanged)
{
    RunFrames(1, kFrame);
    // An angle the script would not compute itself serves as a marker: if it survives three
    // frames, nothing was written to the camera.
    camera->SetFieldOfView(10);
    RunFrames(3, kFrame);
    EXPECT_FLOAT_EQ(camera->GetFieldOfView(), 10) << "nothing changed, nothing recomputed";
    script->HorizontalFieldOfView = 90;
    RunFrames(1, kFrame);
    EXPECT_NEAR(HorizontalAngle(camera->GetFieldOfView(), kPortrait), 90, 1e-3f);
}

TEST_F(HorizontalFieldOfViewScriptTest, AZoomBelowOneWidensTheViewSmoothlyAndSnapsAtTheEnd)
{
    RunFrames(1, kFrame);
    const float unzoomed = camera->GetFieldOfView();
    script->Zoom = 0.85f;
    float previous = unzoomed;
    // 50 frames are 1 s, one smooth time. The vertical angle is divided by a zoom that falls every
    // frame, so it must grow in each of them.
    for (int frame = 0; frame < 50; ++frame)
    {
        RunFrames(1, kFrame);
        EXPECT_GT(camera->GetFieldOfView(), previous) << "frame " << frame;
        previous = camera->GetFieldOfView();
    }
    // After one smooth time the critically damped zoom has covered most of the way (1 - 3 e^-2 = 59 %).
    EXPECT_GT(script->CurrentZoom, 0.85f);
    // The upper limit asks for at least half of the way from 1 to 0.85, which is 0.925; 59 % of
    // the way would be about 0.911.
    EXPECT_LT(script->CurrentZoom, 1 - 0.15f * 0.5f);
    RunFrames(300, kFrame);
    // Exact equality works because the snap assigns the wanted zoom itself; damping alone would
    // merely come close to it.
    EXPECT_EQ(script->CurrentZoom, 0.85f) << "snapped within 0.001";
    EXPECT_NEAR(camera->GetFieldOfView(), 91.4928f / 0.85f, 1e-3f);
    EXPECT_GT(HorizontalAngle(camera->GetFieldOfView(), kPortrait), 60);
}

TEST_F(HorizontalFieldOfViewScriptTest, AZoomWithinTheSnapDistanceIsTakenAtOnce)
{
    RunFrames(1, kFrame);
    // The distance of 0.0005 lies within the snap distance of 0.001, so a single frame must finish
    // the change and leave no velocity behind.
    script->Zoom = 1.0005f;
    RunFrames(1, kFrame);
    EXPECT_EQ(script->CurrentZoom, 1.0005f);
    EXPECT_EQ(script->ZoomVelocity, 0);
}

TEST_F(HorizontalFieldOfViewScriptTest, AZeroZoomLeavesTheLastValidAngle)
{
    RunFrames(1, kFrame);
    const float before = camera->GetFieldOfView();
    script->Zoom = 0;
    // Set along with `Zoom`, because damping from 1 would pass through valid zooms first. At 0 the
    // calculation returns no value and the camera keeps its angle.
    script->CurrentZoom = 0;
    RunFrames(2, kFrame);
    EXPECT_FLOAT_EQ(camera->GetFieldOfView(), before);
    EXPECT_TRUE(std::isfinite(camera->GetFieldOfView()));
}

TEST_F(HorizontalFieldOfViewScriptTest, WaitsForACameraOnItsObject)
{
    engine::GameObject& bare = engine::GameObject::Create("NoCameraYet");
    auto* waiting = bare.AddComponent<HorizontalFieldOfViewScript>();
    waiting->Zoom = 0.5f;
    RunFrames(3, kFrame);
    EXPECT_FLOAT_EQ(waiting->CurrentZoom, 1) << "nothing runs without a camera";
    auto* late = bare.AddComponent<engine::Camera>();
    late->SetAspect(1);
    // A known angle set before the frame runs, so a larger one afterwards has to come from the
    // script.
    late->SetFieldOfView(60);
    RunFrames(1, kFrame);
    EXPECT_EQ(waiting->MainCamera.Get(), late);
    // The zoom starts moving from 1 with the first frame that has a camera; the three frames spent
    // waiting are not caught up.
    EXPECT_LT(waiting->CurrentZoom, 1);
    EXPECT_GT(late->GetFieldOfView(), 60);
}

} // namespace
} // namespace run
