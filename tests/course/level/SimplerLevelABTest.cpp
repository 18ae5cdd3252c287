/*
 * Loads a template holding a SimplerLevelAB component with all its data, then checks that the
 * object is gone after one frame. The data must still parse without errors, even though the
 * component does not stay around to use it.
 */
#include "course/level/SimplerLevelAB.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Templates.h"
#include "tests/course/level/CourseFixture.h"

#include <gtest/gtest.h>

namespace course::testing
{
namespace
{

class SimplerLevelABTest : public CourseFixture
{
};

TEST_F(SimplerLevelABTest, ItsDataLoadsAndTheObjectRemovesItselfWhenItWakes)
{
    InstallAssets({ElementAsset("A"),
                   PoolAsset("data/course/Pool.json", {"A"}),
                   RecordAsset("data/course/Simple.json", "course.PremadeLevel",
                               R"({"m_LevelElement": {"record": "data/course/Pool"}})"),
                   {"templates/SimplerLevel.json", R"({"kind": "template", "root": {"name": "SimplerLevel",
                       "components": [{"type": "course.SimplerLevelAB", "fields": {
                           "NewLenghtToDig": [[0, 100], [10, 300]],
                           "NewPremadeLevels": [{"record": "data/course/Simple"}],
                           "NewSpecificPremadeLevels": [],
                           "NewInfinitePremadeLevel": {"record": "data/course/Simple"}}}]}})"}});
    // The capture starts before the template is instantiated, so errors from parsing its fields or
    // the records they name are counted.
    engine::LogCapture capture;
    engine::GameObject* copy = engine::Templates::Instantiate("templates/SimplerLevel");
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(capture.Count(engine::LogLevel::Error), 0);
    // The handle turns false once the object is destroyed. The raw pointer cannot tell, and must
    // not be used after the frame below.
    engine::Handle<engine::GameObject> handle(copy);
    RunFrames(1);
    EXPECT_FALSE(handle) << "nothing reads the finished test's data";
}

} // namespace
} // namespace course::testing
