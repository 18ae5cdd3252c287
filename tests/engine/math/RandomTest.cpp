/*
 * Checks the engine's random numbers on two levels: the seeded generator's raw words against known
 * sequences, and the shared Random functions that turn draws into ranges, points and rotations.
 * Every fixture test begins with the shared generator seeded with 42, so even the loops of
 * thousands of draws repeat exactly from run to run. Where a test needs an exact result it puts a
 * ScriptedRandom in place of the shared source, and the listed fractions are then consumed in
 * order, one or more per call. Scripts are local objects used by address, so they have to outlive
 * the draws made through them.
 */
#include "engine/math/Random.h"

#include "tests/engine/math/MathFixture.h"

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <vector>

namespace engine
{

using testing::ComponentsNear;
using testing::SameRotation;

namespace
{

// Each test starts from a known shared state and leaves the shared generator as it found it.
class RandomTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The state has to be saved before InitState overwrites it, or TearDown would put back
        // seed 42 instead of the earlier state.
        m_Saved = Random::State();
        Random::ResetSource();
        Random::InitState(42);
    }
    void TearDown() override
    {
        Random::ResetSource();
        Random::SetState(m_Saved);
    }

private:
    RandomState m_Saved;
};

// Takes raw words straight from the given source, without the shared Random functions. The source
// advances by count words, so a second call continues the sequence.
std::vector<std::uint32_t> Draw(RandomSource& source, int count)
{
    std::vector<std::uint32_t> words;
    for (int i = 0; i < count; ++i)
        words.push_back(source.NextUInt());
    return words;
}

} // namespace

TEST_F(RandomTest, GeneratorMatchesTheReferenceSequences)
{
    // xoshiro128** from the state {1, 2, 3, 4}.
    SeededRandom generator;
    // The first output is rotl(2 * 5, 7) * 9 = 1280 * 9 = 11520. The state step then makes the
    // second word 2 ^ (3 ^ 1) = 0, which gives the 0 that follows.
    generator.SetState({{1, 2, 3, 4}});
    EXPECT_EQ(Draw(generator, 6),
              (std::vector<std::uint32_t>{11520, 0, 5927040, 70819200, 2031721883, 1637235492}));

    // Seeding through SplitMix64: seed 0 gives its well-known first output 0xE220A8397B1DCDAF.
    generator.Seed(0);
    // The low half of the 64-bit output fills the first word and the high half the second, so
    // swapping the halves would change every seeded sequence.
    EXPECT_EQ(generator.State().words[0], 0x7B1DCDAFu);
    EXPECT_EQ(generator.State().words[1], 0xE220A839u);
    EXPECT_EQ(Draw(generator, 3), (std::vector<std::uint32_t>{3737715805u, 2584255861u, 2876756834u}));

    generator.Seed(42);
    EXPECT_EQ(Draw(generator, 5),
              (std::vector<std::uint32_t>{1776835114u, 4165204688u, 17111135u, 2317295270u, 2792088233u}));
}

TEST_F(RandomTest, SameSeedGivesTheSameDraws)
{
    std::vector<float> first;
    for (int i = 0; i < 20; ++i)
        first.push_back(Random::Range(0.0f, 100.0f));
    // SetUp already seeded 42 for the first loop; seeding again rewinds to the same starting
    // point.
    Random::InitState(42);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(Random::Range(0.0f, 100.0f), first[i]) << i;
    Random::InitState(43);
    EXPECT_NE(Random::Range(0.0f, 100.0f), first[0]);
}

TEST_F(RandomTest, SharedDrawsFollowTheSeededStream)
{
    // Seed 42's first three words over 2^32, times 10: 4.13..., 9.69..., 0.03...
    EXPECT_EQ(Random::Range(0, 10), 4);
    EXPECT_EQ(Random::Range(0, 10), 9);
    EXPECT_EQ(Random::Range(0, 10), 0);
}

TEST_F(RandomTest, StateSavesAndRestoresTheSequence)
{
    // One draw moves the generator off its freshly seeded state, so the test covers a state saved
    // in mid-sequence.
    Random::Value();
    const RandomState saved = Random::State();
    const float a = Random::Value();
    const int b = Random::Range(0, 1000);
    Random::SetState(saved);
    EXPECT_EQ(Random::Value(), a);
    EXPECT_EQ(Random::Range(0, 1000), b);
}

