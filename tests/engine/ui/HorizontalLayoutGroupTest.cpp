/*
 * Checks how a horizontal layout group sizes and places its children, and that pointer ray casts
 * see the finished layout. The first test runs a table of options over one row of three children,
 * with a layout pass between setting the options and reading the pixels. Since a pass can change
 * the children's sizes, they are put back before each case. The second test leaves the pass to the
 * ray cast.
 */
#include "engine/ui/HorizontalLayoutGroup.h"

#include "tests/engine/ui/UiFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine
{
namespace
{

class HorizontalLayoutGroupTest : public testing::UiFixture
{
};

struct RowCase
{
    const char* name;
    bool controlWidth;
    bool controlHeight;
    // Expanding widens the slots, not the children: a child fills its slot only when its size is
    // controlled as well.
    bool expandWidth;
    bool expandHeight;
    TextAnchor alignment;
    std::vector<Rect> expected; // the three children's pixels
};

// Padding leaves x 250..830 and y 920..1000. Packed children take 3 x 100 + 2 x 20 = 340 pixels,
// so centring starts them at 250 + (580 - 340) / 2 = 370. Expanded slots are (580 - 40) / 3 = 180
// wide, and a 100 pixel child centred in the first one starts at 250 + 40 = 290.
TEST_F(HorizontalLayoutGroupTest, PlacesTheChildrenInARowByItsOptions)
{
    // A 600 x 100 row centred on the screen (x 240..840, y 910..1010), 10 px padding, 20 px spacing, three
    // 100 x 50 children.
    const std::vector<RowCase> cases = {
        {"packed to the upper left",
         false,
         false,
         false,
         false,
         TextAnchor::UpperLeft,
         {{250, 950, 100, 50}, {370, 950, 100, 50}, {490, 950, 100, 50}}},
        {"packed in the middle",
         false,
         false,
         false,
         false,
         TextAnchor::MiddleCenter,
         {{370, 935, 100, 50}, {490, 935, 100, 50}, {610, 935, 100, 50}}},
        {"controlled and expanded: equal shares",
         true,
         true,
         true,
         true,
         TextAnchor::UpperLeft,
         {{250, 920, 180, 80}, {450, 920, 180, 80}, {650, 920, 180, 80}}},
        {"expanded slots, children keep their size",
         false,
         false,
         true,
         true,
         TextAnchor::UpperLeft,
         {{250, 950, 100, 50}, {450, 950, 100, 50}, {650, 950, 100, 50}}},
        {"expanded slots, centred in them",
         false,
         false,
         true,
         false,
         TextAnchor::LowerCenter,
         {{290, 920, 100, 50}, {490, 920, 100, 50}, {690, 920, 100, 50}}},
    };
    Canvas& canvas = MakeCanvas();
    RectTransform& row = MakeRect("Row", canvas.GetRectTransform(), {.size = {600, 100}});
    auto& group = *row.GetGameObject().AddComponent<HorizontalLayoutGroup>();
    group.SetPadding({10, 10, 10, 10});
    group.SetSpacing(20);
    std::vector<RectTransform*> children;
    for (int i = 0; i < 3; ++i)
        children.push_back(&MakeRect("Child" + std::to_string(i), row, {.size = {100, 50}}));
    // If it counted, the equal shares would be (580 - 60) / 4 = 130 wide and not 180.
    MakeRect("Hidden", row).GetGameObject().SetActive(false); // takes no place

    for (const RowCase& c : cases)
    {
        // The controlled case leaves the children at 180 x 80, while the cases after it expect 100
        // x 50.
        for (RectTransform* child : children)
            child->SetSizeDelta({100, 50}); // back to the wanted size
        group.SetChildControlWidth(c.controlWidth);
        group.SetChildControlHeight(c.controlHeight);
        group.SetChildForceExpandWidth(c.expandWidth);
        group.SetChildForceExpandHeight(c.expandHeight);
        group.SetChildAlignment(c.alignment);
        canvas.UpdateLayout();
        for (size_t i = 0; i < children.size(); ++i)
        {
            const Rect actual = PixelRect(*children[i]);
            EXPECT_NEAR(actual.x, c.expected[i].x, 1e-3f) << c.name << " child " << i;
            EXPECT_NEAR(actual.y, c.expected[i].y, 1e-3f) << c.name << " child " << i;
            EXPECT_NEAR(actual.width, c.expected[i].width, 1e-3f) << c.name << " child " << i;
            EXPECT_NEAR(actual.height, c.expected[i].height, 1e-3f) << c.name << " child " << i;
        }
    }
}

// UpdateLayout is not called here, so the ray cast itself has to bring the row up to date.
TEST_F(HorizontalLayoutGroupTest, TheLayoutPassRunsBeforeAPointerRayCast)
{
    Canvas& canvas = MakeCanvas();
    RectTransform& row = MakeRect("Row", canvas.GetRectTransform(), {.size = {600, 100}});
    // With expansion the two slots would be 300 wide and the second image would start at x 540, on
    // the very point that has to miss.
    row.GetGameObject().AddComponent<HorizontalLayoutGroup>()->SetChildForceExpandWidth(false);
    MakeImage("First", row);
    UiImage& second = MakeImage("Second", row);
    // Before any layout both sit in the middle; laid out, the second is at x 340..440.
    EXPECT_EQ(EventSystem::Raycast({390, 960}), &second);
    EXPECT_EQ(EventSystem::Raycast({540, 960}), nullptr);
}

} // namespace
} // namespace engine
