/*
 * Checks how a RectTransform turns anchors, pivot, position and size into a rectangle, and that
 * this survives resizing, scaling, rotation, cloning and loading from templates. Most tests build
 * rectangles under a fixture canvas and compare their screen pixels, with y pointing up, against
 * values worked out by hand. The canvas scales with the screen, so the same rectangle is measured
 * again after only the screen size has changed. The last two tests cover how the transform class
 * itself is chosen, from template data and from code.
 */
#include "engine/ui/RectTransform.h"

#include "engine/core/AssetSource.h"
#include "engine/core/Log.h"
#include "engine/core/Templates.h"
#include "tests/engine/ui/UiFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace engine
{
namespace
{

using RectTransformTest = testing::UiFixture;

// The comparison allows a thousandth of a pixel because the values pass through float scaling. The
// label tells which case failed, as many cases share this function.
void ExpectRect(const Rect& actual, const Rect& expected, const std::string& label)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-3f) << label;
    EXPECT_NEAR(actual.y, expected.y, 1e-3f) << label;
    EXPECT_NEAR(actual.width, expected.width, 1e-3f) << label;
    EXPECT_NEAR(actual.height, expected.height, 1e-3f) << label;
}

struct LayoutCase
{
    const char* name;
    testing::Placement placement;
    Rect atReference; // pixels on a 1080 x 1920 screen
    Rect atWide;      // pixels on a 1440 x 1920 screen (matching height: the same scale, a wider canvas)
};

// The size is added to the span between the anchors. With margins, 1080 - 40 = 1040, and the
// central pivot splits the 40 into 20 on each side. On the right edge the pivot lies at 1080 - 10
// = 1070, so a box 100 wide starts at 970. The middle half spans 0.25 x 1080 = 270 to 810, and on
// the wide screen 360 to 1080. In the last case the box's upper left corner sits on the screen
// centre, so it reaches from y 860 to 960.
const std::vector<LayoutCase> kLayoutCases = {
    {"centred box", {.size = {200, 100}}, {440, 910, 200, 100}, {620, 910, 200, 100}},
    {"full stretch",
     {.anchorMin = {0, 0}, .anchorMax = {1, 1}, .size = {0, 0}},
     {0, 0, 1080, 1920},
     {0, 0, 1440, 1920}},
    {"stretch with 20 px margins",
     {.anchorMin = {0, 0}, .anchorMax = {1, 1}, .size = {-40, -40}},
     {20, 20, 1040, 1880},
     {20, 20, 1400, 1880}},
    {"top bar",
     {.anchorMin = {0, 1}, .anchorMax = {1, 1}, .pivot = {0.5f, 1}, .size = {0, 150}},
     {0, 1770, 1080, 150},
     {0, 1770, 1440, 150}},
    {"bottom-left corner",
     {.anchorMin = {0, 0}, .anchorMax = {0, 0}, .pivot = {0, 0}, .position = {20, 30}, .size = {100, 50}},
     {20, 30, 100, 50},
     {20, 30, 100, 50}},
    {"right edge, pivot on the right",
     {.anchorMin = {1, 0.5f}, .anchorMax = {1, 0.5f}, .pivot = {1, 0.5f}, .position = {-10, 0}},
     {970, 910, 100, 100},
     {1330, 910, 100, 100}},
    {"middle half of the width, raised",
     {.anchorMin = {0.25f, 0.5f}, .anchorMax = {0.75f, 0.5f}, .position = {0, 100}, .size = {0, 80}},
     {270, 1020, 540, 80},
     {360, 1020, 720, 80}},
    {"pivot off centre moves the box, not the anchor",
     {.pivot = {0, 1}, .size = {200, 100}},
     {540, 860, 200, 100},
     {720, 860, 200, 100}},
};

TEST_F(RectTransformTest, AnchorsAndSizeDeltaGiveThePixelRectangleOnReferenceAndWideScreens)
{
    Canvas& canvas = MakeCanvas();
    for (const LayoutCase& c : kLayoutCases)
    {
        RectTransform& rect = MakeRect(c.name, canvas.GetRectTransform(), c.placement);
        // The size has to be set again for each case, since the one before ended on the half-size
        // screen.
        Input::SetScreenSize(1080, 1920);
        ExpectRect(PixelRect(rect), c.atReference, std::string(c.name) + " at 1080 x 1920");
        Input::SetScreenSize(1440, 1920);
        ExpectRect(PixelRect(rect), c.atWide, std::string(c.name) + " at 1440 x 1920");
        // Half the reference pixels: everything scales by one half.
        Input::SetScreenSize(540, 960);
        const Rect& r = c.atReference;
        ExpectRect(PixelRect(rect), {r.x / 2, r.y / 2, r.width / 2, r.height / 2},
                   std::string(c.name) + " at 540 x 960");
    }
}

