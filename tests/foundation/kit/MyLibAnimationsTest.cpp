/*
 * Checks the animation helpers of MyLib by starting them on an object, running frames of 0.02 s
 * and reading back the transform, colour or scale. Several tests also count the components that
 * carry the animations, since a finished one removes itself and a newer or reused one must not
 * leave duplicates. Runs of 100 frames, or 2 s, are long enough for the short animations to
 * settle, so end values are compared exactly in most cases.
 */
#include "foundation/kit/ChangeImageColorComponent.h"
#include "foundation/kit/MoveObjectComponent.h"
#include "foundation/kit/MyLib.h"
#include "foundation/kit/PressedClickedComponent.h"
#include "foundation/kit/ScaleObjectComponent.h"
#include "foundation/kit/StartSizeOscillationsComponent.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiImage.h"
#include "tests/support/RuntimeFixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace foundation::testing
{

using engine::Color;
using engine::GameObject;
using engine::Transform;
using engine::Vector3;
using foundation::MyLib;

// One animated object at the origin; frames of 0.02 s.
class MyLibAnimationsTest : public engine::testing::RuntimeFixture
{
protected:
    void SetUp() override
    {
        RuntimeFixture::SetUp();
        m_Object = &GameObject::Create("Animated").GetTransform();
    }

    template <typename T> size_t CountOf() const
    {
        // Tells a running animation from a finished one: the count falls to zero once the
        // component has removed itself.
        return m_Object->GetGameObject().GetComponents<T>().size();
    }

    Transform* m_Object = nullptr;
};

// Worked values of the spring from 0 towards 1 with a smooth time of 0.3 s and steps of 0.02 s: 0.0079571,
// 0.0294723, 0.0610415. The first frame takes two steps.
TEST_F(MyLibAnimationsTest, SpringTakesTwoStepsInTheFirstFrameThenOnePerFrame)
{
    // Starting at 0 with a target of 1 makes x the travelled fraction itself; y and z are already
    // at their target.
    m_Object->SetLocalScale({0.0f, 0.0f, 0.0f});
    MyLib::ScaleObject(*m_Object, {1.0f, 0.0f, 0.0f}, 0.3f, 0.0f);
    RunFrames(1);
    EXPECT_NEAR(m_Object->GetLocalScale().x, 0.0294723f, 1e-5f);
    RunFrames(1);
    EXPECT_NEAR(m_Object->GetLocalScale().x, 0.0610415f, 1e-5f);
}

TEST_F(MyLibAnimationsTest, FrameTimeZeroChangesNothing)
{
    MyLib::MoveObject(*m_Object, {0.0f, 5.0f, 0.0f}, nullptr, 0.3f, 0.0f);
    // A frame of zero length is a risk for a spring that divides by the frame time. A NaN kept in
    // its state might show only in the next normal frame, so one is run before the final checks.
    RunFrames(1, 0.0);
    EXPECT_EQ(m_Object->GetLocalPosition().y, 0.0f);
    RunFrames(1);
    EXPECT_GT(m_Object->GetLocalPosition().y, 0.0f);
    EXPECT_FALSE(std::isnan(m_Object->GetLocalPosition().y));
}

TEST_F(MyLibAnimationsTest, ScaleToTheCurrentScaleRemovesItselfAtItsFirstFrame)
{
    // A new object has a scale of one, so there is no distance to cover and the component must
    // still end itself.
    MyLib::ScaleObject(*m_Object, Vector3::One(), 0.3f, 0.0f);
    RunFrames(1);
    EXPECT_EQ(CountOf<foundation::ScaleObjectComponent>(), 0u);
}

TEST_F(MyLibAnimationsTest, SnapsToTheExactTargetWithinTheTolerance)
{
    MyLib::MoveObject(*m_Object, {0.0f, 2.0f, 0.0f}, nullptr, 0.1f, 0.0f);
    // 60 frames are 1.2 s, twelve times the smooth time. A spring only approaches its target, so
    // exact equality depends on the final snap.
    RunFrames(60);
    EXPECT_EQ(m_Object->GetLocalPosition(), Vector3(0.0f, 2.0f, 0.0f));
    EXPECT_EQ(CountOf<foundation::MoveObjectComponent>(), 0u);
}

TEST_F(MyLibAnimationsTest, AMovedRectangleKeepsItsPlaceThroughTheLayout)
{
    GameObject& parent = GameObject::Create("Panel", nullptr, engine::RectTransform::StaticType());
    GameObject& child =
        GameObject::Create("Gauge", &parent.GetTransform(), engine::RectTransform::StaticType());
    auto& rect = static_cast<engine::RectTransform&>(child.GetTransform());
    // Only x has to travel, from 10 to -300, as y is already 20. The parent is also the reference
    // space, so the target needs no conversion.
    rect.SetAnchoredPosition({10, 20});
    MyLib::MoveObject(rect, {-300, 20, 0}, &parent.GetTransform(), 0.1f, 0);
    RunFrames(5);
    // The refresh rebuilds the local position from the anchored one. A move that wrote the local
    // position alone would be thrown back to 10 here, and midway would not be negative.
    rect.RefreshLocalPosition(); // what the canvas's layout pass does each frame
    const float midway = rect.GetLocalPosition().x;
    EXPECT_LT(midway, 0);
    EXPECT_GT(midway, -300);
    EXPECT_EQ(rect.GetAnchoredPosition().x, midway);
    RunFrames(60);
    // Refreshing again after the end shows that the final snap has reached the anchored position
    // as well.
    rect.RefreshLocalPosition();
    EXPECT_EQ(rect.GetLocalPosition().x, -300);
    EXPECT_EQ(rect.GetAnchoredPosition(), engine::Vector2(-300, 20));
}

TEST_F(MyLibAnimationsTest, SecondScaleOfTheSameFrameEndsTheFirst)
{
    MyLib::ScaleObject(*m_Object, {3.0f, 3.0f, 3.0f}, 0.2f, 0.0f);
    MyLib::ScaleObject(*m_Object, {2.0f, 2.0f, 2.0f}, 0.2f, 0.0f);
    RunFrames(1);
    // Both calls come before any frame, yet one component is left after the first; the final scale
    // of 2, not 3, shows that the later call won.
    EXPECT_EQ(CountOf<foundation::ScaleObjectComponent>(), 1u);
    RunFrames(100);
    EXPECT_EQ(m_Object->GetLocalScale(), Vector3(2.0f, 2.0f, 2.0f));
}

TEST_F(MyLibAnimationsTest, WaitingMoveIsImmuneThenEndsTheNewerOne)
{
    // The delay of 1 s is 50 frames. This move is the older of the two but starts last.
    MyLib::MoveObject(*m_Object, {5.0f, 0.0f, 0.0f}, nullptr, 0.1f, 1.0f);
    MyLib::MoveObject(*m_Object, {0.0f, 5.0f, 0.0f}, nullptr, 2.0f, 0.0f);
    // At 0.2 s the first move still waits: x has not changed, y follows the second move, and both
    // components exist.
    RunFrames(10);
    EXPECT_GT(m_Object->GetLocalPosition().y, 0.0f);
    EXPECT_EQ(m_Object->GetLocalPosition().x, 0.0f);
    EXPECT_EQ(CountOf<foundation::MoveObjectComponent>(), 2u);
    // This brings the total to 55 frames, or 1.1 s. The delay has passed, and the first move has
    // removed the second although that one was still under way.
    RunFrames(45);
    EXPECT_EQ(CountOf<foundation::MoveObjectComponent>(), 1u);
    RunFrames(100);
    // The surviving move drives the whole position, so y also returns to 0 from where the
    // interrupted move had left it.
    EXPECT_EQ(m_Object->GetLocalPosition(), Vector3(5.0f, 0.0f, 0.0f));
    EXPECT_EQ(CountOf<foundation::MoveObjectComponent>(), 0u);
}

TEST_F(MyLibAnimationsTest, ChainedRelativeMovesAddUp)
{
    // No frame runs inside the loop, so the object stays at y = 0. Offsets taken from the current
    // position would all aim at 1; reaching 3 requires each move to count from the end of the one
    // before.
    for (int i = 0; i < 3; ++i)
        MyLib::MoveObjectFrom(*m_Object, {0.0f, 1.0f, 0.0f}, nullptr, 0.1f, 0.0f);
    RunFrames(100);
    EXPECT_EQ(m_Object->GetLocalPosition(), Vector3(0.0f, 3.0f, 0.0f));
}

TEST_F(MyLibAnimationsTest, MoveTargetIsConvertedFromTheReferenceSpaceToTheParentSpace)
{
    Transform& parent = GameObject::Create("Parent").GetTransform();
    parent.SetLocalPosition({10.0f, 0.0f, 0.0f});
    m_Object->SetParent(&parent, false);
    Transform& reference = GameObject::Create("Reference").GetTransform();
    reference.SetLocalPosition({0.0f, 4.0f, 0.0f});
    // The point (1, 0, 0) in the reference space is (1, 4, 0) in the world, which is (-9, 4, 0)
    // under the parent at x = 10. The world position is checked, so an error in either conversion
    // shows.
    MyLib::MoveObject(*m_Object, {1.0f, 0.0f, 0.0f}, &reference, 0.1f, 0.0f);
    RunFrames(100);
    EXPECT_EQ(m_Object->GetPosition(), Vector3(1.0f, 4.0f, 0.0f));
}

TEST_F(MyLibAnimationsTest, RotationTakesTheShorterWayRound)
{
    // From 350 to 10 degrees the short way is 20 degrees through 0, the long way 340 degrees
    // through 180.
    m_Object->SetLocalEulerAngles({0.0f, 350.0f, 0.0f});
    MyLib::RotateObjet(*m_Object, {0.0f, 10.0f, 0.0f}, nullptr, 0.2f, 0.0f);
    for (int frame = 0; frame < 100; ++frame)
    {
        RunFrames(1);
        const float y = m_Object->GetLocalEulerAngles().y;
        // Every frame is checked because both ways end at 10. An angle between 10.01 and 349.9 can
        // only lie on the long way; the small margins absorb rounding.
        ASSERT_TRUE(y >= 349.9f || y <= 10.01f) << "frame " << frame << ": " << y;
    }
    EXPECT_NEAR(m_Object->GetLocalEulerAngles().y, 10.0f, 1e-3f);
}

TEST_F(MyLibAnimationsTest, TransparencyOfAnImageEasesOnlyAlpha)
{
    GameObject& object = GameObject::Create("Image", nullptr, engine::RectTransform::StaticType());
    auto* image = object.AddComponent<engine::UiImage>();
    image->SetColor({0.2f, 0.4f, 0.6f, 1.0f});
    MyLib::ChangeTransparency(*image, 0.0f, 0.2f, 0.0f);
    RunFrames(3);
    // Red, green and blue are compared exactly during the fade, as they must be left alone and not
    // merely eased back.
    EXPECT_EQ(image->GetColor().r, 0.2f);
    EXPECT_EQ(image->GetColor().g, 0.4f);
    EXPECT_EQ(image->GetColor().b, 0.6f);
    EXPECT_LT(image->GetColor().a, 1.0f);
    RunFrames(100);
    EXPECT_EQ(image->GetColor(), Color(0.2f, 0.4f, 0.6f, 0.0f));
    EXPECT_TRUE(object.GetComponents<foundation::ChangeImageColorComponent>().empty());
}

TEST_F(MyLibAnimationsTest, FogFollowsTheMainCameraBackground)
{
    auto* camera = GameObject::Create("Camera").AddComponent<engine::Camera>();
    camera->SetBackgroundColor({0.0f, 0.0f, 0.0f, 1.0f});
    MyLib::ChangeColor(*camera, {1.0f, 0.5f, 0.0f, 1.0f}, 0.2f, 0.0f, true);
    RunFrames(3);
    // Compared after three frames as well as at the end, so a fog colour written only once at the
    // finish would fail.
    EXPECT_EQ(engine::RenderSettings::GetFogColor(), camera->GetBackgroundColor());
    EXPECT_GT(camera->GetBackgroundColor().r, 0.0f);
    RunFrames(100);
    EXPECT_EQ(camera->GetBackgroundColor(), Color(1.0f, 0.5f, 0.0f, 1.0f));
    EXPECT_EQ(engine::RenderSettings::GetFogColor(), Color(1.0f, 0.5f, 0.0f, 1.0f));
}

TEST_F(MyLibAnimationsTest, PulseStopsBackToTheInitialScale)
{
    struct Case
    {
        float frequence;
    };
    // With a frequence of 0 the scale must still leave its start value, and stopping must still
    // bring it back.
    for (const Case c : {Case{2.0f}, Case{0.0f}})
    {
        SCOPED_TRACE(c.frequence);
        // Each pass uses a fresh runtime and its own object; m_Object was made before the reset
        // and is not used here.
        engine::Runtime::ResetForTests();
        Transform& object = GameObject::Create("Pulse").GetTransform();
        // An initial scale of 2 shows that stopping returns to the stored scale and not simply to
        // one.
        object.SetLocalScale({2.0f, 2.0f, 2.0f});
        MyLib::StartSizeOscillations(object, c.frequence, 0.5f, 90.0f);
        RunFrames(7);
        EXPECT_NE(object.GetLocalScale(), Vector3(2.0f, 2.0f, 2.0f));
        MyLib::StopSizeOscillations(object);
        RunFrames(100);
        EXPECT_EQ(object.GetLocalScale(), Vector3(2.0f, 2.0f, 2.0f));
        EXPECT_EQ(object.GetGameObject().GetComponent<foundation::StartSizeOscillationsComponent>(), nullptr);
    }
}

TEST_F(MyLibAnimationsTest, ReusedPulseKeepsItsInitialScale)
{
    MyLib::StartSizeOscillations(*m_Object, 1.0f, 0.5f, 0.0f);
    RunFrames(10);
    // After 10 frames the pulse may have changed the scale. Taking that value as the new InitScale
    // would let the size drift with every restart.
    MyLib::StartSizeOscillations(*m_Object, 3.0f, 0.2f, 0.0f);
    EXPECT_EQ(CountOf<foundation::StartSizeOscillationsComponent>(), 1u);
    EXPECT_EQ(m_Object->GetGameObject().GetComponent<foundation::StartSizeOscillationsComponent>()->InitScale,
              Vector3::One());
}

TEST_F(MyLibAnimationsTest, StopWithoutPulseOrSpinDoesNothing)
{
    // Stopping must not add a component just to find that there is nothing to stop.
    const size_t before = m_Object->GetGameObject().Components().size();
    MyLib::StopSizeOscillations(*m_Object);
    MyLib::StopConstantRotation(*m_Object);
    RunFrames(1);
    EXPECT_EQ(m_Object->GetGameObject().Components().size(), before);
    EXPECT_EQ(m_Object->GetLocalScale(), Vector3::One());
}

TEST_F(MyLibAnimationsTest, ConstantRotationSpinsUntilStopped)
{
    MyLib::StartConstantRotation(*m_Object, {0.0f, 90.0f, 0.0f});
    RunFrames(10);
    // 90 degrees per second over 10 frames of 0.02 s is 18 degrees. There is no extra step in the
    // first frame, unlike the spring.
    EXPECT_NEAR(m_Object->GetEulerAngles().y, 18.0f, 1e-3f);
    MyLib::StopConstantRotation(*m_Object);
    RunFrames(10);
    EXPECT_NEAR(m_Object->GetEulerAngles().y, 18.0f, 1e-3f);
}

} // namespace foundation::testing

