/*
 * Checks references from one record to another: how they are read from data, how Get resolves them
 * and how failures show up. A reference may come from a path in a record, a path given in code or
 * an object given in code. The tests use premade levels pointing to pools, install the files first
 * and then load, with a log capture around the steps that should report errors.
 */
#include "engine/core/RecordRef.h"

#include "course/level/LevelElement.h"
#include "course/level/PremadeLevel.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "tests/course/level/CourseFixture.h"

#include <gtest/gtest.h>

namespace course::testing
{
namespace
{

using engine::LogLevel;

class RecordRefTest : public CourseFixture
{
};

TEST_F(RecordRefTest, AReferenceReadsItsPathAndLoadsTheSharedRecordOnFirstUse)
{
    // The two levels spell the same pool differently, with and without .json. Both must lead to
    // one record.
    InstallAssets({ElementAsset("A"), PoolAsset("data/course/Pool.json", {"A"}),
                   RecordAsset("data/course/One.json", "course.PremadeLevel",
                               R"({"m_LevelElement": {"record": "data/course/Pool"}})"),
                   RecordAsset("data/course/Two.json", "course.PremadeLevel",
                               R"({"m_LevelElement": {"record": "data/course/Pool.json"}})")});
    auto one = engine::Resources::LoadRecord<PremadeLevel>("data/course/One");
    auto two = engine::Resources::LoadRecord<PremadeLevel>("data/course/Two");
    ASSERT_NE(one, nullptr);
    ASSERT_NE(two, nullptr);
    // The stored path is normalised: data/course/Pool gains its extension.
    EXPECT_EQ(one->m_LevelElement.Path(), "data/course/Pool.json");
    ASSERT_NE(one->m_LevelElement.Get(), nullptr);
    // This compares addresses, so two equal but separately loaded pools would fail.
    EXPECT_EQ(one->m_LevelElement.Get(), two->m_LevelElement.Get()) << "one pool shared by both levels";
}

TEST_F(RecordRefTest, NullIsNoReferenceAndBadValuesAreLoadErrors)
{
    struct Case
    {
        const char* value;
        const char* error; // nullptr: loads
    };
    // The last two values name a plausible pool but have the wrong shape: a bare string, and an
    // object with an extra key. A missing target already fails the load of the record that refers
    // to it, before any Get.
    const Case cases[] = {
        {"null", nullptr},
        {R"({"record": "data/course/Missing.json"})", "no record file \"data/course/Missing.json\""},
        {R"("data/course/Pool.json")", "expected null or {\"record\""},
        {R"({"record": "data/course/Pool.json", "extra": 1})", "expected null or {\"record\""},
    };
    for (const Case& c : cases)
    {
        // Each case installs the same path with new content, so the load below must see the
        // current file and not the previous case's record.
        InstallAssets({RecordAsset("data/course/Level.json", "course.PremadeLevel",
                                   std::string(R"({"m_LevelElement": )") + c.value + "}")});
        engine::LogCapture capture;
        auto level = engine::Resources::LoadRecord<PremadeLevel>("data/course/Level");
        if (!c.error)
        {
            ASSERT_NE(level, nullptr) << c.value;
            EXPECT_TRUE(level->m_LevelElement.IsEmpty());
            EXPECT_EQ(level->m_LevelElement.Get(), nullptr);
        }
        else
        {
            EXPECT_EQ(level, nullptr) << c.value;
            EXPECT_EQ(capture.Count(LogLevel::Error, c.error), 1) << c.value;
        }
    }
}

TEST_F(RecordRefTest, ARecordThatFailsToLoadIsReportedOnceAndReadsAsNone)
{
    // The file exists, but PathElements is a number instead of a list, so the failure appears only
    // when the pool is loaded.
    InstallAssets({RecordAsset("data/course/Pool.json", "course.LevelElement", R"({"PathElements": 3})")});
    const engine::RecordRef<LevelElement> pool("data/course/Pool.json");
    engine::LogCapture capture;
    EXPECT_EQ(pool.Get(), nullptr);
    // The second Get must return null again without a second error, so the failed load is
    // remembered.
    EXPECT_EQ(pool.Get(), nullptr);
    EXPECT_EQ(capture.Count(LogLevel::Error, "data/course/Pool.json"), 1);
}

TEST_F(RecordRefTest, ARecordGivenByCodeIsItsOwnValue)
{
    auto pool = std::make_shared<const LevelElement>();
    const engine::RecordRef<LevelElement> reference(pool);
    EXPECT_FALSE(reference.IsEmpty());
    // An empty path does not mean an empty reference; IsEmpty is the test to use.
    EXPECT_TRUE(reference.Path().empty());
    EXPECT_EQ(reference.Get(), pool);
}

} // namespace
} // namespace course::testing
