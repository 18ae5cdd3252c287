/*
 * Checks the camera's mapping between screen and world, its projection matrix, and the choice of
 * main camera. Screen points carry pixels in x and y and the distance along the view direction in
 * z. The fixture fixes the screen at 1080 x 1920, and the expected aspect and screen centre follow
 * from that size.
 */
#include "engine/render/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "tests/support/RuntimeFixture.h"

#include <gtest/gtest.h>

namespace engine
{
namespace
{

class CameraTest : public testing::RuntimeFixture
{
protected:
    void SetUp() override
    {
        RuntimeFixture::SetUp();
        Input::SetScreenSize(1080, 1920);
    }

    static Camera& MakeCamera(const char* name = "Camera")
    {
        return *GameObject::Create(name).AddComponent<Camera>();
    }
};

void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance = 1e-3f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

TEST_F(CameraTest, ScreenPointsMapToTheFrustumAtTheGivenDistance)
{
    Camera& camera = MakeCamera();
    camera.SetFieldOfView(90.0f);
    camera.GetTransform().SetPosition({1, 2, 3});
    EXPECT_FLOAT_EQ(camera.GetAspect(), 1080.0f / 1920.0f);
    // At distance 10 with a 90° vertical field of view the screen spans 20 units high, 11.25 wide.
    ExpectNear(camera.ScreenToWorldPoint({540, 960, 10}), {1, 2, 13});
    // Pixel (0, 0) is the lower left corner: half of 11.25 to the left and half of 20 down. The
    // depth 10 is added to the camera's z of 3, giving 13.
    ExpectNear(camera.ScreenToWorldPoint({0, 0, 10}), {1 - 5.625f, 2 - 10, 13});
    ExpectNear(camera.ScreenToWorldPoint({1080, 1920, 10}), {1 + 5.625f, 2 + 10, 13});
}

TEST_F(CameraTest, WorldToScreenInvertsScreenToWorldUnderRotation)
{
    Camera& camera = MakeCamera();
    camera.SetFieldOfView(60.0f);
    camera.GetTransform().SetPosition({0, 5, -10});
    camera.GetTransform().SetRotation(Quaternion::Euler(20, -30, 0));
    for (const Vector3& screen : {Vector3(100, 200, 5), Vector3(1000, 1800, 50), Vector3(540, 960, 0.5f)})
    {
        const Vector3 world = camera.ScreenToWorldPoint(screen);
        // x and y are compared in pixels after a trip through both mappings, so the tolerance is
        // wider than the default.
        ExpectNear(camera.WorldToScreenPoint(world), screen, 2e-2f);
    }
    const Vector3 ahead = camera.GetTransform().GetPosition() + camera.GetTransform().Forward() * 7.0f;
    ExpectNear(camera.WorldToScreenPoint(ahead), {540, 960, 7});
    const Vector3 behind = camera.GetTransform().GetPosition() - camera.GetTransform().Forward() * 7.0f;
    // The sign of z is what tells a point behind the camera from one in front.
    EXPECT_LT(camera.WorldToScreenPoint(behind).z, 0.0f);
}

TEST_F(CameraTest, ProjectionMapsTheClippingPlanesToGlDepth)
{
    Camera& camera = MakeCamera();
    camera.SetNearClipPlane(0.5f);
    camera.SetFarClipPlane(100.0f);
    camera.SetAspect(2.0f);
    const Matrix4x4 projection = camera.ProjectionMatrix();
    // Camera space looks along +z, so both planes have positive z; they must land on -1 and 1, the
    // ends of GL's depth range.
    EXPECT_NEAR(projection.MultiplyPoint({0, 0, 0.5f}).z, -1.0f, 1e-5f);
    EXPECT_NEAR(projection.MultiplyPoint({0, 0, 100.0f}).z, 1.0f, 1e-4f);
    // Right stays right and up stays up: no mirror between our camera space and GL's.
    EXPECT_GT(projection.MultiplyPoint({1, 0, 10}).x, 0.0f);
    EXPECT_GT(projection.MultiplyPoint({0, 1, 10}).y, 0.0f);
    // A set aspect holds until this call, which returns to the ratio of the screen.
    camera.ResetAspect();
    EXPECT_FLOAT_EQ(camera.GetAspect(), 1080.0f / 1920.0f);
}

TEST_F(CameraTest, TheFirstEnabledCameraIsMainAndTheNextTakesOver)
{
    EXPECT_EQ(Camera::Main(), nullptr);
    Camera& first = MakeCamera("First");
    Camera& second = MakeCamera("Second");
    EXPECT_EQ(Camera::Main(), &first);
    EXPECT_EQ(Runtime::MainCamera().Get(), &first);

    first.SetEnabled(false);
    EXPECT_EQ(Camera::Main(), &second);
    first.SetEnabled(true);
    // Enabling a camera again does not win back its place: first now queues behind second.
    EXPECT_EQ(Camera::Main(), &second);
    Runtime::Destroy(&second.GetGameObject());
    RunFrames(1);
    // Checked after a frame has run, so the test does not demand that the main camera changes
    // inside Destroy itself.
    EXPECT_EQ(Camera::Main(), &first);
}

} // namespace
} // namespace engine