TEST_F(RectTransformTest, ChildrenFollowTheirParentsRectangle)
{
    Canvas& canvas = MakeCanvas();
    RectTransform& panel = MakeRect("Panel", canvas.GetRectTransform(), {.size = {400, 400}});
    // The anchors are fractions of the panel, not of the screen: half of 400 gives a width of 200
    // starting at the panel's left edge, 340.
    RectTransform& leftHalf =
        MakeRect("Left", panel, {.anchorMin = {0, 0}, .anchorMax = {0.5f, 1}, .size = {0, 0}});
    ExpectRect(PixelRect(leftHalf), {340, 760, 200, 400}, "inside a 400 px panel");
    // GetRect is in the transform's own space with the pivot at the origin, so a central pivot
    // puts the corner at minus half the size.
    EXPECT_EQ(leftHalf.GetRect(), (Rect{-100, -200, 200, 400}));

    panel.SetSizeDelta({600, 600}); // the child is not touched
    ExpectRect(PixelRect(leftHalf), {240, 660, 300, 600}, "after the panel grew");

    // Scaling works about the panel's pivot at (540, 960): the 600 pixel panel becomes 1200 wide
    // and starts at 540 - 600 = -60.
    panel.SetLocalScale({2, 2, 1});
    ExpectRect(PixelRect(leftHalf), {-60, 360, 600, 1200}, "under a scaled panel");
}

// offsetMin is the lower left corner measured from anchorMin, and offsetMax the upper right corner
// measured from anchorMax. Moving one edge changes both the size and the pivot's place, and the
// uneven pivot would expose a wrong share for either axis.
TEST_F(RectTransformTest, OffsetsMoveOneEdgeAndKeepTheOther)
{
    Canvas& canvas = MakeCanvas();
    RectTransform& rect =
        MakeRect("Inset", canvas.GetRectTransform(),
                 {.anchorMin = {0, 0}, .anchorMax = {1, 1}, .pivot = {0.3f, 0.8f}, .size = {0, 0}});
    rect.SetOffsetMin({10, 20});
    ExpectRect(PixelRect(rect), {10, 20, 1070, 1900}, "after offsetMin");
    rect.SetOffsetMax({-30, -40});
    ExpectRect(PixelRect(rect), {10, 20, 1040, 1860}, "after offsetMax");
    EXPECT_NEAR(rect.GetOffsetMin().x, 10, 1e-4f);
    EXPECT_NEAR(rect.GetOffsetMin().y, 20, 1e-4f);
    EXPECT_NEAR(rect.GetOffsetMax().x, -30, 1e-4f);
    EXPECT_NEAR(rect.GetOffsetMax().y, -40, 1e-4f);
    // The size delta is offsetMax minus offsetMin: -30 - 10 = -40 across and -40 - 20 = -60 up.
    EXPECT_NEAR(rect.GetSizeDelta().x, -40, 1e-4f);
    EXPECT_NEAR(rect.GetSizeDelta().y, -60, 1e-4f);

    // Axis 0 is the width. The anchors already span 1080, so the size delta has to become 500 -
    // 1080 = -580 to reach 500.
    rect.SetSizeWithCurrentAnchors(0, 500);
    EXPECT_NEAR(PixelRect(rect).width, 500, 1e-3f);
}

TEST_F(RectTransformTest, ContainsWorldPointIncludesEdgesAndFollowsRotation)
{
    Canvas& canvas = MakeCanvas();
    RectTransform& rect = MakeRect("Box", canvas.GetRectTransform(), {.size = {200, 100}});
    // The box covers x 440..640 and y 910..1010, so these two points are its exact corners, and
    // the two after them lie one pixel outside.
    EXPECT_TRUE(rect.ContainsWorldPoint({440, 910}));
    EXPECT_TRUE(rect.ContainsWorldPoint({640, 1010}));
    EXPECT_FALSE(rect.ContainsWorldPoint({439, 960}));
    EXPECT_FALSE(rect.ContainsWorldPoint({540, 1011}));

    rect.SetLocalEulerAngles({0, 0, 90}); // now 100 wide and 200 high about the screen centre
    EXPECT_TRUE(rect.ContainsWorldPoint({540, 1050}));
    // This point was inside before the turn, so an untransformed test would still accept it.
    EXPECT_FALSE(rect.ContainsWorldPoint({620, 960}));
}

