/*
 * Checks a straight section copied from a template that a few shape settings describe: what it
 * builds, how its caps come and go, and how it measures a dig point. Each test gets an
 * uninitialised copy from the fixture and calls Init with a trunk count before it touches caps or
 * dig points. Where chance plays a part, a scripted list of draws stands in for the random source,
 * which fixes both the values and how many may be taken. Whether a removed object is really gone
 * is checked only after frames have run.
 */
#include "course/path/SectionStraight.h"

#include "course/path/DugWaveScript.h"
#include "engine/core/Templates.h"
#include "engine/core/Transform.h"
#include "engine/math/Random.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "tests/course/path/PathFixture.h"

#include <gtest/gtest.h>

namespace course
{
namespace
{

using testing::PathAssetPath;
using testing::SectionAsset;
using testing::SectionShape;

class SectionStraightTest : public testing::PathFixture
{
protected:
    // The random source is reset first because it still points at m_Draws, which is freed when the
    // fixture object is destroyed after this call.
    void TearDown() override
    {
        engine::Random::ResetSource();
        PathFixture::TearDown();
    }

    // A copy of a section template built from `shape`, not yet initialised.
    SectionStraight& MakeSection(const SectionShape& shape)
    {
        // The template is installed again under the same name at each call, so one test can make
        // sections of several shapes; the copy returned is the latest one.
        InstallPathAssets({SectionAsset("Tested", shape)});
        engine::GameObject* copy = engine::Templates::Instantiate(PathAssetPath("Tested"));
        EXPECT_NE(copy, nullptr);
        return *copy->GetComponent<SectionStraight>();
    }

    // Every draw the section takes comes from `draws`; drawing more fails the test.
    void ScriptDraws(std::vector<double> draws)
    {
        // The old script is freed here while it may still be the current source, so the SetSource
        // call has to follow at once, with no draw in between.
        m_Draws = std::make_unique<engine::ScriptedRandom>(std::move(draws));
        engine::Random::SetSource(m_Draws.get());
    }

