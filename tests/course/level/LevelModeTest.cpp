/*
 * Exercises how level modes choose their level indices and react when their goal is reached. Modes
 * are built directly with a start index and a frequency, then the tests raise the two static
 * events that modes listen to: length recovery completed and boss destroyed. A mode subscribes on
 * construction but acts only after ActivateGoalListener(true), and reaching its goal switches it
 * off again. Most goal tests wrap the mode so that its finish-line request lands in a vector owned
 * by the fixture, which needs no level manager.
 */
#include "course/level/LevelMode.h"

#include "course/boss/Boss.h"
#include "course/level/LevelManagerScript.h"
#include "course/level/LmBonus.h"
#include "course/level/LmBoss.h"
#include "course/level/LmStandard.h"
#include "tests/support/RuntimeFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

namespace course
{
namespace
{

// Holds the arguments of one append in parameter order, because the recorder fills it by position.
struct FinishLineCall
{
    ComingFrom side;
    float elementTime;
    float offsetTime;
    float offsetDelay;
    float elementDelay;
};

// A mode whose finish-line appends are recorded instead of reaching the level manager's path.
template <typename Mode> class Recording : public Mode
{
public:
    // Forwards the mode's own constructor arguments, so one wrapper fits every mode type. The
    // vector is held by reference and must outlive the mode.
    template <typename... Args>
    explicit Recording(std::vector<FinishLineCall>& calls, Args&&... args)
        : Mode(std::forward<Args>(args)...), m_Calls(calls)
    {
    }

protected:
    void AppendFinishLine(ComingFrom side, float elementTime, float offsetTime, float offsetDelay,
                          float elementDelay) override
    {
        m_Calls.push_back({side, elementTime, offsetTime, offsetDelay, elementDelay});
    }

private:
    std::vector<FinishLineCall>& m_Calls;
};

class LevelModeTest : public engine::testing::RuntimeFixture
{
protected:
    engine::Event<>& lengthRecoveryCompleted = LevelManagerScript::OnLengthRecoveryCompleted;
    engine::Event<>& bossDestroyed = Boss::OnBossDestroyed;
    std::vector<FinishLineCall> finishLines;
};

// One start/frequency pair with indices on both sides of the rule. A positive frequency matches
// start, start + frequency and so on, zero matches the start alone, and a negative one matches
// every index from the start upwards. With 3 and 4, index 7 matches (3 + 4) but 8 does not, being
// 5 past the start.
struct IndexCase
{
    int start;
    int frequency;
    std::vector<int> applies;
    std::vector<int> doesNotApply;
};

TEST_F(LevelModeTest, AModeAppliesFromItsStartIndexAtItsFrequency)
{
    const IndexCase cases[] = {
        {5, 5, {5, 10, 15, 50}, {0, 1, 2, 3, 4, 6, 12}}, // the boss levels
        {3, 4, {3, 7, 11}, {1, 2, 4, 5, 6, 8}},
        {3, 0, {3}, {2, 4, 7}},
        {3, -1, {3, 4, 5, 100}, {0, 2}},
        {0, 0, {0}, {1, 2, 5, 100}}, // the fallback standard mode answers for no real level
    };
    for (const IndexCase& c : cases)
    {
        const LmBonus mode(c.start, c.frequency);
        for (int index : c.applies)
            EXPECT_TRUE(mode.IsCurrentMode(index)) << c.start << "/" << c.frequency << " at " << index;
        for (int index : c.doesNotApply)
            EXPECT_FALSE(mode.IsCurrentMode(index)) << c.start << "/" << c.frequency << " at " << index;
    }
}

TEST_F(LevelModeTest, TheGoalAppendsOneFinishLineFromBelowPerActivation)
{
    Recording<LmStandard> mode(finishLines, 0, 0);
    EXPECT_FALSE(mode.IsActive());
    EXPECT_EQ(&mode.ActivateGoalListener(true), &mode);

    // The first raise appends and deactivates the mode, so the second finds it inactive and adds
    // nothing.
    lengthRecoveryCompleted.Raise();
    lengthRecoveryCompleted.Raise();
    ASSERT_EQ(finishLines.size(), 1u);
    EXPECT_EQ(finishLines[0].side, ComingFrom::BOTTOM);
    EXPECT_FLOAT_EQ(finishLines[0].elementTime, 0.25f);
    EXPECT_FLOAT_EQ(finishLines[0].offsetTime, 0.25f);
    EXPECT_FLOAT_EQ(finishLines[0].offsetDelay, 0.0f);
    EXPECT_FLOAT_EQ(finishLines[0].elementDelay, 0.0f);
    EXPECT_FALSE(mode.IsActive());

    // The mode is still subscribed after its goal, so activating it again is enough for one more
    // append.
    mode.ActivateGoalListener(true);
    lengthRecoveryCompleted.Raise();
    EXPECT_EQ(finishLines.size(), 2u);
}

TEST_F(LevelModeTest, OnlyTheActiveModeActsAndEachListensToItsOwnGoal)
{
    // All three share one vector, so each size below is a total across the modes.
    Recording<LmStandard> standard(finishLines, 0, 0);
    Recording<LmBonus> bonus(finishLines, 3, 4);
    Recording<LmBoss> boss(finishLines, 5, 5);

    bonus.ActivateGoalListener(true);
    bossDestroyed.Raise(); // not the bonus mode's goal
    EXPECT_TRUE(finishLines.empty());
    lengthRecoveryCompleted.Raise(); // the inactive standard mode hears it too, and does nothing
    EXPECT_EQ(finishLines.size(), 1u);

    // The bonus mode was switched off by its own goal above, so the next length event can reach no
    // active mode.
    boss.ActivateGoalListener(true);
    lengthRecoveryCompleted.Raise();
    EXPECT_EQ(finishLines.size(), 1u) << "the dug length is no goal of the boss mode";
    bossDestroyed.Raise();
    EXPECT_EQ(finishLines.size(), 2u);
    EXPECT_FALSE(boss.IsActive());
}

TEST_F(LevelModeTest, ADestroyedModeStopsListeningEvenDuringARaise)
{
    auto first = std::make_unique<Recording<LmStandard>>(finishLines, 0, 0);
    // The count is already 1 without any activation, which shows that construction subscribes.
    EXPECT_EQ(lengthRecoveryCompleted.ListenerCount(), 1u);
    first.reset();
    EXPECT_EQ(lengthRecoveryCompleted.ListenerCount(), 0u);

    // A listener ahead of the mode replaces it, as the level manager does when it builds a new level.
    std::unique_ptr<LevelMode> current;
    lengthRecoveryCompleted.Subscribe(
        [&] { current = std::make_unique<Recording<LmStandard>>(finishLines, 0, 0); });
    // This mode must be created after the lambda subscribes, so that the lambda runs first and
    // destroys it before its turn in the same raise.
    current = std::make_unique<Recording<LmStandard>>(finishLines, 0, 0);
    current->ActivateGoalListener(true);
    lengthRecoveryCompleted.Raise();
    EXPECT_TRUE(finishLines.empty()) << "the replaced mode was skipped and the new one is not active";
    // The two left are the lambda and the replacement mode, which subscribed while the raise was
    // running.
    EXPECT_EQ(lengthRecoveryCompleted.ListenerCount(), 2u);
}

TEST_F(LevelModeTest, WithoutALevelManagerTheGoalEndsTheModeAndAppendsNothing)
{
    // The plain mode is used here so that the real append runs, with no manager to receive it.
    LmStandard mode(0, 0);
    mode.ActivateGoalListener(true);
    lengthRecoveryCompleted.Raise();
    EXPECT_FALSE(mode.IsActive());
}

} // namespace
} // namespace course
