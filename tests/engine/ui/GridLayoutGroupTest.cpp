/*
 * Checks where a grid layout group puts its cells, by running a table of option sets over one
 * panel with five children. For each case the options are set, a layout pass is run through the
 * canvas, and the children's screen pixels are compared with the table. The panel and the children
 * are shared between the cases, so each case has to set every option that the table varies.
 */
#include "engine/ui/GridLayoutGroup.h"

#include "tests/engine/ui/UiFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine
{
namespace
{

struct GridCase
{
    const char* name;
    GridCorner corner;
    GridAxis axis;
    GridConstraint constraint;
    // Zero goes with the flexible cases, whose line length comes from the panel: three cells and
    // two gaps take 320 of its 400 pixels, and a fourth cell would need 430.
    int constraintCount;
    TextAnchor alignment;
    std::vector<std::pair<int, Vector2>> expected; // child index -> lower-left pixel
};

class GridLayoutGroupTest : public testing::UiFixture
{
};

// Three to a row, the cells form a block of 320 x 210. The alignment places this block in the
// panel, and the start corner says which corner of the block cell 0 takes. Centred, the block
// starts at x 340 + (400 - 320) / 2 = 380. From the lower right, cell 0 lies at x 340 + 220 = 560
// and y 1160 - 210 = 950.
TEST_F(GridLayoutGroupTest, PlacesCellsFromTheStartCornerAlongTheStartAxis)
{
    // A 400 x 400 panel centred on the screen (x 340..740, y 760..1160), 100 x 100 cells 10 apart, five
    // children. Three cells fit on a line.
    const std::vector<GridCase> cases = {
        {"rows from the upper left",
         GridCorner::UpperLeft,
         GridAxis::Horizontal,
         GridConstraint::Flexible,
         0,
         TextAnchor::UpperLeft,
         {{0, {340, 1060}}, {2, {560, 1060}}, {3, {340, 950}}, {4, {450, 950}}}},
        {"two fixed columns",
         GridCorner::UpperLeft,
         GridAxis::Horizontal,
         GridConstraint::FixedColumnCount,
         2,
         TextAnchor::UpperLeft,
         {{1, {450, 1060}}, {2, {340, 950}}, {4, {340, 840}}}},
        {"from the lower right",
         GridCorner::LowerRight,
         GridAxis::Horizontal,
         GridConstraint::Flexible,
         0,
         TextAnchor::UpperLeft,
         {{0, {560, 950}}, {2, {340, 950}}, {3, {560, 1060}}}},
        {"columns first",
         GridCorner::UpperLeft,
         GridAxis::Vertical,
         GridConstraint::Flexible,
         0,
         TextAnchor::UpperLeft,
         {{0, {340, 1060}}, {1, {340, 950}}, {3, {450, 1060}}}},
        {"two fixed rows",
         GridCorner::UpperLeft,
         GridAxis::Horizontal,
         GridConstraint::FixedRowCount,
         2,
         TextAnchor::UpperLeft,
         {{0, {340, 1060}}, {2, {560, 1060}}, {3, {340, 950}}}},
        {"the block centred",
         GridCorner::UpperLeft,
         GridAxis::Horizontal,
         GridConstraint::Flexible,
         0,
         TextAnchor::MiddleCenter,
         {{0, {380, 965}}, {4, {490, 855}}}},
    };
    Canvas& canvas = MakeCanvas();
    RectTransform& panel = MakeRect("Panel", canvas.GetRectTransform(), {.size = {400, 400}});
    auto& grid = *panel.GetGameObject().AddComponent<GridLayoutGroup>();
    grid.SetCellSize({100, 100});
    grid.SetSpacing({10, 10});
    std::vector<RectTransform*> children;
    // The children's own 30 x 30 must not show in the result, as the group gives them the cell
    // size.
    for (int i = 0; i < 5; ++i)
        children.push_back(&MakeRect("Cell" + std::to_string(i), panel, {.size = {30, 30}}));

    for (const GridCase& c : cases)
    {
        grid.SetStartCorner(c.corner);
        grid.SetStartAxis(c.axis);
        // With two fixed rows the five cells need 5 / 2 rounded up, three columns, so cell 3 opens
        // the second row.
        grid.SetConstraint(c.constraint);
        grid.SetConstraintCount(c.constraintCount);
        grid.SetChildAlignment(c.alignment);
        canvas.UpdateLayout();
        for (const auto& [index, corner] : c.expected)
        {
            const Rect actual = PixelRect(*children[index]);
            EXPECT_NEAR(actual.x, corner.x, 1e-3f) << c.name << " cell " << index;
            EXPECT_NEAR(actual.y, corner.y, 1e-3f) << c.name << " cell " << index;
            EXPECT_NEAR(actual.width, 100, 1e-3f) << c.name << " cell " << index;
            EXPECT_NEAR(actual.height, 100, 1e-3f) << c.name << " cell " << index;
        }
    }
}

} // namespace
} // namespace engine