namespace foundation::testing
{

// Every material of the renderer (its own copies) takes the colour; the end writes "_TintColor" too.
TEST_F(MyLibAnimationsTest, MeshColourReachesEveryMaterialAndTheTintAtTheEnd)
{
    auto* renderer = m_Object->GetGameObject().AddComponent<engine::MeshRenderer>();
    // Two materials are needed, because colouring only the first would otherwise go unnoticed.
    renderer->SetSharedMaterials({engine::Material::Create("Lit"), engine::Material::Create("Particles")});
    const Color target{0.1f, 0.2f, 0.3f, 0.4f};
    MyLib::ChangeColor(*renderer, target, 0.1f, 0.0f);
    RunFrames(100);
    for (const auto& material : renderer->GetMaterials())
        EXPECT_EQ(material->GetColor(), target);
    EXPECT_EQ(renderer->GetMaterials()[1]->GetColor("_TintColor"), target);
}

TEST_F(MyLibAnimationsTest, ProbeSeesAPressAndAClickForOneFrame)
{
    // The first query has a side effect: it adds the probe component, which can receive pointer
    // events only from then on. Hence it comes before the lookup and answers false.
    EXPECT_FALSE(MyLib::IsPressed(*m_Object));
    auto* probe = m_Object->GetGameObject().GetComponent<foundation::PressedClickedComponent>();
    ASSERT_NE(probe, nullptr);
    probe->OnPointerDown({});
    EXPECT_TRUE(MyLib::IsPressed(*m_Object));
    probe->OnPointerUp({});
    EXPECT_FALSE(MyLib::IsPressed(*m_Object));
    // A press followed by a release counts as a click, and it stays readable until the next frame
    // has run.
    EXPECT_TRUE(MyLib::IsClicked(*m_Object));
    RunFrames(1);
    EXPECT_FALSE(MyLib::IsClicked(*m_Object));
    // The later queries have reused the probe instead of adding one each.
    EXPECT_EQ(m_Object->GetGameObject().GetComponents<foundation::PressedClickedComponent>().size(), 1u);
}

} // namespace foundation::testing