    // Owns the scripted draws, while the engine gets a plain pointer to them; it has to live until
    // the source is replaced or reset.
    std::unique_ptr<engine::ScriptedRandom> m_Draws;
};

// Init takes a number of trunks, each 24 long: 3 trunks give a Lenght of 72 and start at z 0, 24
// and 48. A width of 2 scales the trunks and the end cap in x and y but not in z, and also sets
// the wave's depth limit to 1.19 x 2 = 2.38. The end cap sits at Lenght, while both caps keep the
// same height of 0.25.
TEST_F(SectionStraightTest, InitBuildsALogOfTrunksWithItsGrooveAndCaps)
{
    SectionStraight& section = MakeSection({.width = 2});
    // The two materials are separate objects, so the comparison below also catches the wave taking
    // them in the wrong order.
    section.Material_IN = engine::Material::Create("Lit");
    section.Material_OUT = engine::Material::Create("Lit");
    section.Init(3);
    section.AddStartExtremity();
    section.AddEndExtremity();

    EXPECT_EQ(section.TypeOfSection, SectionType::STRAIGHT);
    EXPECT_EQ(section.TrunkCount, 3);
    EXPECT_EQ(section.Lenght, 72);
    const DugWaveScript& wave = *section.DugWave;
    EXPECT_EQ(wave.LenghtMax, 72);
    EXPECT_FLOAT_EQ(wave.DepthMax, 1.19f * 2);
    EXPECT_EQ(wave.Width, 2);
    EXPECT_EQ(wave.GetComponent<engine::MeshRenderer>()->GetSharedMaterials(),
              (std::vector<std::shared_ptr<engine::Material>>{section.Material_IN, section.Material_OUT}));

    ASSERT_EQ(section.Trunks.size(), 3u);
    for (size_t i = 0; i < 3; ++i)
    {
        const engine::Transform& trunk = section.Trunks[i]->GetTransform();
        EXPECT_EQ(trunk.GetLocalPosition(), engine::Vector3(0, 0, 24.0f * static_cast<float>(i)));
        EXPECT_EQ(trunk.GetLocalScale(), engine::Vector3(2, 2, 1));
    }
    EXPECT_EQ(section.StartExtremity->GetTransform().GetLocalPosition(), engine::Vector3(0, 0.25f, 0));
    EXPECT_EQ(section.EndExtremity->GetTransform().GetLocalPosition(), engine::Vector3(0, 0.25f, 72));
    EXPECT_EQ(section.EndExtremity->GetTransform().GetLocalScale(), engine::Vector3(2, 2, 1));
}

// Branch steps, turns and scales come from the draws in that order, three per branch, the refused one
// included; the first branch past Lenght - 1 ends the row.
TEST_F(SectionStraightTest, BranchesStopAtTheFirstOnePastTheLengthLessOne)
{
    // With one trunk Lenght is 24, so the limit is 23. Steps of 2.5 keep nine branches, the last
    // at 22.5, and refuse the tenth at 25. Steps of 1 keep 23 branches, the last exactly at 23,
    // and refuse the one at 24.
    const struct
    {
        const char* name;
        double stepDraw; // 0: steps of 1, 1: steps of 2.5
        size_t kept;
        float lastZ;
    } cases[] = {
        {"steps of 2.5", 1, 9, 22.5f},
        {"steps of 1: a branch exactly at Lenght - 1 stays", 0, 23, 23},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        StartOver();
        SectionStraight& section = MakeSection({.trunks = false, .caps = false, .branches = true});
        std::vector<double> draws;
        // Runs to c.kept inclusive to supply the refused branch's three draws as well: 10 x 3 = 30
        // for the long steps and 24 x 3 = 72 for the short ones.
        for (size_t i = 0; i <= c.kept; ++i)
            draws.insert(draws.end(), {c.stepDraw, 0.5, 0});
        ScriptDraws(draws);

        section.Init(1);
        // Nothing left over proves that the row took the refused branch's draws too and then
        // stopped.
        EXPECT_EQ(m_Draws->Remaining(), 0u);
        ASSERT_EQ(section.Branches.size(), c.kept);
        const engine::Transform& last = section.Branches.back()->GetTransform();
        EXPECT_FLOAT_EQ(last.GetLocalPosition().z, c.lastZ);
        EXPECT_NEAR(last.GetLocalPosition().y, -0.5f - 0.8f, 1e-5) << "turned 180 degrees, then lifted";
        EXPECT_EQ(last.GetLocalScale(), engine::Vector3(0.5f, 0.5f, 0.5f));
        // The children are counted after a frame so that the refused branch, if it was ever made,
        // has no excuse to be there: 9 + 1 or 23 + 1 remain.
        RunFrames(1);
        EXPECT_EQ(section.GetTransform().ChildCount(), static_cast<int>(c.kept) + 1)
            << "branches and the wave";
    }
}

// HaveEnd records which call came last, not whether a cap exists. The first half shows this on a
// section without cap templates, and the second half shows that real caps are made once, kept on a
// repeated call and destroyed on removal.
TEST_F(SectionStraightTest, CapsComeOnceAndHaveEndFollowsTheCallsNotTheTemplates)
{
    SectionStraight& bare = MakeSection({.caps = false});
    bare.Init(1);
    // Set by hand so that the false expected after the removal can only come from
    // RemoveEndExtremity itself.
    bare.HaveEnd = true;
    bare.RemoveEndExtremity();
    EXPECT_FALSE(bare.HaveEnd) << "no cap to remove";
    bare.AddEndExtremity();
    EXPECT_TRUE(bare.HaveEnd) << "no template to make one";
    EXPECT_FALSE(bare.EndExtremity);

    SectionStraight& capped = MakeSection({.perfectSign = true});
    capped.Init(1);
    capped.AddStartExtremity();
    // A copy of the handle, because the section's own field is emptied on removal; the copy later
    // tells whether the object itself is gone.
    const engine::Handle<engine::GameObject> start = capped.StartExtremity;
    capped.AddStartExtremity();
    EXPECT_EQ(capped.StartExtremity, start);
    capped.AddEndExtremity();
    const engine::Handle<engine::GameObject> end = capped.EndExtremity;
    capped.RemoveStartExtremity();
    capped.RemoveEndExtremity();
    EXPECT_FALSE(capped.StartExtremity);
    EXPECT_FALSE(capped.EndExtremity);
    EXPECT_FALSE(capped.HaveEnd);
    // The section forgets its caps at once, but the objects are only expected to be gone after a
    // frame has passed.
    RunFrames(1);
    EXPECT_FALSE(start);
    EXPECT_FALSE(end);
    EXPECT_FALSE(capped.m_PerfectSign) << "the perfect sign goes with the end cap";
}

// The counterpart of the end of the test above: the perfect sign is removed together with an
// existing end cap, so a removal that finds no cap leaves it alone.
TEST_F(SectionStraightTest, RemovingNoEndCapKeepsThePerfectSign)
{
    SectionStraight& section = MakeSection({.caps = false, .perfectSign = true});
    section.Init(1);
    section.RemoveEndExtremity();
    RunFrames(1);
    EXPECT_TRUE(section.m_PerfectSign);
}

TEST_F(SectionStraightTest, ADetachedEndCapFallsOffPushedByTheSpeedAndGoesAfter5Seconds)
{
    // Physics is installed in this test alone, the only one whose end cap carries a rigidbody.
    engine::Physics::Install();
    SectionStraight& section = MakeSection({.physicalEndCap = true});
    section.Init(1);
    section.AddEndExtremity();
    const engine::Handle<engine::GameObject> cap = section.EndExtremity;
    // Detaching takes exactly three draws; a fourth would fail the test, and one too few would
    // show in Remaining below.
    ScriptDraws({0.5, 0.25, 1});

    section.DetachEndExtremity(12);
    EXPECT_EQ(m_Draws->Remaining(), 0u);
    EXPECT_EQ(cap->GetTransform().GetParent(), nullptr);
    const auto& body = *cap->GetComponent<engine::Rigidbody>();
    EXPECT_FALSE(body.IsKinematic());
    EXPECT_EQ(body.GetInterpolation(), engine::RigidbodyInterpolation::Interpolate);
    // Velocity is impulse over mass: (3, 6, 15) / 2 = (1.5, 3, 7.5). The upward and forward parts
    // grow with the speed passed in.
    EXPECT_EQ(body.GetVelocity(), engine::Vector3(3, 6, 15) / 2)
        << "impulse (3, 0.5 x 12, 1.25 x 12), mass 2";

    // The cap must outlive frame 245 and be gone by frame 255, so the 5 seconds have to end
    // between the two. A different default frame time in the fixture would move that window.
    RunFrames(245);
    EXPECT_TRUE(cap);
    RunFrames(10);
    EXPECT_FALSE(cap);
}

TEST_F(SectionStraightTest, AnEndCapWithoutABodyStaysOn)
{
    SectionStraight& section = MakeSection({});
    section.Init(1);
    section.AddEndExtremity();
    // An empty script makes any draw a failure, so the section has to notice the absent body
    // before it asks for random values.
    ScriptDraws({});
    section.DetachEndExtremity(12);
    EXPECT_EQ(section.EndExtremity->GetTransform().GetParent(), &section.GetTransform());
}

// Depth is the section's height minus the point's, so 2 - 1.7 = 0.3, and a point above the section
// gives a negative depth that is not clamped. Length is the distance along z, 110 - 100 = 10, and
// is held at Lenght: z 190 lies 90 ahead but gives 72. The sideways offset changes neither value.
TEST_F(SectionStraightTest, ADigPointIsMeasuredFromTheSectionAndTakenAtTheEndPastIt)
{
    SectionStraight& section = MakeSection({});
    section.GetTransform().SetPosition({1, 2, 100});
    section.Init(3);
    const struct
    {
        engine::Vector3 point;
        float depth;
        float length;
    } cases[] = {
        {{1.2f, 1.7f, 110}, 0.3f, 10},
        {{1, 2.5f, 100}, -0.5f, 0},
        {{1, 1, 172}, 1, 72},
        {{0.5f, 1, 190}, 1, 72},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.point.z);
        const SectionStraight::DigPortion portion = section.PortionAt(c.point);
        EXPECT_NEAR(portion.Depth, c.depth, 1e-5);
        EXPECT_NEAR(portion.Length, c.length, 1e-4);
        // No result is checked here; the call only has to cope with every point, including those
        // above the section and past its end.
        section.AddDigPoint(c.point);
    }
}

} // namespace
} // namespace course
