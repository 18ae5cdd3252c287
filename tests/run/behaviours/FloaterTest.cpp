/*
 * Exercises a floating body against water at a known level, from the volume and immersion sums up
 * to whole simulated seconds. Some tests call Init, CalculVariable or BuoyForce directly and run
 * no frames, so the physics cannot disturb the numbers; others let RunFrames drive the component
 * and read the body afterwards. The values pass from one stage to the next through the component's
 * public fields: the immersion gives the volume in water, that volume gives the push, and the
 * submerged buoys share the push out by their force factors. Expected values are worked out by
 * hand from box sizes, masses and densities.
 */
#include "run/behaviours/Floater.h"

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "tests/engine/physics/PhysicsFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace run
{
namespace
{

// Has to match the gravity Floater multiplies by, because the push expected by the immersion test
// is built from it.
constexpr float kG = 9.81f;
// Length of one physics step in seconds; multiplied by a force on a body of mass 1 it gives the
// velocity gained in that step.
constexpr float kStep = 0.02f;

// Water at height 0 and floating boxes with a mesh, a renderer, a box collider and a body.
class FloaterTest : public engine::testing::PhysicsFixture
{
protected:
    // Adds the mesh, renderer and body before the Floater, so the component finds them all in
    // place whenever it looks. The defaults give a mass of 1, which lets tests read a force
    // straight from a change in velocity. Passing gravity as false leaves the water as the source
    // of vertical motion.
    Floater& MakeFloater(const engine::Vector3& size, const engine::Vector3& position, bool gravity = true,
                         float mass = 1.0f)
    {
        engine::GameObject& object = MakeBox("float", position, size);
        object.AddComponent<engine::MeshFilter>()->SetMesh(engine::Primitives::Box(size));
        object.AddComponent<engine::MeshRenderer>();
        engine::Rigidbody& body = AddBody(object);
        body.SetUseGravity(gravity);
        body.SetMass(mass);
        return *object.AddComponent<Floater>();
    }
    static engine::Rigidbody& BodyOf(Floater& floater) { return *floater.GetComponent<engine::Rigidbody>(); }
};

struct ImmersionCase
{
    const char* name;
    float centreY; // box of size (1, 2, 1), water at 0
    float rate;
};

class FloaterImmersionTest : public FloaterTest, public ::testing::WithParamInterface<ImmersionCase>
{
};

TEST_P(FloaterImmersionTest, ImmersionVolumesAndPushFollowTheWorldBox)
{
    Floater& floater = MakeFloater({1, 2, 1}, {3, GetParam().centreY, 0});
    // Both calls are made by hand and no frame runs, so the box is still exactly at the height
    // given by the case.
    floater.Init();
    floater.CalculVariable();
    EXPECT_FLOAT_EQ(floater.ImmersionRate, GetParam().rate);
    EXPECT_FLOAT_EQ(floater.VolumeTotal, 2.0f);
    EXPECT_FLOAT_EQ(floater.VolumeInWater, 2.0f * GetParam().rate);
    // Push is volume in water x density x g, with the default density of 2. For the centre at the
    // surface that is 1 x 2 x 9.81 = 19.62.
    EXPECT_NEAR(floater.ArchimedesPush, 2.0f * GetParam().rate * 2.0f * kG, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Heights, FloaterImmersionTest,
                         ::testing::Values(ImmersionCase{"CentreAtTheSurface", 0.0f, 0.5f},
                                           ImmersionCase{"QuarterUnder", 0.5f, 0.25f},
                                           ImmersionCase{"WhollyAbove", 5.0f, 0.0f},
                                           ImmersionCase{"WhollyBelow", -5.0f, 1.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FloaterTest, ABoxAboveTheWaterGetsNoForce)
{
    // With gravity off, even a tiny force from the water would leave a velocity, which is why the
    // comparison with zero can be exact.
    Floater& floater = MakeFloater({1, 1, 1}, {0, 2, 0}, false);
    RunFrames(3);
    EXPECT_TRUE(floater.IsBuoyInit);
    EXPECT_EQ(floater.Buoys.size(), 8u);
    EXPECT_TRUE(
        std::none_of(floater.Buoys.begin(), floater.Buoys.end(), [](const auto& b) { return b.InWater; }));
    EXPECT_EQ(BodyOf(floater).GetVelocity(), engine::Vector3::Zero());
    EXPECT_FLOAT_EQ(floater.GetTransform().GetPosition().y, 2.0f);
}

TEST_F(FloaterTest, ImmersionControlSetsTheDensityAtWhichTheBodyWouldRestThere)
{
    // The volume is 1 x 2 x 2 = 4, of which half should be submerged. A mass of 1 is then carried
    // by 2 units of water, so the density must become 1 / (4 x 0.5) = 0.5.
    Floater& floater = MakeFloater({1, 2, 2}, {0, 0, 0}, true, 1.0f);
    floater.ImmersionControl = 0.5f;
    RunFrames(1);
    EXPECT_FLOAT_EQ(floater.Density, 0.5f);
}

TEST_F(FloaterTest, ImmersionControlLeavesTheDensityAloneForABoxWithoutVolume)
{
    Floater& floater = MakeFloater({1, 1, 1}, {0, 0, 0});
    // The flat mesh replaces the one MakeFloater set, while the collider keeps its height. A
    // volume of 0 therefore shows that the sizes follow the mesh.
    floater.GetComponent<engine::MeshFilter>()->SetMesh(engine::Primitives::Box({1, 0, 1}));
    floater.Init();
    floater.CalculVariable();
    // Solving for the density would divide the mass by a volume of 0. The call has to leave the
    // default of 2 in place instead of storing an infinite value.
    floater.SetImmersionRate(0.5f);
    EXPECT_FLOAT_EQ(floater.VolumeTotal, 0.0f);
    EXPECT_FLOAT_EQ(floater.ImmersionRate, 0.0f);
    EXPECT_FLOAT_EQ(floater.Density, 2.0f);
}

TEST_F(FloaterTest, ASingleCornerUnderWaterCarriesTheWholePush)
{
    Floater& floater = MakeFloater({1, 1, 1}, {0, 0, 0}, false);
    engine::Transform& transform = floater.GetTransform();
    // Turning about all three axes puts the corners at different heights, so a water level can be
    // found that covers just one of them.
    transform.SetRotation(engine::Quaternion::Euler(35, 20, 45));
    std::vector<float> heights;
    // Works out the eight world corners independently of the component, from the box's half size
    // of 0.5.
    for (float x : {-0.5f, 0.5f})
        for (float y : {-0.5f, 0.5f})
            for (float z : {-0.5f, 0.5f})
                heights.push_back(transform.TransformPoint({x, y, z}).y);
    std::sort(heights.begin(), heights.end());
    // Guards the setup: if the two lowest corners were nearly level, rounding could decide how
    // many are under water.
    ASSERT_GT(heights[1] - heights[0], 0.05f);
    // Half way between the lowest and second lowest corner, so one is submerged and the other
    // seven stay dry.
    floater.Level = (heights[0] + heights[1]) / 2;

    RunFrames(1);
    int inWater = 0;
    for (const Floater::Buoy& buoy : floater.Buoys)
    {
        if (buoy.InWater)
        {
            ++inWater;
            EXPECT_FLOAT_EQ(buoy.ForceFactor, 1.0f);
            EXPECT_FLOAT_EQ(buoy.WorldPosition.y, heights[0]);
        }
    }
    EXPECT_EQ(inWater, 1);
    EXPECT_GT(floater.ArchimedesPush, 0.0f);
    // The first step's speeds are zero: the push alone, through one step.
    EXPECT_NEAR(BodyOf(floater).GetVelocity().y, floater.ArchimedesPush * kStep, 1e-4f);
}

// Tilted by 20 degrees about z, the box has its corners in pairs of equal height. Two lie at about
// -0.44 and two at about -0.10, so four buoys are submerged and have to share a total factor of 1.
TEST_F(FloaterTest, ForceFactorsOfTheSubmergedBuoysAddUpToOneDeeperOnesPushingHarder)
{
    Floater& floater = MakeFloater({1, 1, 1}, {0, 0.2f, 0}, false);
    floater.GetTransform().SetRotation(engine::Quaternion::Euler(0, 0, 20));
    RunFrames(1);
    float sum = 0;
    const Floater::Buoy* deepest = nullptr;
    for (const Floater::Buoy& buoy : floater.Buoys)
    {
        if (buoy.InWater)
        {
            sum += buoy.ForceFactor;
            // Depth is signed and falls as a buoy goes down, so the smallest value marks the
            // deepest one.
            if (!deepest || buoy.Depth < deepest->Depth)
                deepest = &buoy;
        }
    }
    ASSERT_NE(deepest, nullptr);
    EXPECT_NEAR(sum, 1.0f, 1e-5f);
    for (const Floater::Buoy& buoy : floater.Buoys)
    {
        if (buoy.InWater)
        {
            // Less or equal, because the other corner of the lowest pair has the same depth and so
            // the same share.
            EXPECT_LE(buoy.ForceFactor, deepest->ForceFactor);
        }
    }
}

struct DragCase
{
    const char* name;
    float low;
    float high;
    float expectedPerLiquidMass; // upward force over VolumeInWater x Density
};

class FloaterDragTest : public FloaterTest, public ::testing::WithParamInterface<DragCase>
{
};

TEST_P(FloaterDragTest, ABuoySinkingByATenthPerStepIsHeldBackUpwards)
{
    Floater& floater = MakeFloater({1, 1, 1}, {0, 0, 0});
    // BuoyForce reads these fields as they stand. No frame may run between here and the call, or
    // the component would work them out afresh. A push of 0 leaves the drag alone in the result.
    floater.ArchimedesPush = 0;
    // A volume of 0.5 times a density of 2 makes a liquid mass of 1, so the force equals the
    // case's expected value without further scaling.
    floater.VolumeInWater = 0.5f;
    floater.Density = 2;
    floater.LowViscosity = GetParam().low;
    floater.HighViscosity = GetParam().high;
    Floater::Buoy buoy;
    buoy.Speed = {0, -0.1f, 0};
    buoy.ForceFactor = 1;
    const engine::Vector3 force = floater.BuoyForce(buoy);
    EXPECT_NEAR(force.y, GetParam().expectedPerLiquidMass, 1e-5f);
    EXPECT_FLOAT_EQ(force.x, 0.0f);
    EXPECT_FLOAT_EQ(force.z, 0.0f);
}

INSTANTIATE_TEST_SUITE_P(Viscosities, FloaterDragTest,
                         ::testing::Values(DragCase{"Linear", 1, 0, 0.1f}, DragCase{"Quadratic", 0, 1, 0.01f},
                                           DragCase{"Both", 100, 100, 11.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

// Checks all terms together, with a buoy that carries a quarter of the whole. Drag opposes the
// motion on its own axis, so a negative z speed yields a positive z force.
TEST_F(FloaterTest, TheForceIsTheBuoysShareOfPushAndDrag)
{
    Floater& floater = MakeFloater({1, 1, 1}, {0, 0, 0});
    floater.ArchimedesPush = 10;
    floater.VolumeInWater = 1;
    floater.Density = 1;
    floater.LowViscosity = 2;
    floater.HighViscosity = 3;
    Floater::Buoy buoy;
    buoy.Speed = {0.2f, 0, -0.5f};
    buoy.ForceFactor = 0.25f;
    const engine::Vector3 force = floater.BuoyForce(buoy);
    // The quadratic term squares the component itself, 0.2 x 0.2 = 0.04, and not the length of the
    // speed vector. The result is 0.25 x -0.52 = -0.13.
    EXPECT_NEAR(force.x, 0.25f * (-2 * 0.2f - 3 * 0.04f), 1e-5f);
    EXPECT_NEAR(force.y, 0.25f * 10, 1e-5f);
    EXPECT_NEAR(force.z, 0.25f * (2 * 0.5f + 3 * 0.25f), 1e-5f);
}

TEST_F(FloaterTest, ABodyDroppedOnTheWaterComesToRestAtTheControlledImmersion)
{
    // The body starts with its underside at -0.2, a fifth submerged, and so sinks at first. The
    // control sets the density to 2 / (1 x 0.5) = 4, at which half the box displaces a mass of 2
    // and balances the weight with the centre at 0.
    Floater& floater = MakeFloater({1, 1, 1}, {0, 0.3f, 0}, true, 2.0f);
    floater.ImmersionControl = 0.5f;
    // Long enough for the drag to damp the bobbing; the tolerances below allow for what little is
    // left of it.
    RunFrames(500);
    EXPECT_NEAR(floater.ImmersionRate, 0.5f, 0.02f);
    EXPECT_NEAR(floater.GetTransform().GetPosition().y, 0.0f, 0.02f);
    EXPECT_NEAR(BodyOf(floater).GetVelocity().y, 0.0f, 0.05f);
}

TEST_F(FloaterTest, AKinematicBodyIsLeftAlone)
{
    // Wholly under water, where a body that did respond would be pushed up at once.
    Floater& floater = MakeFloater({1, 1, 1}, {0, -1, 0});
    BodyOf(floater).SetKinematic(true);
    RunFrames(3);
    // The kinematic check comes before the buoys are set up, so not even the initialisation takes
    // place.
    EXPECT_FALSE(floater.IsBuoyInit);
    EXPECT_FLOAT_EQ(floater.GetTransform().GetPosition().y, -1.0f);
}

TEST_F(FloaterTest, AMeshBuiltLaterIsWaitedForSilently)
{
    // Created before the floater, so that an error logged while the component is being added would
    // be counted too.
    engine::LogCapture capture;
    Floater& floater = MakeFloater({1, 1, 1}, {0, 0, 0}, false);
    // The filter is still there and merely has no mesh yet. That counts as a state to wait
    // through, unlike the missing components in the next test, which are reported.
    floater.GetComponent<engine::MeshFilter>()->SetMesh(nullptr);
    RunFrames(3);
    EXPECT_FALSE(floater.IsBuoyInit);
    floater.GetComponent<engine::MeshFilter>()->SetMesh(engine::Primitives::Box({1, 1, 1}));
    RunFrames(1);
    EXPECT_TRUE(floater.IsBuoyInit);
    // The frame that finds the mesh also applies the push; no extra frame is needed in between.
    EXPECT_GT(BodyOf(floater).GetVelocity().y, 0.0f);
    EXPECT_EQ(capture.Count(engine::LogLevel::Error), 0);
}

TEST_F(FloaterTest, WithoutAMeshOrARendererItDoesNothingAndSaysSoOnce)
{
    engine::LogCapture capture;
    engine::GameObject& object = MakeBox("bare", {0, -1, 0});
    AddBody(object).SetUseGravity(false);
    Floater& floater = *object.AddComponent<Floater>();
    RunFrames(5);
    EXPECT_FALSE(floater.IsBuoyInit);
    EXPECT_TRUE(floater.Buoys.empty());
    // Five frames but one message: the failure is remembered and not reported again on every
    // frame.
    EXPECT_EQ(capture.Count(engine::LogLevel::Error, "does not float"), 1);
    // The body is looked up even though the floater gives up for want of a mesh.
    EXPECT_EQ(floater.RB.Get(), object.GetComponent<engine::Rigidbody>());
}

} // namespace
} // namespace run
