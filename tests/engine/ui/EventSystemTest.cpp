/*
 * Checks which object receives a pointer's down, up and click, and in what order. Recorder
 * components write the events they get to a shared trace. Press, Move and Release set up the
 * input, and the events go out when frames run, so the tests step frames between inputs and then
 * compare the trace. The cases cover where the pointer is released, what lies on top, what lets it
 * through and how an event finds a receiver further up the tree.
 */
#include "engine/ui/EventSystem.h"

#include "engine/core/FieldCodecs.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/PointerEvents.h"
#include "tests/engine/ui/UiFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine
{
namespace
{

// Shared by the tests, so SetUp empties it; the order of its entries is the order of delivery.
std::vector<std::string> g_Events;

// Writes "<object>.down", ".up" and ".click" to the trace.
class PointerRecorder : public Component,
                        public PointerDownReceiver,
                        public PointerUpReceiver,
                        public PointerClickReceiver
{
    ENGINE_TYPE(PointerRecorder, Component)
public:
    void OnPointerDown(const PointerEventData&) override { g_Events.push_back(GetName() + ".down"); }
    void OnPointerUp(const PointerEventData&) override { g_Events.push_back(GetName() + ".up"); }
    void OnPointerClick(const PointerEventData&) override { g_Events.push_back(GetName() + ".click"); }
};
ENGINE_REGISTER_TYPE(PointerRecorder, "tests.ui.PointerRecorder")
{
    // The registration names the same three interfaces as the base class list; keep the two in
    // step.
    type.Implements<PointerDownReceiver>().Implements<PointerUpReceiver>().Implements<PointerClickReceiver>();
}

// Only takes clicks.
class ClickRecorder : public Component, public PointerClickReceiver
{
    ENGINE_TYPE(ClickRecorder, Component)
public:
    void OnPointerClick(const PointerEventData& data) override
    {
        // The position is added so that a test can see that the event data arrives too; the cast
        // drops the decimals, giving "Row.click@540".
        g_Events.push_back(GetName() + ".click@" + std::to_string(static_cast<int>(data.position.x)));
    }
};
ENGINE_REGISTER_TYPE(ClickRecorder, "tests.ui.ClickRecorder")
{
    type.Implements<PointerClickReceiver>();
}

class EventSystemTest : public testing::UiFixture
{
protected:
    void SetUp() override
    {
        UiFixture::SetUp();
        g_Events.clear();
        // The base SetUp must have run before a canvas is made. Target uses this canvas when it is
        // given no parent.
        m_Canvas = &MakeCanvas();
    }

    // A 200 x 200 image centred at (x, y) in screen pixels, recording its pointer events.
    UiImage& Target(std::string name, float x, float y, Transform* parent = nullptr)
    {
        // Both anchors sit in the lower-left corner, so position counts from there. A target at
        // (300, 960) covers x 200..400 and y 860..1060.
        UiImage& image =
            MakeImage(std::move(name), parent ? *parent : m_Canvas->GetRectTransform(),
                      {.anchorMin = {0, 0}, .anchorMax = {0, 0}, .position = {x, y}, .size = {200, 200}});
        image.GetGameObject().AddComponent<PointerRecorder>();
        return image;
    }

    Canvas* m_Canvas = nullptr;
};

using Events = std::vector<std::string>;

TEST_F(EventSystemTest, ATapGivesDownUpAndOneClick)
{
    Target("Play", 540, 960);
    Press(540, 960);
    RunFrames(1);
    EXPECT_EQ(g_Events, Events{"Play.down"});
    RunFrames(3); // held
    // Holding the pointer does not repeat the down event.
    EXPECT_EQ(g_Events, Events{"Play.down"});
    Release(540, 960);
    RunFrames(1);
    EXPECT_EQ(g_Events, (Events{"Play.down", "Play.up", "Play.click"}));
    RunFrames(3);
    EXPECT_EQ(g_Events.size(), 3u); // one click per press
}

TEST_F(EventSystemTest, TheUpGoesToThePressedObjectAndNoClickWhenReleasedElsewhere)
{
    Target("A", 300, 960);
    Target("B", 800, 960);
    Press(300, 960);
    RunFrames(1);
    Move(800, 960);
    RunFrames(1);
    Release(800, 960);
    RunFrames(1);
    // A covers x 200..400 and B x 700..900. B gets neither an up nor a click, although the pointer
    // is released over it.
    EXPECT_EQ(g_Events, (Events{"A.down", "A.up"}));

    g_Events.clear();
    Press(800, 960);
    RunFrames(1);
    Release(10, 10); // over nothing
    RunFrames(1);
    EXPECT_EQ(g_Events, (Events{"B.down", "B.up"}));
}

TEST_F(EventSystemTest, AReleaseBackOverThePressedObjectStillClicks)
{
    Target("A", 300, 960);
    Press(300, 960);
    RunFrames(1);
    Move(900, 100);
    RunFrames(1);
    // The release point differs from the press point but is still within A. What counts is the
    // object under the pointer at release, not the path taken in between.
    Release(310, 950);
    RunFrames(1);
    EXPECT_EQ(g_Events, (Events{"A.down", "A.up", "A.click"}));
}

TEST_F(EventSystemTest, AFastTapWithinOneFrameStillClicksOnce)
{
    Target("A", 540, 960);
    Press(540, 960);
    // No frame runs between the press and the release, so both reach the event system in the same
    // frame and neither may be lost. The extra frames show that nothing is sent twice.
    Release(540, 960);
    RunFrames(3);
    EXPECT_EQ(g_Events, (Events{"A.down", "A.up", "A.click"}));
}

TEST_F(EventSystemTest, TheLastSiblingIsOnTopAndTakesThePointer)
{
    UiImage& under = Target("Under", 540, 960);
    Target("Over", 600, 960);
    // Under covers x 440..640 and Over x 500..700, so 560 lies in both.
    Tap(560, 960); // both cover it
    EXPECT_EQ(g_Events, (Events{"Over.down", "Over.up", "Over.click"}));

    g_Events.clear();
    under.GetTransform().SetAsLastSibling();
    Tap(560, 960);
    EXPECT_EQ(g_Events, (Events{"Under.down", "Under.up", "Under.click"}));
}

TEST_F(EventSystemTest, TheHighestSortingOrderIsSearchedFirst)
{
    Target("Low", 540, 960);
    Canvas& high = MakeCanvas(5, "High");
    Target("High", 540, 960, &high.GetTransform());
    // The canvas created last has the lowest order and the one with the highest order is neither
    // first nor last, so creation order cannot produce the expected result.
    Canvas& below = MakeCanvas(-5, "Below");
    Target("Below", 540, 960, &below.GetTransform());
    Tap(540, 960);
    EXPECT_EQ(g_Events, (Events{"High.down", "High.up", "High.click"}));
}

TEST_F(EventSystemTest, ABlockingCanvasGroupStopsAClickBelowIt)
{
    Target("Button", 540, 960);
    RectTransform& overlay = MakeRect("Overlay", m_Canvas->GetRectTransform(),
                                      {.anchorMin = {0, 0}, .anchorMax = {1, 1}, .size = {0, 0}});
    CanvasGroup& group = *overlay.GetGameObject().AddComponent<CanvasGroup>();
    // Anchors at opposite corners with a size of 0 stretch the image over its whole parent, so it
    // lies above the button everywhere.
    MakeImage("Shade", overlay, {.anchorMin = {0, 0}, .anchorMax = {1, 1}, .size = {0, 0}});

    Tap(540, 960);
    EXPECT_TRUE(g_Events.empty()); // the shade takes it and has no receiver

    // The flag sits on the parent's group, yet it lets the pointer through the image below it.
    group.SetBlocksRaycasts(false);
    Tap(540, 960);
    EXPECT_EQ(g_Events, (Events{"Button.down", "Button.up", "Button.click"}));
}

TEST_F(EventSystemTest, GraphicsThatAreNoRaycastTargetLetThePointerThrough)
{
    Target("Button", 540, 960);
    // Both images are later siblings of the button and cover it. One gives way through its flag,
    // the other because its object is inactive.
    UiImage& label = MakeImage("Label", m_Canvas->GetRectTransform(), {.size = {500, 500}});
    label.SetRaycastTarget(false);
    UiImage& hidden = MakeImage("Hidden", m_Canvas->GetRectTransform(), {.size = {500, 500}});
    hidden.GetGameObject().SetActive(false);
    Tap(540, 960);
    EXPECT_EQ(g_Events, (Events{"Button.down", "Button.up", "Button.click"}));
}

TEST_F(EventSystemTest, EventsGoUpToTheNearestAncestorWithAReceiver)
{
    RectTransform& row = MakeRect("Row", m_Canvas->GetRectTransform(), {.size = {1000, 300}});
    row.GetGameObject().AddComponent<ClickRecorder>();
    // The icon is the graphic that is hit, but it has no receiver; the row has one but no graphic
    // of its own.
    MakeImage("Icon", row, {.size = {100, 100}});
    Tap(540, 960);
    EXPECT_EQ(g_Events, Events{"Row.click@540"});
    // Nothing may stay recorded as pressed once the tap is over.
    EXPECT_EQ(EventSystem::PressedObject(), nullptr);
}

TEST_F(EventSystemTest, AnObjectDestroyedDuringThePressGetsNothingMore)
{
    UiImage& target = Target("Gone", 540, 960);
    Press(540, 960);
    RunFrames(1);
    Runtime::Destroy(&target.GetGameObject());
    // A frame passes before the release, so the pressed object is gone by the time the up and the
    // click would be sent.
    RunFrames(1);
    Release(540, 960);
    RunFrames(1);
    EXPECT_EQ(g_Events, Events{"Gone.down"});
}

} // namespace
} // namespace engine
