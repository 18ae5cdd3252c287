/*
 * Exercises toast pop-ups from request to disappearance: NewToast is called, frames are run, and
 * the canvas, box and alpha it produced are inspected. The style record comes from an in-memory
 * asset source, which decides whether a toast can be shown at all. The tests hold no manager
 * instance; the canvas and the list of live toasts are read back through static calls on
 * ToastManager. Time advances in steps of kFrame, and the frame counts in the fade test hold for
 * that step alone.
 */
#include "foundation/tech/ToastManager.h"

#include "engine/core/AssetSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "foundation/tech/Toast.h"
#include "tests/support/RuntimeFixture.h"

#include <gtest/gtest.h>

namespace foundation::testing
{
namespace
{

using TavrinPackages::Tech::Toast;
using TavrinPackages::Tech::ToastManager;

constexpr double kFrame = 1.0 / 60.0;

class ToastManagerTest : public engine::testing::RuntimeFixture
{
protected:
    void SetUp() override
    {
        // The base fixture is set up first and torn down last, so the screen size and assets are
        // set and cleared within its lifetime.
        RuntimeFixture::SetUp();
        engine::Input::SetScreenSize(1080, 1920);
        // Both values are relied on below: sorting order 7 is read back from the canvas, and the
        // 0.5 s duration fixes how long a toast stays opaque.
        engine::AssetSource::InstallMemory({{"data/ToastData.json", R"({"kind": "record",
            "type": "TavrinPackages.Tech.ToastData", "fields": {"m_Duration": 0.5, "m_OrderInLayer": 7}})"}});
    }
    void TearDown() override
    {
        engine::AssetSource::InstallMemory({});
        RuntimeFixture::TearDown();
    }
    // There is no null check, so the toast must still exist and carry a CanvasGroup.
    static float Alpha(Toast& toast) { return toast.GetComponent<engine::CanvasGroup>()->GetAlpha(); }
};

TEST_F(ToastManagerTest, MissingStyleLogsBothMessagesAndShowsNothing)
{
    // Replaces the record installed by SetUp, so the style lookup finds nothing.
    engine::AssetSource::InstallMemory({});
    engine::LogCapture capture;
    ToastManager::NewToast("Video not ready yet");
    EXPECT_EQ(
        capture.Texts(engine::LogLevel::Error),
        (std::vector<std::string>{
            "ToastData is missing, generate a new one here : TavrinPackages/Toast/Create Toast Data",
            "ToastData is missing, generate a new one here : TavrinPackages/ToastManager/CreateToastData"}));
    // The refused toast must not leave an empty canvas behind.
    EXPECT_EQ(engine::Runtime::ObjectCount(), 0u);
}

TEST_F(ToastManagerTest, BoxSpansItsShareOfTheScreenNearTheTop)
{
    ToastManager::NewToast("Video not ready yet");
    engine::Canvas* canvas = ToastManager::CurrentCanvas();
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(canvas->GetSortingOrder(), 7);
    RunFrames(1, kFrame);
    ASSERT_EQ(ToastManager::Toasts().size(), 1u);
    Toast& toast = *ToastManager::Toasts()[0];
    EXPECT_EQ(toast.GetName(), "Toast | Video not ready yet");
    EXPECT_EQ(toast.Message(), "Video not ready yet");
    auto& box = static_cast<engine::RectTransform&>(toast.GetTransform());
    const engine::Rect rect = box.GetRect();
    // On the 1080 × 1920 screen this is a box of 648 by 192.
    EXPECT_NEAR(rect.width, 0.6f * 1080.0f, 0.5f);
    EXPECT_NEAR(rect.height, 0.1f * 1920.0f, 0.5f);
    std::array<engine::Vector3, 4> corners = box.GetWorldCorners();
    // Corner 0 is the lower left one, at (216, 1440). With a width of 648 that leaves 216 on the
    // right too, so the box is centred.
    EXPECT_NEAR(corners[0].y, 0.75f * 1920.0f, 0.5f);
    EXPECT_NEAR(corners[0].x, 0.2f * 1080.0f, 0.5f);
}

TEST_F(ToastManagerTest, TwoToastsInOneFrameOverlapFadeAndLeaveEvenWhenGameTimeStands)
{
    // With game time stopped, the fade can progress on unscaled time alone.
    engine::Time::SetTimeScale(0);
    ToastManager::NewToast("first");
    ToastManager::NewToast("second");
    ASSERT_EQ(ToastManager::Toasts().size(), 2u);
    Toast& first = *ToastManager::Toasts()[0];
    Toast& second = *ToastManager::Toasts()[1];
    // The references above dangle once the toasts are destroyed; the handles can still be asked
    // and then test false.
    const engine::Handle<engine::GameObject> firstBox(&first.GetGameObject());
    const engine::Handle<engine::GameObject> secondBox(&second.GetGameObject());
    engine::Transform& canvas = ToastManager::CurrentCanvas()->GetTransform();
    EXPECT_EQ(canvas.ChildCount(), 2);
    EXPECT_EQ(first.GetTransform().GetPosition(), second.GetTransform().GetPosition());
    EXPECT_EQ(Alpha(first), 0.0f);

    RunFrames(10, kFrame); // a fade in takes about 6 frames
    EXPECT_EQ(Alpha(first), 1.0f);
    // 34 frames so far are about 0.57 s, short of the 0.6 s that the fade in and the 0.5 s
    // duration take together.
    RunFrames(24, kFrame); // still shown during its 0.5 s
    EXPECT_EQ(Alpha(first), 1.0f);
    RunFrames(30, kFrame); // faded out and gone
    EXPECT_FALSE(firstBox) << "the first toast's object is destroyed";
    EXPECT_FALSE(secondBox) << "the second toast's object is destroyed";
    EXPECT_EQ(canvas.ChildCount(), 0);
    EXPECT_TRUE(ToastManager::Toasts().empty());
    EXPECT_NE(ToastManager::CurrentCanvas(), nullptr);
    EXPECT_EQ(engine::Runtime::ObjectCount(), 1u); // the canvas stays
}

TEST_F(ToastManagerTest, CanvasOfAnUnloadedSceneIsMadeAnew)
{
    ToastManager::NewToast("one");
    engine::Handle<engine::Canvas> first(ToastManager::CurrentCanvas());
    // Destroying the canvas object stands in for a scene unload. The frame that follows lets the
    // destroy take effect before the next toast is requested.
    engine::Runtime::Destroy(&first->GetGameObject());
    RunFrames(1, kFrame);
    ToastManager::NewToast("two");
    ASSERT_NE(ToastManager::CurrentCanvas(), nullptr);
    EXPECT_FALSE(first);
}

} // namespace
} // namespace foundation::testing