TEST_F(RandomTest, IntRangeExcludesMaxAndCoversEveryValue)
{
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i)
    {
        const int value = Random::Range(-3, 4);
        ASSERT_GE(value, -3);
        ASSERT_LT(value, 4);
        seen.insert(value);
    }
    // The values -3 to 3 make seven; 4 is excluded.
    EXPECT_EQ(seen.size(), 7u);
    // Equal bounds return that bound, although the range with max excluded would be empty.
    EXPECT_EQ(Random::Range(5, 5), 5);
}

// With the bounds reversed the first argument is still the inclusive one: Range(5, 0) can give 5
// but not 0.
TEST_F(RandomTest, ReversedIntRangeGivesMaxExclusiveToMinInclusive)
{
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i)
    {
        const int value = Random::Range(5, 0);
        ASSERT_GT(value, 0);
        ASSERT_LE(value, 5);
        seen.insert(value);
    }
    EXPECT_EQ(seen, (std::set<int>{1, 2, 3, 4, 5}));
}

TEST_F(RandomTest, FloatRangeAndValueStayInRange)
{
    for (int i = 0; i < 2000; ++i)
    {
        const float value = Random::Range(2.0f, 3.0f);
        ASSERT_GE(value, 2.0f);
        ASSERT_LE(value, 3.0f);
        const float reversed = Random::Range(3.0f, 2.0f);
        ASSERT_GE(reversed, 2.0f);
        ASSERT_LE(reversed, 3.0f);
        // Range may return its upper bound, but Value has to stay strictly below 1, hence
        // ASSERT_LT here and ASSERT_LE above.
        const float unit = Random::Value();
        ASSERT_GE(unit, 0.0f);
        ASSERT_LT(unit, 1.0f);
    }
    EXPECT_EQ(Random::Range(1.5f, 1.5f), 1.5f);
}

TEST_F(RandomTest, ScriptedDrawsMapExactly)
{
    ScriptedRandom script{0.0, 0.5, 0.99, 0.25, 1.0, 0.5, 0.25, 0.999999999, 0.99, 1.0};
    Random::SetSource(&script);
    // With bounds 0 and 4 the draws 0.0, 0.5 and 0.99 scale to 0, 2 and 3.96, and flooring gives
    // 0, 2 and 3. The next call gives 10 + floor(0.25 * 10) = 12.
    EXPECT_EQ(Random::Range(0, 4), 0);
    EXPECT_EQ(Random::Range(0, 4), 2);
    EXPECT_EQ(Random::Range(0, 4), 3);
    EXPECT_EQ(Random::Range(10, 20), 12);
    // The inclusive float range reaches max; a reversed range maps the same way from min.
    EXPECT_EQ(Random::Range(2.0f, 4.0f), 4.0f);
    EXPECT_EQ(Random::Range(4.0f, 2.0f), 3.0f);
    EXPECT_EQ(Random::Value(), 0.25f);
    // Rounding to float would give 1: Value stays below it.
    EXPECT_LT(Random::Value(), 1.0f);
    // Reversed int range: min - floor(u * (min - max)), in (max, min].
    EXPECT_EQ(Random::Range(5, 0), 1);
    // A draw of 1 cannot reach an exclusive end.
    EXPECT_EQ(Random::Range(0, 4), 3);
    // Ten calls used ten fractions, so each of these mappings costs a single draw.
    EXPECT_EQ(script.Used(), 10u);
    EXPECT_EQ(script.Remaining(), 0u);
}

TEST_F(RandomTest, ScriptedRandomForcesEachOutcomeOfAChoice)
{
    const int choices = 3;
    for (int outcome = 0; outcome < choices; ++outcome)
    {
        // Aims at the middle of each outcome's slice: 1/6, 1/2 and 5/6 scale to 0.5, 1.5 and 2.5.
        // Staying away from the slice edges keeps rounding from tipping a draw into its neighbour.
        ScriptedRandom script{(outcome + 0.5) / choices};
        // Declared after the script, so it is destroyed first and the source is switched back
        // while the script still exists.
        ScopedRandomSource scoped(script);
        EXPECT_EQ(Random::Range(0, choices), outcome);
    }
}

