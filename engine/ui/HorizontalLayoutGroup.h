#pragma once

#include "engine/ui/LayoutGroup.h"

namespace engine
{

// Places the children in a row, left to right, `spacing` apart inside the padding.
//
// A child's wanted size is its current size. childControlWidth with childForceExpandWidth gives every child
// an equal share of the row; childForceExpandWidth alone widens the slots instead and the child sits in its
// slot by the alignment. Without expansion the row as a whole sits by the alignment. The same holds for the
// height with the inner height as the one slot.
class HorizontalLayoutGroup : public LayoutGroup
{
    ENGINE_TYPE(HorizontalLayoutGroup, LayoutGroup)
public:
    float GetSpacing() const { return m_Spacing; }
    void SetSpacing(float spacing) { m_Spacing = spacing; }
    bool GetChildControlWidth() const { return m_ChildControlWidth; }
    void SetChildControlWidth(bool control) { m_ChildControlWidth = control; }
    bool GetChildControlHeight() const { return m_ChildControlHeight; }
    void SetChildControlHeight(bool control) { m_ChildControlHeight = control; }
    bool GetChildForceExpandWidth() const { return m_ChildForceExpandWidth; }
    void SetChildForceExpandWidth(bool expand) { m_ChildForceExpandWidth = expand; }
    bool GetChildForceExpandHeight() const { return m_ChildForceExpandHeight; }
    void SetChildForceExpandHeight(bool expand) { m_ChildForceExpandHeight = expand; }

    void ArrangeChildren() override;

    // Registers the data fields (they are private members); for the type registration only.
    static void DescribeFields(TypeBuilder<HorizontalLayoutGroup>& type);

private:
    float m_Spacing = 0;
    bool m_ChildControlWidth = false;
    bool m_ChildControlHeight = false;
    bool m_ChildForceExpandWidth = true;
    bool m_ChildForceExpandHeight = true;
};

} // namespace engine
