/*
 * Runs a bulb column for frames of fixed length and compares what is lit with strings worked out
 * by hand, one character per bulb. BulbColumn supplies the dark renderers and the script, and two
 * neighbouring renderers make one bulb. The first frame puts the script in WAVE, so tests that
 * need another state run a frame before ChangeState. A state change shows at once, while wave
 * steps, blinks and filling need further frames.
 */
#include "course/finish/BulbLightScript.h"

#include "engine/math/MathFunctions.h"
#include "engine/render/MeshRenderer.h"
#include "tests/course/finish/FinishFxFixture.h"
#include "tests/support/RuntimeFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace course::testing
{
namespace
{

using ::testing::ElementsAreArray;

class BulbLightScriptTest : public engine::testing::RuntimeFixture
{
};

TEST_F(BulbLightScriptTest, TheColumnStartsInWaveWhateverItsAuthoredState)
{
    // The state is written straight into the field, not through ChangeState, so it stands for a
    // value stored with the object, which the first frame must replace.
    for (BulbLightState authored :
         {BulbLightState::ALL_ON, BulbLightState::FILLING, BulbLightState::BLINKING})
    {
        BulbColumn column(4);
        column.bulbs->CurrentBulbState = authored;
        RunFrames(1);
        EXPECT_EQ(column.bulbs->CurrentBulbState, BulbLightState::WAVE);
        EXPECT_EQ(column.bulbs->AllBulbRenderer.size(), 4u);
    }
}

TEST_F(BulbLightScriptTest, TheWaveRunsTwoLitBulbsApartByFiveDarkOnesOneBulbPerStep)
{
    // 16 renderers make 8 bulbs, one more than the wave's period of 7 (2 lit, 5 dark), so the last
    // rows show the next pair entering at bulb 0 before the previous pair has left.
    BulbColumn column(16);
    std::vector<std::string> steps;
    // 0.11 s frames: one step of 0.1 s in each.
    for (int frame = 0; frame < 16; ++frame)
    {
        RunFrames(1, 0.11);
        steps.push_back(column.Pattern());
    }
    // The first six steps stay dark: five for the gap and one that turns the phase. Bulb 0 is then
    // lit in rows 7 and 8, dark in rows 9 to 13 and lit again in row 14.
    const std::vector<std::string> expected = {
        "........", "........", "........", "........", "........", "........", "#.......", "##......",
        ".##.....", "..##....", "...##...", "....##..", ".....##.", "#.....##", "##.....#", ".##.....",
    };
    EXPECT_THAT(steps, ElementsAreArray(expected));
}

TEST_F(BulbLightScriptTest, TheWaveStepsOnlyOncePerPeriod)
{
    BulbColumn column(4);
    column.bulbs->WaveOFFLenght = 0; // the first step turns the phase, the second lights bulb 0
    // The time left over after a step is kept: 0.12 s leaves 0.02 s, and three more frames bring
    // it to 0.11 s. A timer set back to zero would not step again before 0.24 s.
    RunFrames(6, 0.03);              // 0.18 s: one step, at 0.12 s
    EXPECT_EQ(column.Pattern(), "..");
    RunFrames(1, 0.03); // 0.21 s: the second step
    EXPECT_EQ(column.Pattern(), "#.");
}

TEST_F(BulbLightScriptTest, BlinkingFlipsEveryQuarterSecond)
{
    BulbColumn column(6);
    RunFrames(1, 0.04);
    // The 0.04 s already spent in the wave must not count towards the blink, or the first flip
    // would come at the 6th frame, not the 7th.
    column.bulbs->ChangeState(BulbLightState::BLINKING);
    std::string lit;
    // 0.04 s frames: the timer passes 0.25 at the 7th frame, then again 6 frames later.
    for (int frame = 0; frame < 18; ++frame)
    {
        RunFrames(1, 0.04);
        // A column that is only partly lit gives '?', so bulbs that do not flip together fail the
        // comparison.
        lit += column.Pattern() == "###" ? '#' : column.Pattern() == "..." ? '.' : '?';
    }
    EXPECT_EQ(lit, "......######......");
}

TEST_F(BulbLightScriptTest, FillingLightsThePairsWhoseFirstRendererIsBelowTheRoundedCount)
{
    struct Case
    {
        int renderers;
        float rate;
        const char* lit;
    };
    // With n the rate times the renderers, rounded with halves to even, bulb k is lit when 2k < n.
    // For 12 at 0.25, n is 3, so bulbs 0 and 1 (renderers 0 and 2) light and bulb 2 (renderer 4)
    // does not.
    const Case cases[] = {
        {12, 0.5f, "###..."},  // n = 6
        {12, 0.25f, "##...."}, // n = 3: the pair (2, 3) starts below 3
        {12, 0, "......"},     {12, 1, "######"}, {10, 0.25f, "#...."}, // n = 2.5, to the even 2
        {10, 0.35f, "##..."},                                           // n = 3.5, to the even 4
        {13, 0.5f, "###..."}, // n = 6.5 -> 6; the lone last renderer belongs to no bulb
        {13, 1, "######"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << c.renderers << " renderers at " << c.rate);
        engine::ResetAllForTests();
        BulbColumn column(c.renderers);
        RunFrames(1, 0.01);
        column.bulbs->ChangeState(BulbLightState::FILLING);
        column.bulbs->SetFillingRate(c.rate);
        RunFrames(1, 0.01);
        EXPECT_EQ(column.Pattern(), c.lit);
        // The count is kept in renderers, not in bulbs.
        EXPECT_EQ(column.bulbs->CountBulbFilled,
                  engine::RoundToInt(c.rate * static_cast<float>(c.renderers)));
    }
}

TEST_F(BulbLightScriptTest, ALoneLastRendererIsNeverTouched)
{
    BulbColumn column(5);
    // A material that is neither the lit nor the dark one, so a write of either to the fifth
    // renderer would show.
    const auto lone = engine::Material::Create("Unlit", "Lone");
    engine::RendererComponent& last = *column.bulbs->GetGameObject()
                                           .GetTransform()
                                           .GetChild(4)
                                           ->GetGameObject()
                                           .GetComponent<engine::MeshRenderer>();
    last.SetSharedMaterial(lone);
    RunFrames(12, 0.11); // waves
    for (BulbLightState state : {BulbLightState::ALL_ON, BulbLightState::ALL_OFF, BulbLightState::FILLING})
        column.bulbs->ChangeState(state);
    // Rate 1 gives n = 5, which is above the lone renderer's index 4, so the count alone would not
    // keep it out.
    column.bulbs->SetFillingRate(1);
    RunFrames(1);
    EXPECT_EQ(column.Pattern(), "##");
    EXPECT_EQ(last.GetSharedMaterial(), lone);
}

TEST_F(BulbLightScriptTest, ChangingStateSetsTheBulbsAtOnceAndAFillingAgainLightsItsCount)
{
    BulbColumn column(8);
    RunFrames(1, 0.01);
    column.bulbs->ChangeState(BulbLightState::ALL_ON);
    EXPECT_EQ(column.Pattern(), "####");
    column.bulbs->ChangeState(BulbLightState::FILLING);
    EXPECT_EQ(column.Pattern(), "....");
    column.bulbs->SetFillingRate(0.5f);
    RunFrames(1, 0.01);
    EXPECT_EQ(column.Pattern(), "##..");

    column.bulbs->ChangeState(BulbLightState::ALL_ON);
    // The rate is not set again here. The count is still 4, as before the reset, so a script that
    // acted only on a changed count would leave the column dark.
    column.bulbs->ChangeState(BulbLightState::FILLING);
    RunFrames(1, 0.01);
    EXPECT_EQ(column.Pattern(), "##..") << "the same rate lights its bulbs again after the reset";

    column.bulbs->ChangeState(BulbLightState::FILLING);
    column.bulbs->SetFillingRate(0.5f);
    RunFrames(1, 0.01);
    EXPECT_EQ(column.Pattern(), "##..") << "the current state again changes nothing";
}

} // namespace
} // namespace course::testing
