/*
 * Tests the life of a single path element: waking reads its start and end markers and collects
 * authored sections, then ReplaceMarkers turns section markers into straight sections made from a
 * template. The later queries for first and last section and for the extent along z work on the
 * resulting `Sections` list. Elements are instantiated from JSON templates that SetUp installs.
 * Removed markers disappear at the end of a frame, so a test runs one frame before it looks for
 * them.
 */
#include "course/path/PathElementScript.h"

#include "course/path/PathScript.h"
#include "course/path/SectionMarkerScript.h"
#include "course/path/SectionStraight.h"
#include "engine/core/Log.h"
#include "engine/core/Templates.h"
#include "engine/core/Transform.h"
#include "engine/ui/TextMesh.h"
#include "tests/course/path/PathFixture.h"

#include <gtest/gtest.h>

#include <limits>

namespace course
{
namespace
{

using testing::AssetFile;
using testing::PathAssetPath;
using testing::PathElementAsset;

// An element template with a straight section authored in it, at z 4 under a holder object, and no
// "MarkerEnd".
AssetFile AuthoredElementAsset()
{
    // The holder puts the section one level below the element's direct children, so collecting it
    // takes a search through deeper descendants.
    return {PathAssetPath("Authored"), R"({"kind": "template", "root": {
        "name": "Authored",
        "components": [{"type": "course.PathElementScript"}],
        "children": [
            {"name": "MarkerStart", "position": [0, 0, 1]},
            {"name": "Holder", "children": [
                {"name": "Log", "position": [0, 0, 4], "components": [{"type": "course.SectionStraight"}]}]}]}})"};
}

class PathElementScriptTest : public testing::PathFixture
{
protected:
    void SetUp() override
    {
        PathFixture::SetUp();
        // "Span" starts at 3, ends at 27 and is 24 long: three different numbers, so reading one
        // in place of another would show.
        InstallPathAssets({
            AuthoredElementAsset(),
            PathElementAsset("Span", 3, 27, {{.z = 3}}),
            // Sections in this order: A at 30 (ends 54), B at 0 (ends 48), C at 0 (ends 24), D at 6 (ends
            // 54).
            PathElementAsset("Four", 0, 60,
                             {{.z = 30, .length = 24},
                              {.z = 0, .length = 48},
                              {.z = 0, .length = 24},
                              {.z = 6, .length = 48}}),
        });
    }

    // `name` must be an installed template with a PathElementScript on its root. The copy wakes
    // during Instantiate, so its ID, start and end can be read before a frame runs.
    PathElementScript& MakeElement(const std::string& name, engine::Transform* parent = nullptr)
    {
        engine::GameObject* copy = engine::Templates::Instantiate(PathAssetPath(name), parent);
        EXPECT_NE(copy, nullptr);
        return *copy->GetComponent<PathElementScript>();
    }

    static engine::TemplateRef SectionTemplate() { return engine::TemplateRef(PathAssetPath("Section")); }

    // Keeps the order and size of `Sections`, so an index means the same in both. An entry of
    // another section type comes out as null.
    static std::vector<SectionStraight*> Straight(const PathElementScript& element)
    {
        std::vector<SectionStraight*> sections;
        for (const engine::Handle<Section>& section : element.Sections)
            sections.push_back(dynamic_cast<SectionStraight*>(section.Get()));
        return sections;
    }
};

TEST_F(PathElementScriptTest, WakingReadsAndRemovesTheStartAndEndMarkers)
{
    PathScript& path = MakePath();
    PathElementScript& first = MakeElement("Span", &path.GetTransform());
    // Made without a parent, so there is no path for it to belong to. IDs follow the order of
    // waking.
    PathElementScript& second = MakeElement("Span");
    EXPECT_EQ(first.ID, 0);
    EXPECT_EQ(second.ID, 1);
    EXPECT_EQ(first.StartPos, 3);
    EXPECT_EQ(first.EndPos, 27);
    EXPECT_EQ(first.Lenght(), 24);
    EXPECT_EQ(first.ParentPath.Get(), &path);
    EXPECT_FALSE(second.ParentPath);
    RunFrames(1);
    EXPECT_EQ(first.GetTransform().Find("MarkerStart"), nullptr);
    EXPECT_EQ(first.GetTransform().Find("MarkerEnd"), nullptr);
}

