/*
 * Checks that a section reports its digging height relative to its path element, and in world
 * space when it has none.
 */
#include "course/path/Section.h"

#include "course/path/PathElementScript.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "tests/support/RuntimeFixture.h"

#include <gtest/gtest.h>

namespace course
{
namespace
{

class SectionTest : public engine::testing::RuntimeFixture
{
};

TEST_F(SectionTest, TheDiggingHeightIsTheSectionsHeightAboveItsElement)
{
    engine::GameObject& elementObject = engine::GameObject::Create("Element");
    elementObject.GetTransform().SetPosition({0, 5, 40});
    auto* element = elementObject.AddComponent<PathElementScript>();
    engine::GameObject& sectionObject = engine::GameObject::Create("Section", &elementObject.GetTransform());
    sectionObject.GetTransform().SetLocalPosition({0, 1.5f, 3});
    auto* section = sectionObject.AddComponent<Section>();

    // The section is already a child of the element here, so being parented is not enough: 5 + 1.5
    // = 6.5 until PathElementParent is set.
    EXPECT_FLOAT_EQ(section->GetDiggingHeight(), 6.5f) << "no owning element: its own world height";
    section->PathElementParent = element;
    // The element's own height is taken off: 6.5 - 5 = 1.5.
    EXPECT_FLOAT_EQ(section->GetDiggingHeight(), 1.5f);
}

} // namespace
} // namespace course