TEST_F(RandomTest, ScriptedRandomRejectsBadScriptsLoudly)
{
    // Fractions from 0 to 1 are accepted, both ends included; anything outside is refused on
    // construction and on Append.
    EXPECT_THROW(ScriptedRandom({1.5}), std::logic_error);
    EXPECT_THROW(ScriptedRandom({-0.1}), std::logic_error);
    ScriptedRandom script{0.5};
    EXPECT_THROW(script.Append(2.0), std::logic_error);
    Random::SetSource(&script);
    Random::Value();
    // The refused 2.0 was not stored, so the script is empty after one draw. Running out throws
    // instead of repeating or falling back to the shared generator.
    EXPECT_THROW(Random::Value(), std::logic_error);
    // A script that ran out can be extended, and the failed draw did not skip the new value.
    script.Append(0.75);
    EXPECT_EQ(Random::Value(), 0.75f);
}

TEST_F(RandomTest, ScriptedNextUIntScalesTheDraw)
{
    ScriptedRandom script{0.5, 1.0, 0.0};
    EXPECT_EQ(script.NextUInt(), 0x80000000u);
    // 1.0 times 2^32 does not fit in 32 bits, so the result is held at the largest word instead of
    // wrapping to 0.
    EXPECT_EQ(script.NextUInt(), 0xFFFFFFFFu);
    EXPECT_EQ(script.NextUInt(), 0u);
}

TEST_F(RandomTest, InjectedSourceIsUsedUntilReset)
{
    const RandomState before = Random::State();
    ScriptedRandom script{0.5};
    Random::SetSource(&script);
    EXPECT_EQ(&Random::Source(), &script);
    EXPECT_EQ(Random::Value(), 0.5f);
    // Draws from the injected source leave the shared generator untouched.
    EXPECT_EQ(Random::State(), before);
    // A null source brings the shared generator back.
    Random::SetSource(nullptr);
    Random::InitState(42);
    const float shared = Random::Value();
    // Seeding again makes the draw after the inner scope comparable with the recorded one. They
    // match only if the scope restored the shared source and its scripted draw did not advance the
    // shared generator.
    Random::InitState(42);
    {
        ScriptedRandom inner{0.1};
        ScopedRandomSource scoped(inner);
        EXPECT_FLOAT_EQ(Random::Value(), 0.1f);
    }
    EXPECT_EQ(Random::Value(), shared);
}

TEST_F(RandomTest, GeometricDrawsHaveTheirShapeAndDrawCounts)
{
    for (int i = 0; i < 500; ++i)
    {
        ASSERT_NEAR(Random::OnUnitSphere().Magnitude(), 1.0f, 1e-5f);
        ASSERT_LE(Random::InsideUnitSphere().Magnitude(), 1.0f + 1e-6f);
        ASSERT_LE(Random::InsideUnitCircle().Magnitude(), 1.0f + 1e-6f);
        const Quaternion q = Random::RotationUniform();
        // The dot product of a quaternion with itself is its squared length, so this checks that
        // the rotation is normalized.
        ASSERT_NEAR(Quaternion::Dot(q, q), 1.0f, 1e-5f);
    }

    // Worked: circle angle 0.25 turn, radius sqrt(0.25); sphere z = 1 - 2 * 0.5 = 0 at longitude 0.25 turn,
    // then radius cbrt(0.125).
    ScriptedRandom script{0.25, 0.25, 0.5, 0.25, 0.5, 0.25, 0.125, 0.0, 0.0, 0.0};
    ScopedRandomSource scoped(script);
    EXPECT_TRUE(ComponentsNear(Random::InsideUnitCircle(), {0.0f, 0.5f}, 1e-6f));
    EXPECT_TRUE(ComponentsNear(Random::OnUnitSphere(), {0.0f, 1.0f, 0.0f}, 1e-6f));
    EXPECT_TRUE(ComponentsNear(Random::InsideUnitSphere(), {0.0f, 0.5f, 0.0f}, 1e-6f));
    // u1 = 0, u2 = 0, u3 = 0: (sqrt(1) sin 0, sqrt(1) cos 0, 0, 0) = a half turn about y.
    EXPECT_TRUE(SameRotation(Random::RotationUniform(), Quaternion::Euler(0, 180, 0)));
    // The calls took two, two, three and three draws. Changing any of these counts would shift
    // later results for the same seed.
    EXPECT_EQ(script.Remaining(), 0u);
}

} // namespace engine