TEST_F(PathElementScriptTest, WakingCollectsTheAuthoredSectionsAndNamesAMissingMarker)
{
    // The capture must start before the element is made, since the missing marker is reported
    // while it wakes.
    engine::LogCapture log;
    PathElementScript& element = MakeElement("Authored");
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "\"MarkerEnd\""), 1);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
    EXPECT_EQ(element.StartPos, 1);
    // A missing end marker leaves EndPos at 0 and does not keep the start marker from being read.
    EXPECT_EQ(element.EndPos, 0);
    ASSERT_EQ(element.Sections.size(), 1u);
    EXPECT_EQ(element.Sections[0]->PathElementParent.Get(), &element);
    EXPECT_EQ(element.GetMinPositionZ(), 4);
}

TEST_F(PathElementScriptTest, IsValideWhenNoneOfItsTypesIsInTheList)
{
    // One shared type is enough to make the answer false, as WALL does beside TURNING_LOG. An
    // empty list on either side shares nothing and gives true.
    PathElementScript& element = MakeElement("Span");
    const std::vector<PathElementType> asked = {PathElementType::SAW, PathElementType::WALL};
    EXPECT_TRUE(element.IsValide(asked)) << "no types";
    element.ElementTypes = {PathElementType::TURNING_LOG};
    EXPECT_TRUE(element.IsValide(asked));
    element.ElementTypes = {PathElementType::TURNING_LOG, PathElementType::WALL};
    EXPECT_FALSE(element.IsValide(asked));
    EXPECT_TRUE(element.IsValide({}));
}

TEST_F(PathElementScriptTest, AMarkerBecomesASectionOfItsLengthInTrunksRoundedHalfToEven)
{
    // A trunk of "Section" is 24 long. 60 / 24 = 2.5 goes down to 2 and 84 / 24 = 3.5 goes up to
    // 4, because a half goes to the even neighbour. 12 / 24 = 0.5 gives 0 trunks, which still
    // makes a section with both caps but no length.
    const struct
    {
        float markerLength;
        int trunks;
    } cases[] = {{60, 2}, {84, 4}, {24, 1}, {36, 2}, {12, 0}, {30, 1}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.markerLength);
        // Each row installs its own "Marked" template, so it begins from a clean runtime.
        StartOver();
        InstallPathAssets(
            {PathElementAsset("Marked", 0, 100, {{.x = 0.5f, .z = 7, .length = c.markerLength}})});
        PathElementScript& element = MakeElement("Marked");
        // The element is moved before its markers are replaced, so the section has to take the
        // marker's place in the world: (0.5, 0, 7) plus (0, 1, 50) is (0.5, 1, 57).
        element.GetTransform().SetPosition({0, 1, 50});
        element.ReplaceMarkers(SectionTemplate());

        const std::vector<SectionStraight*> sections = Straight(element);
        ASSERT_EQ(sections.size(), 1u);
        SectionStraight& section = *sections[0];
        EXPECT_EQ(section.TrunkCount, c.trunks);
        EXPECT_EQ(section.Lenght, 24.0f * static_cast<float>(c.trunks));
        EXPECT_EQ(section.GetTransform().GetPosition(), engine::Vector3(0.5f, 1, 57));
        EXPECT_EQ(section.PathElementParent.Get(), &element);
        EXPECT_TRUE(section.StartExtremity);
        EXPECT_TRUE(section.EndExtremity);
        EXPECT_TRUE(section.HaveEnd);
        RunFrames(1);
        EXPECT_TRUE(element.GetGameObject().GetComponentsInChildren<SectionMarkerScript>(true).empty());
    }
}

