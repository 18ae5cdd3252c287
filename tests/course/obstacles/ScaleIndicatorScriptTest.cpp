/*
 * Checks that a needle's x rotation follows its height above a reference transform and that the
 * height messages stay at info level. The needle is built inactive, given its reference and
 * factor, then activated. Each case moves it, runs frames and reads back the angle and the stored
 * height.
 */
#include "course/obstacles/ScaleIndicatorScript.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "tests/support/RuntimeFixture.h"

#include <gtest/gtest.h>

namespace course
{
namespace
{

class ScaleIndicatorScriptTest : public engine::testing::RuntimeFixture
{
};

// The needle turns by Factor degrees per unit of height it gains over the reference, and logs its height
// each frame at the lowest level only.
TEST_F(ScaleIndicatorScriptTest, TheNeedleTurnsWithItsHeightAndLogsAtInfoOnly)
{
    engine::LogCapture log;
    engine::GameObject& base = engine::GameObject::Create("Base");
    base.GetTransform().SetPosition({0, 1, 0});
    engine::GameObject& needle = engine::GameObject::Create("Needle");
    // Inactive while its fields are set, so activation already sees Reference and Factor:
    // PreviousPosY is 3 - 1 = 2 before any frame runs.
    needle.SetActive(false);
    needle.GetTransform().SetPosition({0, 3, 0});
    ScaleIndicatorScript& indicator = *needle.AddComponent<ScaleIndicatorScript>();
    indicator.Reference = &base.GetTransform();
    indicator.Factor = 90;
    needle.SetActive(true);
    EXPECT_FLOAT_EQ(indicator.PreviousPosY, 2);

    struct HeightCase
    {
        float needleY, angle;
    };
    // From the starting height 2, y 3.5 gives (2.5 - 2) × 90 = 45; repeating it must not turn the
    // needle further; 3.25 then takes back 0.25 × 90 = 22.5.
    for (const HeightCase& c : {HeightCase{3.5f, 45}, HeightCase{3.5f, 45}, HeightCase{3.25f, 22.5f}})
    {
        needle.GetTransform().SetPosition({0, c.needleY, 0});
        RunFrames();
        EXPECT_NEAR(needle.GetTransform().GetEulerAngles().x, c.angle, 1e-3f) << c.needleY;
        EXPECT_FLOAT_EQ(indicator.PreviousPosY, c.needleY - 1);
    }
    EXPECT_EQ(log.Count(engine::LogLevel::Info, "Scale needle height"), 4);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

} // namespace
} // namespace course
