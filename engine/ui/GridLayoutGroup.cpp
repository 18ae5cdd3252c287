/*
 * Places children in equal cells, filling one line after another along the start axis.
 * ArrangeChildren gets the line length from CellsPerLine, aligns the whole block in the inner
 * area, then turns each child's index into a column and row.
 */
#include "engine/ui/GridLayoutGroup.h"

#include "engine/core/FieldCodecs.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

namespace engine
{

ENGINE_REGISTER_TYPE(GridLayoutGroup, "engine.GridLayoutGroup")
{
    GridLayoutGroup::DescribeFields(type);
}

void GridLayoutGroup::DescribeFields(TypeBuilder<GridLayoutGroup>& type)
{
    type.Field("cellSize", &GridLayoutGroup::m_CellSize)
        .Field("spacing", &GridLayoutGroup::m_Spacing)
        .Field("startCorner", &GridLayoutGroup::m_StartCorner)
        .Field("startAxis", &GridLayoutGroup::m_StartAxis)
        .Field("constraint", &GridLayoutGroup::m_Constraint)
        .Field("constraintCount", &GridLayoutGroup::m_ConstraintCount);
}

namespace
{
int CeilDivide(int a, int b)
{
    // Rounds up for positive values: 7 over 3 is (7 + 2) / 3 = 3. The divisor must not be zero;
    // callers pass at least 1.
    return (a + b - 1) / b;
}
} // namespace

int GridLayoutGroup::CellsPerLine(int childCount) const
{
    const int fixed = std::max(1, m_ConstraintCount);
    const bool horizontal = m_StartAxis == GridAxis::Horizontal;
    // The result counts cells along the start axis. When the constraint fixes the other axis, the
    // children are divided over it: 7 children in 3 columns filled vertically give 3 cells per
    // column.
    switch (m_Constraint)
    {
    case GridConstraint::FixedColumnCount:
        return horizontal ? fixed : CeilDivide(childCount, fixed);
    case GridConstraint::FixedRowCount:
        return horizontal ? CeilDivide(childCount, fixed) : fixed;
    case GridConstraint::Flexible:
        break;
    }
    const Vector2 inner = InnerSize();
    // n cells have n - 1 gaps, so one extra spacing makes the division exact: room 320 + 10 over
    // step 100 + 10 gives 3.
    const float room = horizontal ? inner.x + m_Spacing.x : inner.y + m_Spacing.y;
    const float step = horizontal ? m_CellSize.x + m_Spacing.x : m_CellSize.y + m_Spacing.y;
    // The small addend keeps a quotient such as 2.99999 from losing a cell to rounding. At least
    // one cell is placed even when none fits.
    return step > 0 ? std::max(1, static_cast<int>(std::floor(room / step + 1e-4f))) : 1;
}

void GridLayoutGroup::ArrangeChildren()
{
    const std::vector<RectTransform*> children = LayoutChildren();
    if (children.empty())
        return;
    const int count = static_cast<int>(children.size());
    const int perLine = std::max(1, CellsPerLine(count));
    const int lines = CeilDivide(count, perLine);
    const bool horizontal = m_StartAxis == GridAxis::Horizontal;
    // A single line shorter than perLine counts only its children, so alignment works on the space
    // really used.
    const int columns = horizontal ? std::min(perLine, count) : lines;
    const int rows = horizontal ? lines : std::min(perLine, count);

    const Vector2 block = {columns * m_CellSize.x + (columns - 1) * m_Spacing.x,
                           rows * m_CellSize.y + (rows - 1) * m_Spacing.y};
    const Vector2 inner = InnerSize();
    const Vector2 align = AlignmentFraction();
    const RectOffset padding = GetPadding();
    // The leftover space is shared by the alignment fraction: inner width 500, block 320, fraction
    // 0.5 and padding 10 give 100. A block larger than the area makes it negative and spills over
    // the edges.
    const float left = padding.left + (inner.x - block.x) * align.x;
    const float top = padding.top + (inner.y - block.y) * align.y;
    const bool fromRight = m_StartCorner == GridCorner::UpperRight || m_StartCorner == GridCorner::LowerRight;
    const bool fromBottom = m_StartCorner == GridCorner::LowerLeft || m_StartCorner == GridCorner::LowerRight;

    for (int i = 0; i < count; ++i)
    {
        int column = horizontal ? i % perLine : i / perLine;
        int row = horizontal ? i / perLine : i % perLine;
        // Mirroring moves a partly filled last line to the start corner's side too: of 7 children
        // in 3 columns from the upper right, the seventh goes from column 0 to column 2.
        if (fromRight)
            column = columns - 1 - column;
        if (fromBottom)
            row = rows - 1 - row;
        PlaceChild(*children[i], left + column * (m_CellSize.x + m_Spacing.x),
                   top + row * (m_CellSize.y + m_Spacing.y), m_CellSize);
    }
}

} // namespace engine