TEST_F(PathElementScriptTest, FirstAndLastSectionsAreChosenOnceFirstOnTies)
{
    PathElementScript& element = MakeElement("Four");
    // The z extent is relative to the element: at world z 100 it still runs from 0 to 54.
    element.GetTransform().SetPosition({0, 0, 100});
    element.ReplaceMarkers(SectionTemplate());
    const std::vector<SectionStraight*> sections = Straight(element);
    ASSERT_EQ(sections.size(), 4u);

    // B and C both start at 0, and B comes earlier in the list. A and D both end at 54, and A
    // comes earlier.
    EXPECT_EQ(element.GetFirstSection(), sections[1]);
    EXPECT_EQ(element.GetLastSection(), sections[0]);
    EXPECT_EQ(element.GetMinPositionZ(), 0);
    EXPECT_EQ(element.GetMaxPositionZ(), 54);

    // World z 90 is -10 within the element, below B's 0, so a fresh search would choose D as the
    // first section.
    sections[3]->GetTransform().SetPosition({0, 0, 90});
    EXPECT_EQ(element.GetFirstSection(), sections[1]) << "the choice is cached";
    EXPECT_EQ(element.GetLastSection(), sections[0]);
}

TEST_F(PathElementScriptTest, AnElementWithoutSectionsHasNoExtent)
{
    PathElementScript& element = MakeElement("Plain24");
    element.ReplaceMarkers(SectionTemplate());
    EXPECT_EQ(element.GetFirstSection(), nullptr);
    EXPECT_EQ(element.GetLastSection(), nullptr);
    // Both getters give positive infinity when there is no section, so a caller has to rule that
    // out before using either value in a sum.
    EXPECT_EQ(element.GetMinPositionZ(), std::numeric_limits<float>::infinity());
    EXPECT_EQ(element.GetMaxPositionZ(), std::numeric_limits<float>::infinity());
    // These calls have no expectation of their own: they just have to return when there is no
    // section to take a cap from.
    element.RemoveFirstExtremity();
    element.RemoveLastExtremity();
}

TEST_F(PathElementScriptTest, ASectionTemplateThatGivesNoStraightSectionIsRefusedOnce)
{
    const struct
    {
        const char* name;
        engine::TemplateRef sectionTemplate;
    } cases[] = {
        {"empty", engine::TemplateRef()},
        {"not a section", engine::TemplateRef(PathAssetPath("Trunk"))},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        StartOver();
        // "Four" has four markers, so one error shows that the template is refused for the element
        // as a whole and not marker by marker.
        PathElementScript& element = MakeElement("Four");
        // Capturing starts after the element has woken, so the count covers the replacement alone.
        engine::LogCapture log;
        element.ReplaceMarkers(c.sectionTemplate);
        EXPECT_EQ(log.Count(engine::LogLevel::Error, "ReplaceMarkers"), 1);
        EXPECT_TRUE(element.Sections.empty());
        RunFrames(1);
        EXPECT_EQ(element.GetTransform().ChildCount(), 0) << "markers and refused copies are gone";
    }
}

TEST_F(PathElementScriptTest, DisplayNameLabelsTheStartToTheLeftOfTheTrack)
{
    PathElementScript& element = MakeElement("Span");
    element.GetGameObject().SetName("Span");
    element.DisplayName();
    const engine::Transform* label = element.GetTransform().Find("TextDisplayer");
    ASSERT_NE(label, nullptr);
    // The z is the element's StartPos, 3 for "Span", so the label stands level with the start
    // marker.
    EXPECT_EQ(label->GetLocalPosition(), engine::Vector3(-10.5f, 4.5f, 3));
    // 335 is -25 degrees expressed between 0 and 360; the tolerance allows for rounding in the
    // angle.
    EXPECT_NEAR(label->GetLocalEulerAngles().z, 335, 1e-3);
    const auto* text = label->GetGameObject().GetComponent<engine::TextMesh>();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetText(), "Span ->");
    EXPECT_EQ(text->GetColor(), engine::Color::Black());
    EXPECT_EQ(text->GetFontSize(), 10);
    EXPECT_EQ(text->GetAnchor(), engine::TextAnchor::MiddleRight);
}

} // namespace
} // namespace course
