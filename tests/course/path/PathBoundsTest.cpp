/*
 * Checks how a path element and a path work out the range of x that their sections cover. The
 * fixture makes an empty path, and its helpers hang elements and sections under it and register
 * them by hand in `PathElements` and `Sections`. Both kinds of bounds remember earlier answers, so
 * the tests turn on whether a getter is called before or after sections are added or destroyed.
 */
#include "course/path/PathElementScript.h"
#include "course/path/PathScript.h"
#include "course/path/Section.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "tests/support/RuntimeFixture.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <ostream>
#include <string>
#include <vector>

namespace course
{
namespace
{

class PathBoundsTest : public engine::testing::RuntimeFixture
{
protected:
    void SetUp() override
    {
        RuntimeFixture::SetUp();
        path = engine::GameObject::Create("Path").AddComponent<PathScript>();
    }

    // An element of the path with sections at these local x.
    PathElementScript& AddElement(std::initializer_list<float> sectionXs)
    {
        engine::GameObject& object = engine::GameObject::Create("Element", &path->GetTransform());
        PathElementScript* element = object.AddComponent<PathElementScript>();
        for (float x : sectionXs)
            AddSection(*element, x);
        path->PathElements.emplace_back(element);
        return *element;
    }
    static Section& AddSection(PathElementScript& element, float x)
    {
        engine::GameObject& object = engine::GameObject::Create("Section", &element.GetTransform());
        object.GetTransform().SetLocalPosition({x, 0, 0});
        Section* section = object.AddComponent<Section>();
        // The element was created before its sections existed, so they are listed by hand here.
        element.Sections.emplace_back(section);
        return *section;
    }

    PathScript* path = nullptr;
};

struct ElementCase
{
    const char* name;
    std::vector<float> sectionXs;
    float min;
    float max;
};

// GoogleTest prints the parameter through this operator when it reports a case; without it the
// struct would show as raw bytes.
std::ostream& operator<<(std::ostream& out, const ElementCase& c)
{
    return out << c.name;
}

class ElementBoundsTest : public PathBoundsTest, public ::testing::WithParamInterface<ElementCase>
{
};

TEST_P(ElementBoundsTest, BoundsAreTheSmallestAndLargestSectionX)
{
    // `sectionXs` is a vector and AddElement takes an initializer_list, so the sections go in one
    // at a time. No bound is read until they are in place, so nothing is cached early.
    PathElementScript& element = AddElement({});
    for (float x : GetParam().sectionXs)
        AddSection(element, x);
    EXPECT_EQ(element.GetPosXmin(), GetParam().min);
    EXPECT_EQ(element.GetPosXmax(), GetParam().max);
    EXPECT_EQ(element.GetWidth(), GetParam().max - GetParam().min);
}

// The lambda turns `name` into part of the test's name, so names must be unique and use letters,
// digits or underscores. For {1.5, 2} the minimum stays at the mark 1, while for {0.5, 2} the
// section at 0.5 lies below the mark and wins.
INSTANTIATE_TEST_SUITE_P(
    Elements, ElementBoundsTest,
    ::testing::Values(ElementCase{"NoSections", {}, 0, 0}, ElementCase{"AllAtZero", {0, 0}, 0, 0},
                      ElementCase{"Symmetric", {-1.5f, 1.5f}, -1.5f, 1.5f},
                      ElementCase{"Unordered", {1, -2, 3, -0.5f}, -2, 3},
                      // The unknown marks (1 and -1) bound what sections on one side can give.
                      ElementCase{"AllRight", {1.5f, 2}, 1, 2},
                      ElementCase{"AllLeft", {-2, -0.5f}, -2, -0.5f},
                      ElementCase{"RightOfOne", {0.5f, 2}, 0.5f, 2}),
    [](const ::testing::TestParamInfo<ElementCase>& info) { return std::string(info.param.name); });

TEST_F(PathBoundsTest, AnElementCachesItsMinOnceAtOrBelowZeroAndItsMaxOnceAtOrAboveZero)
{
    PathElementScript& element = AddElement({-1, 1});
    EXPECT_EQ(element.GetPosXmin(), -1);
    EXPECT_EQ(element.GetPosXmax(), 1);
    // Both bounds are cached by now, so the wider sections at -3 and 3 change neither.
    AddSection(element, -3);
    AddSection(element, 3);
    EXPECT_EQ(element.GetPosXmin(), -1);
    EXPECT_EQ(element.GetPosXmax(), 1);

    PathElementScript& right = AddElement({0.5f});
    EXPECT_EQ(right.GetPosXmin(), 0.5f); // above 0: not cached yet
    AddSection(right, -1);
    EXPECT_EQ(right.GetPosXmin(), -1);
}

TEST_F(PathBoundsTest, AnElementWithoutSectionsTakesItsBoundsFromSectionsAddedLater)
{
    PathElementScript& element = AddElement({});
    // The zero width of an empty element must not be kept as its bounds, or the -1 and 2 below
    // would be missed.
    EXPECT_EQ(element.GetWidth(), 0);
    AddSection(element, -1);
    AddSection(element, 2);
    EXPECT_EQ(element.GetPosXmin(), -1);
    EXPECT_EQ(element.GetPosXmax(), 2);
}

TEST_F(PathBoundsTest, DestroyedSectionsDoNotCount)
{
    PathElementScript& element = AddElement({});
    // The bounds are not read before the destruction: a minimum of -4 would be cached and outlive
    // its section.
    Section& gone = AddSection(element, -4);
    engine::Runtime::Destroy(&gone.GetGameObject());
    RunFrames();
    EXPECT_EQ(element.GetPosXmin(), 0);
    AddSection(element, 1);
    EXPECT_EQ(element.GetPosXmax(), 1);
}

TEST_F(PathBoundsTest, PathBoundsStartAtZeroAndOnlyWiden)
{
    EXPECT_EQ(path->GetPosXmin(), 0);
    EXPECT_EQ(path->GetPosXmax(), 0);

    AddElement({1, 2});
    // The starting 0 takes part in the comparison, so sections at 1 and 2 leave the minimum alone
    // and raise the maximum.
    EXPECT_EQ(path->GetPosXmin(), 0);
    EXPECT_EQ(path->GetPosXmax(), 2);

    PathElementScript& wide = AddElement({-3, 4});
    EXPECT_EQ(path->GetPosXmin(), -3);
    EXPECT_EQ(path->GetPosXmax(), 4);

    // The handle leaves the list before its object dies, so the path keeps no dead entry. The
    // remaining sections span just -1 to 2, yet the range stays -3 to 4.
    path->PathElements.erase(path->PathElements.begin() + 1);
    engine::Runtime::Destroy(&wide.GetGameObject());
    RunFrames();
    AddElement({-1, 1});
    EXPECT_EQ(path->GetPosXmin(), -3);
    EXPECT_EQ(path->GetPosXmax(), 4);
}

} // namespace
} // namespace course
