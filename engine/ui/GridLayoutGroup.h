#pragma once

#include "engine/ui/LayoutGroup.h"

namespace engine
{

enum class GridCorner
{
    UpperLeft,
    UpperRight,
    LowerLeft,
    LowerRight,
};
ENGINE_REGISTER_ENUM(GridCorner, {{"UpperLeft", GridCorner::UpperLeft},
                                  {"UpperRight", GridCorner::UpperRight},
                                  {"LowerLeft", GridCorner::LowerLeft},
                                  {"LowerRight", GridCorner::LowerRight}})

enum class GridAxis
{
    Horizontal, // fill a row, then the next
    Vertical,   // fill a column, then the next
};
ENGINE_REGISTER_ENUM(GridAxis, {{"Horizontal", GridAxis::Horizontal}, {"Vertical", GridAxis::Vertical}})

enum class GridConstraint
{
    Flexible,         // as many cells along the start axis as fit inside the padding (at least one)
    FixedColumnCount, // constraintCount columns
    FixedRowCount,    // constraintCount rows
};
ENGINE_REGISTER_ENUM(GridConstraint, {{"Flexible", GridConstraint::Flexible},
                                      {"FixedColumnCount", GridConstraint::FixedColumnCount},
                                      {"FixedRowCount", GridConstraint::FixedRowCount}})

// Places the children in cells of cellSize, `spacing` apart, from the start corner along the start axis. The
// block of used cells sits inside the padding by the child alignment. Every child is resized to the cell.
class GridLayoutGroup : public LayoutGroup
{
    ENGINE_TYPE(GridLayoutGroup, LayoutGroup)
public:
    Vector2 GetCellSize() const { return m_CellSize; }
    void SetCellSize(const Vector2& size) { m_CellSize = size; }
    Vector2 GetSpacing() const { return m_Spacing; }
    void SetSpacing(const Vector2& spacing) { m_Spacing = spacing; }
    GridCorner GetStartCorner() const { return m_StartCorner; }
    void SetStartCorner(GridCorner corner) { m_StartCorner = corner; }
    GridAxis GetStartAxis() const { return m_StartAxis; }
    void SetStartAxis(GridAxis axis) { m_StartAxis = axis; }
    GridConstraint GetConstraint() const { return m_Constraint; }
    void SetConstraint(GridConstraint constraint) { m_Constraint = constraint; }
    // Used by the fixed constraints; values below 1 count as 1.
    int GetConstraintCount() const { return m_ConstraintCount; }
    void SetConstraintCount(int count) { m_ConstraintCount = count; }

    void ArrangeChildren() override;

    // Registers the data fields (they are private members); for the type registration only.
    static void DescribeFields(TypeBuilder<GridLayoutGroup>& type);

private:
    // Cells along the start axis before the next row (or column) begins.
    int CellsPerLine(int childCount) const;

    Vector2 m_CellSize = {100.0f, 100.0f};
    Vector2 m_Spacing = Vector2::Zero();
    GridCorner m_StartCorner = GridCorner::UpperLeft;
    GridAxis m_StartAxis = GridAxis::Horizontal;
    GridConstraint m_Constraint = GridConstraint::Flexible;
    int m_ConstraintCount = 2;
};

} // namespace engine
