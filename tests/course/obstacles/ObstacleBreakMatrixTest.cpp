/*
 * Pits six breakers against seven obstacles and compares each of the 42 results with a table.
 * Every pair gets a newly built obstacle and breaker, so no break carries over to the next. Build
 * hides the differences between obstacles behind Built: a pointer for TryBreak and a closure that
 * tells whether the look changed. The table follows one rule: a breaker wins when its strength
 * reaches the resistance or when the obstacle is forced by it.
 */
#include "course/obstacles/GlassScript.h"
#include "course/obstacles/GlassVisual.h"
#include "course/obstacles/IronObstacle.h"
#include "course/obstacles/Pinata.h"
#include "course/obstacles/Ramp.h"
#include "course/obstacles/ScaleScript.h"
#include "course/obstacles/Target.h"
#include "course/obstacles/TreeObstacleScript.h"
#include "engine/physics/Collider.h"
#include "tests/course/obstacles/ObstacleFixture.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>

namespace course
{
namespace
{

using testing::ObstacleFixture;

// The breakers of the game with their strengths.
struct BreakerKind
{
    const char* name;
    bool chisel;
    int strength;
};
// The order fixes the columns of MatrixRow::broken, so an entry added or moved here needs the same
// change in every row. Strength 0 still beats the target, whose resistance is 0.
constexpr std::array<BreakerKind, 6> kBreakers{{{"chisel", true, 0},
                                                {"fever chisel", true, 20},
                                                {"held roll", false, 0},
                                                {"held big roll", false, 1},
                                                {"thrown big roll", false, 3},
                                                {"glove", false, 1000}}};

// An obstacle as the matrix sees it: what the breakers contest, and whether its look changed.
struct Built
{
    run::IBreakable* breakable;
    // The closure refers to the obstacle or its trigger, so it must run after the hit and while
    // the obstacle still exists.
    std::function<bool()> changed;
};

enum class Kind
{
    Glass,
    Pinata,
    Ramp,
    Iron,
    Scale,
    Tree,
    Target
};

struct MatrixRow
{
    const char* name;
    Kind kind;
    int resistance;
    std::array<bool, kBreakers.size()>
        broken;  // by chisel, fever chisel, held roll, held big roll, thrown, glove
    bool counts; // raises Breaker::OnBreak
};

class ObstacleBreakMatrixTest : public ObstacleFixture
{
protected:
    static bool Shown(const engine::Handle<engine::GameObject>& object)
    {
        return object && object->ActiveSelf();
    }
    // A sturdy obstacle changes nothing: its trigger stays on.
    template <typename T> static Built Sturdy()
    {
        T& obstacle = MakeObstacle<T>();
        // The obstacle's type depends on T, so the template keyword is needed for GetComponent to
        // be read as a template call.
        const engine::Handle<engine::Collider> trigger = obstacle.template GetComponent<engine::Collider>();
        return {&obstacle, [trigger] { return !trigger->IsEnabled(); }};
    }
    static Built Build(Kind kind)
    {
        switch (kind)
        {
        case Kind::Glass:
        {
            GlassScript& pane = MakeGlass();
            return {&pane, [&pane] { return Shown(pane.GetGlassVisual()->m_BrokenObject); }};
        }
        case Kind::Pinata:
        {
            Pinata& pinata = MakePinata();
            return {&pinata, [&pinata] { return Shown(pinata.m_BrokenPinata); }};
        }
        case Kind::Ramp:
        {
            Ramp& ramp = MakeRamp();
            return {&ramp, [&ramp] { return Shown(ramp.m_RampBroken); }};
        }
        case Kind::Iron:
            return Sturdy<IronObstacle>();
        case Kind::Scale:
            return Sturdy<ScaleScript>();
        case Kind::Tree:
            return Sturdy<TreeObstacleScript>();
        case Kind::Target:
        {
            Target& target = MakeTarget(false);
            return {&target, [&target] { return target.Broken && Shown(target.TargetBroken); }};
        }
        }
        // Reached only by a value outside the enumerators; its null breakable stops the matrix
        // test at the ASSERT.
        return {};
    }
};

TEST_F(ObstacleBreakMatrixTest, EachBreakerBreaksWhatItBeatsAndOnlyCountingBreaksAreRaised)
{
    MakeGame();
    // The ramp shows both ways to win: the chisel with strength 0 forces it, while the thrown roll
    // with 3 falls short of 100 and the glove with 1000 reaches it.
    const MatrixRow rows[] = {
        // name, kind, resistance: chisel, fever, held, held big, thrown big, glove; counts
        {"glass", Kind::Glass, 1, {false, true, false, true, true, true}, true},
        {"pinata", Kind::Pinata, 1, {false, true, false, true, true, true}, false},
        {"ramp", Kind::Ramp, 100, {true, true, false, false, false, true}, false},
        {"iron", Kind::Iron, 10, {false, true, false, false, false, true}, false},
        {"scale", Kind::Scale, 10, {false, true, false, false, false, true}, false},
        {"tree", Kind::Tree, 10, {false, true, false, false, false, true}, false},
        {"target", Kind::Target, 0, {true, true, true, true, true, true}, true},
    };
    for (const MatrixRow& row : rows)
    {
        for (size_t b = 0; b < kBreakers.size(); ++b)
        {
            const BreakerKind& kind = kBreakers[b];
            SCOPED_TRACE(std::string(row.name) + " by " + kind.name);
            breaks.clear();
            const Built obstacle = Build(row.kind);
            ASSERT_NE(obstacle.breakable, nullptr);
            EXPECT_EQ(obstacle.breakable->Resistance(), row.resistance);
            run::Breaker& breaker = kind.chisel ? MakeChisel(kind.strength) : MakeBreaker(kind.strength);

            EXPECT_EQ(breaker.TryBreak(*obstacle.breakable), row.broken[b]);
            // Sturdiness is read off the resistance of 10, so a new row with that resistance must
            // also be one that keeps its model.
            const bool sturdy = row.resistance == 10;
            EXPECT_EQ(obstacle.changed(), row.broken[b] && !sturdy) << "a sturdy obstacle keeps its model";
            EXPECT_EQ(breaks.size(), row.broken[b] && row.counts ? 1u : 0u);
            if (!breaks.empty())
            {
                EXPECT_EQ(breaks[0].breaker, &breaker);
                // The interface pointer is cast across to the component side of the same object,
                // since the event records a component.
                EXPECT_EQ(breaks[0].broken, dynamic_cast<engine::Component*>(obstacle.breakable));
            }
            RunFrames();
        }
    }
}

TEST_F(ObstacleBreakMatrixTest, OnlyTheChiselForcesARamp)
{
    Ramp& ramp = MakeRamp();
    EXPECT_TRUE(ramp.IsForceBreaker(MakeChisel(0)));
    // 99 is one short of the ramp's 100, and force does not depend on strength: the chisel forces
    // with 0.
    EXPECT_FALSE(ramp.IsForceBreaker(MakeBreaker(99)));
    for (Kind kind : {Kind::Glass, Kind::Pinata, Kind::Iron, Kind::Target})
        EXPECT_FALSE(Build(kind).breakable->IsForceBreaker(MakeChisel(0))) << static_cast<int>(kind);
}

} // namespace
} // namespace course