TEST_F(RectTransformTest, ACloneKeepsTheRectangleAndItsValues)
{
    Canvas& canvas = MakeCanvas();
    // The values all differ from one another, so a field that is dropped or swapped in the copy
    // shows up.
    RectTransform& panel = MakeRect("Panel", canvas.GetRectTransform(),
                                    {.anchorMin = {0.1f, 0.2f},
                                     .anchorMax = {0.9f, 0.4f},
                                     .pivot = {0, 1},
                                     .position = {5, -6},
                                     .size = {-10, 20}});
    MakeRect("Child", panel, {.position = {7, 8}, .size = {30, 40}});

    // The copy goes under the same canvas, so equal values must also give equal pixels.
    GameObject& copy = Runtime::Instantiate(panel.GetGameObject(), &canvas.GetTransform(), false);
    auto* copied = GameObject::Cast<RectTransform>(&copy.GetTransform());
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->GetAnchorMin(), panel.GetAnchorMin());
    EXPECT_EQ(copied->GetAnchorMax(), panel.GetAnchorMax());
    EXPECT_EQ(copied->GetPivot(), panel.GetPivot());
    EXPECT_EQ(copied->GetAnchoredPosition(), panel.GetAnchoredPosition());
    EXPECT_EQ(copied->GetSizeDelta(), panel.GetSizeDelta());
    ExpectRect(PixelRect(*copied), PixelRect(panel), "the copy's pixels");

    ASSERT_EQ(copied->ChildCount(), 1);
    auto* child = GameObject::Cast<RectTransform>(copied->GetChild(0));
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->GetSizeDelta(), Vector2(30, 40));
    EXPECT_EQ(child->GetAnchoredPosition(), Vector2(7, 8));
}

TEST_F(RectTransformTest, TemplatesChooseTheTransformClassAndSetItsFields)
{
    // A transform can be given as a class name or as an object with a type and fields. The child
    // without either gets a plain Transform, even under a RectTransform parent.
    AssetSource::InstallMemory({{"templates/hud.json", R"({"kind": "template", "name": "Hud", "root": {
        "transform": "RectTransform", "components": [{"type": "Canvas"}, {"type": "CanvasScaler"}],
        "children": [{"name": "Bar", "transform": {"type": "RectTransform", "fields": {
            "anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1], "sizeDelta": [0, 150]}}},
                     {"name": "Plain"}]}})"}});
    GameObject* hud = Templates::Load("templates/hud.json");
    ASSERT_NE(hud, nullptr);
    GameObject& instance = Runtime::Instantiate(*hud);
    EXPECT_NE(GameObject::Cast<RectTransform>(&instance.GetTransform()), nullptr);
    auto* bar = GameObject::Cast<RectTransform>(instance.GetTransform().Find("Bar"));
    ASSERT_NE(bar, nullptr);
    // The same numbers as the top bar case in the table above, now read from data.
    ExpectRect(PixelRect(*bar), {0, 1770, 1080, 150}, "the bar from data");
    EXPECT_EQ(GameObject::Cast<RectTransform>(instance.GetTransform().Find("Plain")), nullptr);
}

// The two routes differ in what they return. A template that names a wrong class fails to load and
// gives null, while creating an object in code logs the error and still gives an object, with a
// plain Transform.
TEST_F(RectTransformTest, ABadTransformClassIsReportedAndAPlainTransformTaken)
{
    LogCapture capture;
    AssetSource::InstallMemory({{"templates/bad.json", R"({"kind": "template", "name": "Bad", "root": {
        "transform": "Canvas"}})"}});
    EXPECT_EQ(Templates::Load("templates/bad.json"), nullptr);
    EXPECT_EQ(capture.Count(LogLevel::Error, "not a concrete transform class"), 1);

    GameObject& object = GameObject::Create("Odd", nullptr, UiImage::StaticType());
    // The type addresses are compared, so a class derived from Transform would not pass.
    EXPECT_EQ(&object.GetTransform().GetType(), &Transform::StaticType());
    EXPECT_EQ(capture.Count(LogLevel::Error, "engine.Image is not a concrete transform class"), 1);
}

} // namespace
} // namespace engine
