/*
 * Checks a level built from an explicit list of elements, where the constructor's flag decides
 * whether cohort-forbidden types are filtered out. Each test defines the content, calls Init and
 * then reads the resulting pool.
 */
#include "course/level/LvlPathSpecific.h"

#include "tests/course/level/CourseFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace course::testing
{
namespace
{

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class LvlPathSpecificTest : public CourseFixture
{
protected:
    void SetUp() override
    {
        CourseFixture::SetUp();
        // Start carries the type that the filter removes, while Boss passes it, so the two tests
        // differ in Start alone.
        InstallAssets({ElementAsset("Boss", {"BOSS_PATH"}), ElementAsset("Start", {"STARTING_PLATFORM"})});
    }
    const std::vector<engine::TemplateRef> elements = {engine::TemplateRef(ElementPath("Boss")),
                                                       engine::TemplateRef(ElementPath("Start"))};
};

TEST_F(LvlPathSpecificTest, TheGivenElementsAreThePoolWithoutForcedOrder)
{
    LvlPathSpecific level(elements, false);
    level.DefineLevelContent();
    EXPECT_FALSE(level.DebugMode());
    // The pool is inspected only after Init, which must follow the definition. The list order is
    // kept, as ElementsAre checks.
    level.Init();
    EXPECT_THAT(level.PathElementsToCreateFirst(), IsEmpty());
    EXPECT_THAT(Names(level.PathElementsToCreate()), ElementsAre("Boss"))
        << "cohort-forbidden types are removed";
}

TEST_F(LvlPathSpecificTest, InDebugModeCohortForbiddenElementsStay)
{
    LvlPathSpecific level(elements, true);
    level.DefineLevelContent();
    EXPECT_TRUE(level.DebugMode());
    level.Init();
    EXPECT_THAT(Names(level.PathElementsToCreate()), ElementsAre("Boss", "Start"));
}

} // namespace
} // namespace course::testing
