/*
 * These tests drive a roll through its public calls and compare what it exposes with expected
 * values computed in the tests. The fixture installs physics, keeps a state manager in PLAY and
 * counts win signals, while its factories build either a held roll (kinematic trigger) or a thrown
 * one (solid and moving). The growth tests feed AddToSpiral and then read the mesh sections,
 * transform and collider; the collision tests mostly call OnTriggerEnter or OnCollisionEnter
 * directly, so no simulation step blurs the numbers. The parameterized suite at the end loads a
 * scene, makes a roll under a chosen game state and ends it in one of several ways. Destruction
 * takes effect only after a frame has run, which is why RunFrames follows Destroy wherever the
 * result matters.
 */
#include "run/roll/SpiralScrit.h"

#include "course/level/LevelManagerScript.h"
#include "course/level/Objective.h"
#include "course/lootboxes/IBox.h"
#include "course/path/Section.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicMaterial.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/services/Services.h"
#include "run/breaking/IBreakable.h"
#include "run/chisel/ChiselScript.h"
#include "run/flow/GameScript.h"
#include "run/flow/GameStateManager.h"
#include "run/roll/SpiralMesh.h"
#include "run/score/ScoreManager.h"
#include "tests/sdk/SdkFixture.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>
#include <limits>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace run
{
namespace
{

using engine::Vector3;

// With this radius at the rolled angle 0 a length l rolls exactly l degrees: step angles are exact floats.
constexpr float kOneDegreePerUnit = 57.29578f;
// Widest step in degrees that stays a single section. A step of 12.8 degrees is 3.2 times this and
// is rounded up to 4 sections of 3.2 degrees each.
constexpr float kResolution = 4;

// A curl that doubles its radius over the first turn, so each sub-section's radius shows which angle it came
// from: r(a) = kOneDegreePerUnit x (1 + a / 360).
engine::AnimationCurve GrowingCurve()
{
    // Two keys joined by a straight line: at 90 degrees the radius is 1.25 x kOneDegreePerUnit, at
    // 360 it is exactly double.
    return engine::AnimationCurve::Linear(0, kOneDegreePerUnit, 360, 2 * kOneDegreePerUnit);
}
// Closed form of GrowingCurve, so expected radii do not come from the curve class under use. It
// matches the curve only between 0 and 360 degrees, and the tests that use it stay well inside
// that range.
float GrowingRadius(float angle)
{
    return kOneDegreePerUnit * (1 + angle / 360);
}

// An obstacle that records its breaks (with the breaker) into a shared log and may force any breaker.
class RollTarget : public engine::Component, public IBreakable
{
    ENGINE_TYPE(RollTarget, engine::Component)
public:
    int Resistance() const override { return resistance; }
    void SetResistance(int value) override { resistance = value; }
    // Keeps the breaker's address so that a test can check which roll did it. The shared log is
    // optional; with one attached, the break lands in the same list as the score events and their
    // order can be compared.
    void Break(Breaker& breaker) override
    {
        brokenBy.push_back(&breaker);
        if (log)
            log->push_back("break");
    }
    // Ignores the breaker: a forced target gives way whatever the strength, which is how a roll of
    // strength 0 breaks a resistance of 1000.
    bool IsForceBreaker(const Breaker&) const override { return forced; }

    int resistance = 0;
    bool forced = false;
    std::vector<Breaker*> brokenBy;
    std::vector<std::string>* log = nullptr;
};
ENGINE_REGISTER_TYPE(RollTarget, "tests.run.roll.RollTarget")
{
    type.Implements<IBreakable>();
}

// A loot box that records how it was made to react.
class RecordingBox : public engine::Component, public course::IBox
{
    // Only the two flags and the two Play calls matter to the tests; the remaining overrides
    // return fixed values or do nothing because the interface demands them.
    ENGINE_TYPE(RecordingBox, engine::Component)
public:
    bool Openable() const override { return openable; }
    void SetOpenable(bool value) override { openable = value; }
    bool Animable() const override { return animable; }
    void SetAnimable(bool value) override { animable = value; }
    bool Jackpot() const override { return false; }
    void SetJackpot(bool) override {}
    bool Deadly() const override { return false; }
    void SetDeadly(bool) override {}
    float Depth() const override { return 1; }
    void SetDepth(float) override {}
    engine::Transform& BoxTransform() override { return GetTransform(); }
    Vector3 StartPosition() const override { return {}; }
    Vector3 EndPosition() const override { return Vector3::Forward(); }
    // Both reactions go into one list, so a test also notices a box that opened and refused, or
    // reacted twice.
    void PlayOpenable() override { reactions.push_back("open"); }
    void PlayUnopenable() override { reactions.push_back("refuse"); }
    void SetVisible(float, float) override {}
    void SetInvisible() override {}
    void LockBox() override {}

    bool openable = false;
    bool animable = false;
    std::vector<std::string> reactions;
};
ENGINE_REGISTER_TYPE(RecordingBox, "tests.run.roll.RecordingBox")
{
    type.Implements<course::IBox>();
}

// A breaker that is not a roll and adds no behaviour of its own, for handing to a roll's Break.
class RollBreaker : public Breaker
{
    ENGINE_TYPE(RollBreaker, Breaker)
};
ENGINE_REGISTER_TYPE(RollBreaker, "tests.run.roll.RollBreaker") {}

// A roll as its template builds it (mesh, renderer, kinematic body, trigger mesh collider), under a blade,
// with a run state manager kept across scene loads and a counter of the level's win signals.
class SpiralScritTest : public sdk::testing::SdkFixture
{
protected:
    // The base fixture comes up first, then physics, then the manager, so that objects made by a
    // test find all three in place.
    void SetUp() override
    {
        SdkFixture::SetUp();
        engine::Physics::Install();
        engine::GameObject& manager = engine::GameObject::Create("GameStateManager");
        // Without this the manager would go down with the level when a test loads the next scene,
        // and that case could no longer be told apart from the one where the manager is missing.
        engine::Runtime::DontDestroyOnLoad(manager);
        states = manager.AddComponent<GameStateManager>();
        // PLAY is the neutral start: a roll woken in this state is not a finish line roll. Tests
        // that need one switch to FINISH before creating it.
        states->ChangeState(GameState::PLAY);
        course::Objective::NotifyWin.Subscribe([this] { ++wins; });
    }
    // The state event is static and outlives the fixture's objects, so it is cleared before the
    // base tears them down. The scene builder is process-wide too and is taken out for the next
    // test.
    void TearDown() override
    {
        GameStateManager::OnGameStateChanged.Clear();
        engine::SceneManager::SetBuilder(nullptr);
        SdkFixture::TearDown();
    }

    // The configuration has to be stored before the SDK starts. Tests call this before making
    // their rolls, so the cohort is settled by the time two rolls meet.
    void UseCohort(const std::string& cohort)
    {
        engine::Services::Configure({.cohort = cohort});
        StartSdk();
    }

    // Moved and turned away from the origin on purpose: a roll parented here has different local
    // and world positions, so mixing up the two spaces fails the comparison.
    static engine::Transform& MakeBlade()
    {
        engine::GameObject& blade = engine::GameObject::Create("Chisel");
        blade.GetTransform().SetPosition({3, 1, 7});
        blade.GetTransform().SetRotation(engine::Quaternion::Euler(0, 90, 0));
        return blade.GetTransform();
    }

    // Fields are set before the roll wakes, as a template sets them.
    static SpiralScrit& MakeRoll(const engine::AnimationCurve& curve = GrowingCurve(),
                                 float resolution = kResolution, engine::Transform* parent = nullptr,
                                 const Vector3& localPosition = Vector3::Zero())
    {
        engine::GameObject& object = engine::GameObject::Create("Roll", parent);
        // Held inactive while components and fields are put in place. Activating at the end wakes
        // the roll with its curve and resolution already set, and these are checked at that
        // moment.
        object.SetActive(false);
        // Has to precede waking, because InitPosition is taken from the local position then and
        // later steps measure the centre's height from it.
        object.GetTransform().SetLocalPosition(localPosition);
        object.AddComponent<engine::MeshFilter>();
        object.AddComponent<engine::MeshRenderer>();
        object.AddComponent<SpiralMesh>();
        engine::Rigidbody* body = object.AddComponent<engine::Rigidbody>();
        // Kinematic means held by the chisel. The roll reads this flag to decide whether an
        // obstacle can break it off.
        body->SetKinematic(true);
        body->SetUseGravity(false);
        object.AddComponent<engine::MeshCollider>()->SetTrigger(true);
        SpiralScrit* roll = object.AddComponent<SpiralScrit>();
        roll->RadiusByAngle = curve;
        roll->MinResolutionInDeg = resolution;
        // A fresh instance for each roll, so comparing pointers proves that the collider received
        // this roll's own material.
        roll->FinishSpiralPhysicMaterial = std::make_shared<engine::PhysicMaterial>();
        object.SetActive(true);
        return *roll;
    }

    // A thrown big roll: solid, simulated without gravity, on layer 9, `sections` sections long (30 degrees
    // apart on radius 1).
    static SpiralScrit& MakeThrownRoll(int sections, const Vector3& position, const Vector3& velocity)
    {
        SpiralScrit& roll = MakeRoll();
        // Sections go straight into the mesh, bypassing AddToSpiral, so the roll's Angle, position
        // and collider geometry are not changed. Three sections lie at 0, 30 and 60 degrees, two
        // at 0 and 30: the section count alone decides which roll is longer.
        for (int k = 0; k < sections; ++k)
            roll.SpiralMeshComponent()->AddSection(30 * static_cast<float>(k), 1, 1, 0.1f);
        roll.GetGameObject().SetLayer(9);
        roll.SpiralMC()->SetTrigger(false);
        roll.SpiralMC()->SetConvex(true);
        // The body leaves kinematic mode before it gets its velocity, since a kinematic body is
        // moved by its transform and not by velocity.
        roll.SpiralRB()->SetKinematic(false);
        roll.GetTransform().SetPosition(position);
        // A tilt that a merge must remove; starting upright, the check for an identity rotation
        // afterwards would prove nothing.
        roll.GetTransform().SetRotation(engine::Quaternion::Euler(30, 0, 0));
        roll.SpiralRB()->SetVelocity(velocity);
        return roll;
    }

    // The target sits at the origin with a default box. Tests either pass its collider to the roll
    // by hand or move it onto the roll themselves.
    static RollTarget& MakeTarget(int resistance, bool forced = false)
    {
        engine::GameObject& object = engine::GameObject::Create("Wall");
        object.AddComponent<engine::BoxCollider>();
        RollTarget* target = object.AddComponent<RollTarget>();
        target->resistance = resistance;
        target->forced = forced;
        return *target;
    }

    // `other` as the roll's collision sees it, touching at `point`.
    static engine::Collision CollisionWith(SpiralScrit& other, const Vector3& point = Vector3::Zero())
    {
        // Fields not filled here, such as the relative velocity, keep their defaults; merge
        // results depend on the rolls' own bodies instead.
        engine::Collision collision;
        collision.gameObject = &other.GetGameObject();
        collision.collider = other.SpiralMC();
        collision.rigidbody = other.SpiralRB();
        engine::ContactPoint contact;
        contact.point = point;
        collision.contacts.push_back(contact);
        return collision;
    }

    // The two rolls of a merge: p of three sections, q of `sections`, meeting with the poses and velocities
    // below.
    static constexpr Vector3 kPStart{2, 1, 10}, kPVelocity{3, 0, 4};
    // Both rolls start off the centre line on opposite sides, so the return to x = 0 shows. P's
    // velocity is a 3-4-5 triangle with speed exactly 5, and Q moves straight ahead at 6.
    static constexpr Vector3 kQStart{-2, 1, 11}, kQVelocity{0, 0, 6};
    static SpiralScrit& MakeP() { return MakeThrownRoll(3, kPStart, kPVelocity); }
    static SpiralScrit& MakeQ(int sections) { return MakeThrownRoll(sections, kQStart, kQVelocity); }

    // Delivers the contact to both rolls, as physics does. The second call still runs when the
    // first has already marked a roll for destruction, so a merge has to hold up under both
    // reports.
    static void Merge(SpiralScrit& a, SpiralScrit& b)
    {
        a.OnCollisionEnter(CollisionWith(b));
        b.OnCollisionEnter(CollisionWith(a));
    }

    GameStateManager* states = nullptr;
    int wins = 0;
};

// Compares by distance rather than by component, with room for float rounding, and prints the
// actual vector because a bare distance says little about which axis is off.
void ExpectNear(const Vector3& actual, const Vector3& expected, const char* what)
{
    EXPECT_LE(Vector3::Distance(actual, expected), 1e-4f)
        << what << ": (" << actual.x << ", " << actual.y << ", " << actual.z << ")";
}

TEST_F(SpiralScritTest, AtCreationTheRollIsTheNewestUnbreakableByForceAndRemembersItsPlace)
{
    engine::Transform& blade = MakeBlade();
    SpiralScrit& first = MakeRoll(GrowingCurve(), kResolution, &blade, {0, 0.5f, 0.25f});
    EXPECT_EQ(SpiralScrit::LastSpiralCreated(), &first);
    EXPECT_EQ(first.Resistance(), SpiralScrit::kResistance);
    EXPECT_EQ(first.Strength(), 0);
    ExpectNear(first.InitPosition, {0, 0.5f, 0.25f}, "InitPosition is local");
    EXPECT_FALSE(first.IsFinishLineSpiral());
    EXPECT_EQ(first.SpiralMC()->GetMaterial(), nullptr) << "the template's surface, before the finish line";

    // The finish line status is settled when the roll wakes, so the state changes before the
    // second roll is made. The first one was checked under PLAY.
    states->ChangeState(GameState::FINISH);
    SpiralScrit& second = MakeRoll();
    EXPECT_EQ(SpiralScrit::LastSpiralCreated(), &second);
    EXPECT_TRUE(second.IsFinishLineSpiral());
    EXPECT_EQ(second.SpiralMC()->GetMaterial(), second.FinishSpiralPhysicMaterial);

    // The first roll is still alive at this point, yet the newest is reported as null: there is no
    // falling back to an earlier roll.
    engine::Runtime::Destroy(&second.GetGameObject());
    RunFrames(1);
    EXPECT_EQ(SpiralScrit::LastSpiralCreated(), nullptr) << "a destroyed roll counts as absent";
}

// The section is assigned after the roll has woken, which works because the materials are swapped
// at the first frame and not at waking. Inside wood goes to slot 0, outside wood to slot 1.
TEST_F(SpiralScritTest, AtItsFirstFrameTheRollTakesTheWoodOfItsSectionInsideThenOutside)
{
    engine::GameObject& log = engine::GameObject::Create("Section");
    course::Section* section = log.AddComponent<course::Section>();
    section->Material_IN = engine::Material::Create();
    section->Material_OUT = engine::Material::Create();
    const std::shared_ptr<engine::Material> own = engine::Material::Create();

    SpiralScrit& cut = MakeRoll();
    cut.Section = section;
    SpiralScrit& orphan = MakeRoll();
    // Both slots start with the same material, distinct from the section's two, so a swap of only
    // one slot or in the wrong order is visible.
    for (SpiralScrit* roll : {&cut, &orphan})
        roll->GetComponent<engine::MeshRenderer>()->SetSharedMaterials({own, own});
    RunFrames(1);

    EXPECT_EQ(cut.GetComponent<engine::MeshRenderer>()->GetSharedMaterials(),
              (std::vector<std::shared_ptr<engine::Material>>{section->Material_IN, section->Material_OUT}));
    EXPECT_EQ(orphan.GetComponent<engine::MeshRenderer>()->GetSharedMaterials(),
              (std::vector<std::shared_ptr<engine::Material>>{own, own}))
        << "without a section the template's materials stay";
}

TEST_F(SpiralScritTest, AStepWiderThanTheResolutionIsSplitIntoSectionsRampingFromTheLastOne)
{
    struct Case
    {
        const char* name;
        float lenght; // rolls as many degrees
        int sections;
    };
    // The first section of each roll is at angle 0, 1 wide and 0.1 thick; the step asks for 2 and 0.5.
    const Case cases[] = {{"half the resolution", 2, 1},
                          {"exactly the resolution", 4, 1},
                          {"three times", 12, 3},
                          {"3.2 times", 12.8f, 4}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SpiralScrit& roll = MakeRoll();
        // A step of length 0 still adds one section. It supplies the start values for the ramp and
        // leaves the angle at 0, so the next step is measured at the radius where length equals
        // degrees.
        roll.AddToSpiral(0, 1, 0.1f);
        roll.AddToSpiral(c.lenght, 2, 0.5f);
        const float s = c.lenght;
        EXPECT_FLOAT_EQ(roll.Angle, s);

        const std::vector<SpiralMesh::Section>& sections = roll.SpiralMeshComponent()->Sections();
        ASSERT_EQ(sections.size(), static_cast<size_t>(1 + c.sections));
        const int n = c.sections;
        for (int i = 1; i <= n; ++i)
        {
            SCOPED_TRACE(i);
            const SpiralMesh::Section& section = sections[static_cast<size_t>(i)];
            // One section takes the step as given; split ones interpolate from the last section, each at the
            // radius of the angle before it.
            const float g = static_cast<float>(i) / static_cast<float>(n);
            const float before = s * static_cast<float>(i - 1) / static_cast<float>(n);
            // Sections are laid a quarter turn behind the roll's own angle, hence the 90 degrees
            // taken off.
            EXPECT_NEAR(section.Angle, s * g - 90, 1e-4f);
            EXPECT_NEAR(section.Radius, GrowingRadius(before), 1e-3f);
            EXPECT_NEAR(section.Width, n == 1 ? 2 : 1 + g, 1e-6f);
            EXPECT_NEAR(section.Thickness, n == 1 ? 0.5f : 0.1f + 0.4f * g, 1e-6f);
        }
        // After a split step the current values are those asked for, not an intermediate of the
        // ramp; they are the start of the next ramp.
        EXPECT_FLOAT_EQ(roll.GetCurrentWidth(), 2);
        EXPECT_FLOAT_EQ(roll.GetCurrentThickness(), 0.5f);
        // Each case starts with a new roll, and the old one is really gone before the next is
        // made.
        engine::Runtime::Destroy(&roll.GetGameObject());
        RunFrames(1);
    }
}

// With no earlier section the two quantities are treated differently. 12 degrees give 3 sections
// whose thickness climbs 0.2, 0.4, 0.6, while the width is 2 from the start, although the current
// width read 0 before the step.
TEST_F(SpiralScritTest, TheFirstStepOfARollRampsItsThicknessUpFromNothingAtTheStepsWidth)
{
    SpiralScrit& roll = MakeRoll();
    EXPECT_EQ(roll.GetCurrentWidth(), 0);
    EXPECT_EQ(roll.GetCurrentThickness(), 0);
    roll.AddToSpiral(12, 2, 0.6f);
    const std::vector<SpiralMesh::Section>& sections = roll.SpiralMeshComponent()->Sections();
    ASSERT_EQ(sections.size(), 3u);
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_NEAR(sections[i].Thickness, 0.2f * static_cast<float>(i + 1), 1e-6f) << i;
        EXPECT_FLOAT_EQ(sections[i].Width, 2) << i;
    }
}

// The height is computed afresh from InitPosition at each step and does not add up over steps:
// first 0.1 + 57.30 above it, then 0.2 + 57.93, not the sum of both. The rotation, by contrast,
// follows the total angle.
TEST_F(SpiralScritTest, EachStepTurnsTheRollAndRaisesItsCentreByTheRadiusBeforeTheStepAndHalfTheThickness)
{
    engine::Transform& blade = MakeBlade();
    const Vector3 init{0, 0.5f, 0.25f};
    SpiralScrit& roll = MakeRoll(GrowingCurve(), kResolution, &blade, init);
    engine::Transform& transform = roll.GetTransform();

    roll.AddToSpiral(4, 1, 0.2f);
    ExpectNear(transform.GetLocalPosition(), init + Vector3(0, 0.1f + GrowingRadius(0), 0), "after one step");
    EXPECT_LT(engine::Quaternion::Angle(transform.GetLocalRotation(), engine::Quaternion::Euler(4, 0, 0)),
              0.01f);

    // Read before the second step because that step rolls on this radius, not on the one it ends
    // with. At 4 degrees it is 57.93.
    const float radius = roll.GetRadius();
    EXPECT_NEAR(radius, GrowingRadius(4), 1e-3f);
    roll.AddToSpiral(12, 1, 0.4f);
    // The constant serves here as degrees per radian: arc length over radius gives radians. 12 /
    // 57.93 x 57.30 is 11.87, so the total is 15.87 degrees.
    const float turned = 4 + 12 / radius * kOneDegreePerUnit;
    EXPECT_NEAR(roll.Angle, turned, 1e-4f);
    ExpectNear(transform.GetLocalPosition(), init + Vector3(0, 0.2f + radius, 0), "after two steps");
    EXPECT_LT(
        engine::Quaternion::Angle(transform.GetLocalRotation(), engine::Quaternion::Euler(turned, 0, 0)),
        0.01f);
}

// On this radius each step turns 1 degree, below the resolution, so a step is exactly one section.
// The first section brings 16 vertices and the second 8 more, and only then does the collider get
// a mesh.
TEST_F(SpiralScritTest, TheColliderTakesTheMeshOnlyOnceItHasMoreThanOneSection)
{
    SpiralScrit& roll = MakeRoll();
    roll.AddToSpiral(1, 1, 0.1f);
    ASSERT_EQ(roll.SpiralMeshComponent()->Vertices().size(), 16u);
    EXPECT_EQ(roll.SpiralMC()->GetMesh(), nullptr);

    roll.AddToSpiral(1, 1, 0.1f);
    const std::shared_ptr<const engine::CollisionMesh> geometry = roll.SpiralMC()->GetMesh();
    ASSERT_NE(geometry, nullptr);
    const SpiralMesh& mesh = *roll.SpiralMeshComponent();
    EXPECT_EQ(geometry->vertices, mesh.Vertices());
    // The collider has one index list for both materials: the first material's triangles followed
    // by the second's, in that order.
    std::vector<uint32_t> indices(mesh.TriangleMat1().begin(), mesh.TriangleMat1().end());
    indices.insert(indices.end(), mesh.TriangleMat2().begin(), mesh.TriangleMat2().end());
    EXPECT_EQ(geometry->indices, indices);

    // The earlier geometry is held through this step. It must keep its 24 vertices, so whoever
    // still uses it is not affected by the mesh growing.
    roll.AddToSpiral(1, 1, 0.1f);
    EXPECT_NE(roll.SpiralMC()->GetMesh(), geometry) << "each step hands the collider new geometry";
    EXPECT_EQ(geometry->vertices.size(), 24u) << "the geometry it had is its own";
}

// How far the roll's collider may lie inside the exact hull of its mesh.
constexpr float kHullTolerance = 0.0021f;

// Whether the two point sets span the same convex solid to within `tolerance`: the same farthest reach in a
// spread of directions.
bool SameHull(const std::vector<Vector3>& a, const std::vector<Vector3>& b, float tolerance)
{
    // The farthest a set extends along a direction. A hull is defined by these values, so points
    // inside it do not matter and sets of very different sizes can match. An empty set would give
    // the huge negative start value.
    const auto reach = [](const std::vector<Vector3>& points, const Vector3& direction)
    {
        float farthest = -1e30f;
        for (const Vector3& p : points)
            farthest = std::max(farthest, Vector3::Dot(p, direction));
        return farthest;
    };
    // Heights run from 0.995 down to -0.995 in steps of 0.01, while the turn about the axis
    // advances by the golden angle, in radians, so neighbouring directions do not line up in
    // columns.
    for (int i = 0; i < 200; ++i)
    {
        // Points of a spiral on the sphere: directions spread evenly.
        const float y = 1 - 2 * (static_cast<float>(i) + 0.5f) / 200;
        const float r = std::sqrt(1 - y * y);
        const float phi = 2.39996f * static_cast<float>(i);
        const Vector3 direction(r * std::cos(phi), y, r * std::sin(phi));
        // The difference is taken both ways: a hull that sticks out too far fails just as one that
        // falls short.
        if (std::abs(reach(a, direction) - reach(b, direction)) > tolerance)
            return false;
    }
    return true;
}

TEST_F(SpiralScritTest, AConvexColliderTakesTheCornersOfTheWholeRollsHullAtEveryStep)
{
    // The game's curl: from 0.15 to 0.8 over ten turns, then round on itself; the later turns wrap the
    // earlier ones, which fall inside the hull.
    SpiralScrit& roll = MakeRoll(engine::AnimationCurve::Linear(0, 0.15f, 3600, 0.8f), 10);
    roll.SpiralMC()->SetConvex(true);
    const SpiralMesh& mesh = *roll.SpiralMeshComponent();
    // Thickness grows from 0.05 to about 0.25 over the run, so the outline keeps changing and the
    // hull has to be kept up to date, not computed once.
    for (int step = 0; step < 400; ++step)
    {
        roll.AddToSpiral(0.25f, 1, 0.05f + 0.0005f * static_cast<float>(step));
        // Checks steps 49, 99 and so on up to 399, eight in all; comparing every vertex along 200
        // directions at each step would be slow.
        if (step % 50 != 49)
            continue;
        const std::shared_ptr<const engine::CollisionMesh> geometry = roll.SpiralMC()->GetMesh();
        ASSERT_NE(geometry, nullptr);
        // In convex mode the geometry is a bare set of corners flagged as such, with no triangles,
        // unlike the copy of the mesh that a non-convex collider gets.
        EXPECT_TRUE(geometry->hullCorners);
        EXPECT_TRUE(geometry->indices.empty());
        EXPECT_LT(geometry->vertices.size(), mesh.Vertices().size() / 2) << "step " << step;
        EXPECT_TRUE(SameHull(geometry->vertices, mesh.Vertices(), kHullTolerance)) << "step " << step;
    }
}

// Each step turns 0.25 / 0.8 radians, about 17.9 degrees, and is split in two at a resolution of
// 10. That makes about 1600 sections and over 10000 vertices, yet the corners must stay under 300,
// so the collider's cost must not grow with the number of turns.
TEST_F(SpiralScritTest, ARollTurningOnItselfKeepsAFewCornersWithinTheToleranceOfItsHull)
{
    SpiralScrit& roll = MakeRoll(engine::AnimationCurve::Linear(0, 0.8f, 1, 0.8f), 10);
    roll.SpiralMC()->SetConvex(true);
    // Forty turns at one radius and thickness: every turn lays its corners on the last one's.
    for (int step = 0; step < 800; ++step)
        roll.AddToSpiral(0.25f, 1, 0.1f);
    const std::shared_ptr<const engine::CollisionMesh> geometry = roll.SpiralMC()->GetMesh();
    ASSERT_NE(geometry, nullptr);
    const std::vector<Vector3>& vertices = roll.SpiralMeshComponent()->Vertices();
    ASSERT_GT(vertices.size(), 10000u);
    EXPECT_LT(geometry->vertices.size(), 300u);
    EXPECT_TRUE(SameHull(geometry->vertices, vertices, kHullTolerance));
}

// Each bad field is replaced on its own and logs one error, so a bad curve leaves a good
// resolution alone and two bad fields give two errors. For the curve a single key at or below zero
// is enough, even if the others are fine.
TEST_F(SpiralScritTest, ARadiusCurveOrResolutionThatCannotWorkIsRefusedForTheDefault)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        const char* name;
        engine::AnimationCurve curve;
        float resolution;
        int errors;
        bool defaultCurve;
        float resolutionUsed;
    };
    const engine::AnimationCurve usable = engine::AnimationCurve::Constant(0, 360, 0.5f);
    const Case cases[] = {
        {"usable", usable, 6, 0, false, 6},
        {"no keys", engine::AnimationCurve(), 6, 1, true, 6},
        {"a key at zero", engine::AnimationCurve{{0, 0.3f}, {720, 0}}, 6, 1, true, 6},
        {"a negative key", engine::AnimationCurve{{0, -0.2f}}, 6, 1, true, 6},
        {"resolution zero", usable, 0, 1, false, 10},
        {"negative resolution", usable, -5, 1, false, 10},
        {"resolution not a number", usable, nan, 1, false, 10},
        {"both", engine::AnimationCurve(), 0, 2, true, 10},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Has to be listening before the roll is made, since the errors are logged while it wakes.
        engine::LogCapture capture;
        SpiralScrit& roll = MakeRoll(c.curve, c.resolution);
        EXPECT_EQ(capture.Count(engine::LogLevel::Error, "SpiralScrit"), c.errors);
        EXPECT_EQ(roll.MinResolutionInDeg, c.resolutionUsed);
        // The default curl starts at 0.15 and opens to 0.8 over ten turns.
        EXPECT_NEAR(roll.GetRadius(0), c.defaultCurve ? 0.15f : 0.5f, 1e-6f);
        // 3600 degrees lies far beyond the usable curve's last key at 360, where the curve holds
        // its final value of 0.5.
        EXPECT_NEAR(roll.GetRadius(3600), c.defaultCurve ? 0.8f : 0.5f, 1e-6f);

        // Proves that the replaced values are the ones in use: a zero radius or resolution would
        // otherwise end up as a divisor here.
        roll.AddToSpiral(1, 1, 0.1f);
        EXPECT_TRUE(std::isfinite(roll.Angle));
        EXPECT_FALSE(roll.SpiralMeshComponent()->Sections().empty());
    }
}

TEST_F(SpiralScritTest, AStepOnAVanishingRadiusStaysFiniteAndIsSplitIntoAtMostSixtyFourSections)
{
    // A multiplier of 0 would make the radius vanish; GetRadius must still return something above
    // zero because the step divides by it.
    ChiselScript::Links.SpiralSizeMultiplier = [] { return 0.0f; };
    SpiralScrit& roll = MakeRoll(engine::AnimationCurve::Constant(0, 360, 0.5f), 10);
    const float radius = roll.GetRadius();
    EXPECT_GT(radius, 0);
    roll.AddToSpiral(1, 1, 0.1f);
    // At 10 degrees each, 64 sections cover 640 degrees. A longer turn is not cut short: the count
    // stops at 64 and each section spans more than the resolution, while Angle still receives the
    // full turn.
    EXPECT_EQ(roll.SpiralMeshComponent()->Sections().size(), 64u);
    EXPECT_NEAR(roll.Angle, 1 / radius * kOneDegreePerUnit, 0.01f);
    for (const SpiralMesh::Section& section : roll.SpiralMeshComponent()->Sections())
        ASSERT_TRUE(std::isfinite(section.Angle) && section.Radius > 0);
}

TEST_F(SpiralScritTest, BecomingBigMakesTheRollStrongOnceAndAnnouncesIt)
{
    SpiralScrit& roll = MakeRoll();
    int announced = 0;
    // A signal carrying any other roll adds 100, so one counter checks both how often it fired and
    // for whom.
    roll.OnStrongerSpiral.Subscribe([&](SpiralScrit& big) { announced += &big == &roll ? 1 : 100; });

    roll.SetIsBigSpiral(true);
    EXPECT_TRUE(roll.IsBigSpiral());
    EXPECT_EQ(roll.Strength(), 1);
    EXPECT_EQ(announced, 1);

    roll.SetStrength(3); // thrown big
    roll.SetIsBigSpiral(true);
    EXPECT_EQ(roll.Strength(), 3) << "already big: nothing changes";
    EXPECT_EQ(announced, 1);

    // Clearing the flag does not undo the strength, which stays at the 3 set in between.
    roll.SetIsBigSpiral(false);
    EXPECT_FALSE(roll.IsBigSpiral());
    EXPECT_EQ(roll.Strength(), 3);
}

// A tie counts as strong enough: strength 1 breaks resistance 1 but not 2. When the roll is too
// weak, nothing is broken and nothing is scored.
TEST_F(SpiralScritTest, TheRollBreaksWhatItIsStrongEnoughForAndScoresTheLevelTimesAHundredFirst)
{
    course::LevelManagerScript* levels =
        engine::GameObject::Create("LevelManager").AddComponent<course::LevelManagerScript>();
    // Level index 3 gives 3 x 100 = 300 points for each break.
    levels->SetCurrentLevelIndex(3);
    struct Case
    {
        const char* name;
        int strength;
        int resistance;
        bool forced;
        bool breaks;
    };
    const Case cases[] = {
        {"held, weaker", 0, 1, false, false},     {"big, a tie", 1, 1, false, true},
        {"big, weaker", 1, 2, false, false},      {"thrown big, stronger", 3, 2, false, true},
        {"thrown big, a tie", 3, 3, false, true}, {"forced", 0, 1000, true, true},
    };
    std::vector<std::string> log;
    ScoreManager* score = engine::GameObject::Create("ScoreManager").AddComponent<ScoreManager>();
    // Score and break write into the same list, which is what lets the test require the score to
    // come first.
    ScoreManager::OnScoreAdded.Subscribe([&](int points)
                                         { log.push_back("score " + std::to_string(points)); });
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        log.clear();
        SpiralScrit& roll = MakeRoll();
        roll.SetStrength(c.strength);
        RollTarget& target = MakeTarget(c.resistance, c.forced);
        target.log = &log;
        roll.OnTriggerEnter(*target.GetComponent<engine::Collider>());
        if (c.breaks)
        {
            EXPECT_EQ(log, (std::vector<std::string>{"score 300", "break"}));
            ASSERT_EQ(target.brokenBy.size(), 1u);
            EXPECT_EQ(target.brokenBy[0], &roll);
        }
        else
        {
            EXPECT_TRUE(log.empty());
        }
    }

    // A collider whose object carries no breakable component must be passed over without score or
    // error.
    log.clear();
    SpiralScrit& roll = MakeRoll();
    roll.OnTriggerEnter(*engine::GameObject::Create("Bare").AddComponent<engine::BoxCollider>());
    EXPECT_TRUE(log.empty()) << "nothing breakable there";

    // The manager is gone only after the frame. The new target has resistance 0, which the roll's
    // strength of 0 ties, so it breaks even though nobody takes the score.
    engine::Runtime::Destroy(&score->GetGameObject());
    RunFrames(1);
    RollTarget& target = MakeTarget(0);
    roll.OnTriggerEnter(*target.GetComponent<engine::Collider>());
    EXPECT_EQ(target.brokenBy.size(), 1u) << "without the score manager the break still happens";
}

// Here physics finds the contact by itself. Each step turns 0.5 / 0.5 radians, about 57.3 degrees,
// and is split into 15 sections at a resolution of 4, so the trigger has geometry to overlap with.
TEST_F(SpiralScritTest, AHeldRollBreaksAnObstacleItsTriggerOverlaps)
{
    SpiralScrit& roll = MakeRoll(engine::AnimationCurve::Constant(0, 360, 0.5f));
    roll.AddToSpiral(0.5f, 1, 0.1f);
    roll.AddToSpiral(0.5f, 1, 0.1f);
    ASSERT_NE(roll.SpiralMC()->GetMesh(), nullptr);
    RollTarget& target = MakeTarget(0);
    // Adding wood has lifted the roll's centre by its radius and half its thickness, so the box is
    // placed where the roll is now and not at the origin.
    target.GetTransform().SetPosition(roll.GetTransform().GetPosition());
    target.GetComponent<engine::BoxCollider>()->SetSize({3, 3, 3});
    RunFrames(2);
    // Two frames of overlap still count as one break, since the trigger reports entering and not
    // staying.
    ASSERT_EQ(target.brokenBy.size(), 1u);
    EXPECT_EQ(target.brokenBy[0], &roll);
}

// Each of the first two rolls misses one condition: the older is still kinematic but no longer the
// newest, the thrown one is the newest but not kinematic. Only the third meets both.
TEST_F(SpiralScritTest, OnlyTheHeldNewestRollIsBrokenOffTheChisel)
{
    Breaker& pendulum = *engine::GameObject::Create("Pendulum").AddComponent<RollBreaker>();
    SpiralScrit& older = MakeRoll();
    SpiralScrit& thrown = MakeRoll();
    thrown.SpiralRB()->SetKinematic(false);
    older.Break(pendulum);
    thrown.Break(pendulum);
    EXPECT_FALSE(older.BrokenByObstacle()) << "not the newest";
    EXPECT_FALSE(thrown.BrokenByObstacle()) << "no longer held";

    SpiralScrit& held = MakeRoll();
    EXPECT_FALSE(held.IsForceBreaker(pendulum));
    held.Break(pendulum);
    EXPECT_TRUE(held.BrokenByObstacle());
}

// Traced: the scale becomes 1.2, the forward speed 5 + 6 / 2 = 8 and the lift 5 / 5 = 1. The
// sideways speed of 3 is dropped and x goes from 2 to 0, while y and z stay. The absorbed roll's
// own count remains 0.
TEST_F(SpiralScritTest, InTheCohortTheLongerOfTwoBigThrownRollsAbsorbsTheShorter)
{
    UseCohort("MergeSpiral");
    SpiralScrit& p = MakeP();
    SpiralScrit& q = MakeQ(2);
    ASSERT_GT(p.GetTotalLenght(), q.GetTotalLenght());
    Merge(p, q);

    EXPECT_FALSE(p.GetGameObject().IsMarkedForDestroy());
    EXPECT_TRUE(q.GetGameObject().IsMarkedForDestroy());
    ExpectNear(p.GetTransform().GetLocalScale(), {1.2f, 1.2f, 1.2f}, "scale");
    EXPECT_LT(engine::Quaternion::Angle(p.GetTransform().GetLocalRotation(), engine::Quaternion::Identity()),
              0.01f);
    ExpectNear(p.SpiralRB()->GetAngularVelocity(), {7, 0, 0}, "spin");
    // Speed 5: lifted by a fifth of it, sent on with it plus half the absorbed roll's forward speed.
    ExpectNear(p.SpiralRB()->GetVelocity(), {0, 1, 8}, "velocity");
    ExpectNear(p.GetTransform().GetPosition(), {0, 1, 10}, "back on the centre line");
    EXPECT_EQ(p.NbMerge(), 1);
    EXPECT_EQ(q.NbMerge(), 0);
}

// Pass the pose and velocity the roll was made with. Comparing all of them catches a merge that
// was only partly carried out, such as a recentred roll that kept its size.
void ExpectUntouched(const SpiralScrit& roll, const Vector3& position, const Vector3& velocity)
{
    EXPECT_FALSE(roll.GetGameObject().IsMarkedForDestroy());
    ExpectNear(roll.GetTransform().GetLocalScale(), Vector3::One(), "scale");
    ExpectNear(roll.GetTransform().GetPosition(), position, "position");
    ExpectNear(roll.SpiralRB()->GetVelocity(), velocity, "velocity");
    EXPECT_EQ(roll.NbMerge(), 0);
}

// Only the vertical part is taken over, 6 from the relative velocity, while x and z stay the
// roll's own 1 and 9. The last case is openable but not animable: it neither reacts nor changes
// the velocity, so the animable flag is the one that gates everything.
TEST_F(SpiralScritTest, AThrownRollOpensAnAnimableBoxOrMakesItRefuseTakingTheRelativeVerticalVelocity)
{
    struct Case
    {
        bool animable;
        bool openable;
        std::vector<std::string> reactions;
        float velocityY;
    };
    const Case cases[] = {
        {true, true, {"open"}, 6},
        {true, false, {"refuse"}, 6},
        {false, true, {}, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << c.animable << c.openable);
        SpiralScrit& roll = MakeThrownRoll(3, {0, 2, 20}, {1, 0, 9});
        // Moves the roll off layer 9, showing that boxes react without the roll being on the big
        // rolls' layer.
        roll.GetGameObject().SetLayer(8);
        engine::GameObject& object = engine::GameObject::Create("LootBox");
        object.AddComponent<engine::BoxCollider>();
        RecordingBox* box = object.AddComponent<RecordingBox>();
        box->animable = c.animable;
        box->openable = c.openable;
        engine::Collision collision;
        collision.gameObject = &object;
        collision.collider = object.GetComponent<engine::BoxCollider>();
        collision.relativeVelocity = {-1, 6, -9};
        collision.contacts.push_back({});
        roll.OnCollisionEnter(collision);
        EXPECT_EQ(box->reactions, c.reactions);
        ExpectNear(roll.SpiralRB()->GetVelocity(), {1, c.velocityY, 9}, "x and z kept");
    }
}

// With equal lengths neither roll wins: both are marked for destruction and no merge is counted.
TEST_F(SpiralScritTest, TwoBigThrownRollsOfEqualLengthBothGo)
{
    UseCohort("MergeSpiral");
    SpiralScrit& p = MakeP();
    SpiralScrit& q = MakeQ(3);
    Merge(p, q);
    EXPECT_TRUE(p.GetGameObject().IsMarkedForDestroy());
    EXPECT_TRUE(q.GetGameObject().IsMarkedForDestroy());
    EXPECT_EQ(p.NbMerge(), 0);
}

// The same pair that merges in the cohort test, so the cohort is the only difference.
TEST_F(SpiralScritTest, OutsideTheCohortThrownRollsNeverMerge)
{
    UseCohort("Default");
    SpiralScrit& p = MakeP();
    SpiralScrit& q = MakeQ(2);
    Merge(p, q);
    ExpectUntouched(p, kPStart, kPVelocity);
    ExpectUntouched(q, kQStart, kQVelocity);
}

TEST_F(SpiralScritTest, ARollAbsorbsOnlyARollOnTheLayerOfBigThrownOnes)
{
    UseCohort("MergeSpiral");
    SpiralScrit& p = MakeP();
    SpiralScrit& q = MakeQ(2);
    q.GetGameObject().SetLayer(8);
    // Only p gets the contact, unlike in Merge, because q would see p on layer 9 and the layer of
    // the other roll is what is being tested. P is the longer one, so its length would have
    // allowed the merge.
    p.OnCollisionEnter(CollisionWith(q));
    ExpectUntouched(p, kPStart, kPVelocity);
    ExpectUntouched(q, kQStart, kQVelocity);
}

// The count is the larger of the two plus one, not their sum. The first two merges take a from 0
// to 1 to 2; then the longer roll, with 0 of its own, absorbs it and gets max(0, 2) + 1 = 3.
TEST_F(SpiralScritTest, AMergeCountsOneMoreThanTheLargerCountOfTheTwo)
{
    UseCohort("MergeSpiral");
    SpiralScrit& a = MakeThrownRoll(6, {0, 1, 0}, {0, 0, 5});
    Merge(a, MakeThrownRoll(2, {0, 1, 2}, {0, 0, 5}));
    Merge(a, MakeThrownRoll(3, {0, 1, 4}, {0, 0, 5}));
    EXPECT_EQ(a.NbMerge(), 2);

    SpiralScrit& longer = MakeThrownRoll(9, {0, 1, 6}, {0, 0, 5});
    Merge(longer, a);
    EXPECT_EQ(longer.NbMerge(), 3);
    EXPECT_TRUE(a.GetGameObject().IsMarkedForDestroy());
}

// The ways a roll can go away at the end of a case; End carries each one out.
enum class Ending
{
    Destroyed,
    StateManagerGone,
    SceneUnloaded,
    Quit,
};

// One row of the win table: the three flags shape the state before the end, and wins is the number
// of signals expected after it.
struct WinCase
{
    const char* name;
    bool madeInFinish;
    bool newest;
    bool finishAtTheEnd;
    Ending ending;
    int wins;
};
// Google Test finds this overload through the argument's namespace and prints the case name in
// failure messages instead of raw bytes.
void PrintTo(const WinCase& c, std::ostream* out)
{
    *out << c.name;
}

// Adds a loaded scene to the base fixture, since whether the scene is still alive is one of the
// conditions for winning.
class SpiralScritWinTest : public SpiralScritTest, public ::testing::WithParamInterface<WinCase>
{
protected:
    // The game's scenes, so that loading the next one unloads the level's objects.
    static void BootLevelScene()
    {
        engine::SceneManager::SetBuildList({{"Level", ""}, {"Next", ""}});
        // Accepts whatever scene it is asked for and builds nothing, so the empty paths in the
        // build list do not matter.
        engine::SceneManager::SetBuilder([](const engine::SceneEntry&, engine::Scene&) { return true; });
        engine::SceneManager::LoadScene("Level");
        // LoadScene only queues the request; applying it here makes Level the current scene before
        // the test creates its roll.
        engine::SceneManager::ApplyPendingLoads();
    }

    void End(SpiralScrit& roll, Ending ending)
    {
        switch (ending)
        {
        case Ending::Destroyed:
            engine::Runtime::Destroy(&roll.GetGameObject());
            RunFrames(1);
            break;
        // The manager goes first and a frame runs, so it is already absent when the roll is
        // destroyed. The states pointer must not be used after this.
        case Ending::StateManagerGone:
            engine::Runtime::Destroy(&states->GetGameObject());
            RunFrames(1);
            engine::Runtime::Destroy(&roll.GetGameObject());
            RunFrames(1);
            break;
        // The roll goes down with its scene while the manager survives in FINISH, so the unloading
        // itself is the only thing that holds back the win.
        case Ending::SceneUnloaded:
            engine::SceneManager::LoadScene("Next");
            engine::SceneManager::ApplyPendingLoads();
            break;
        case Ending::Quit:
            engine::Runtime::Shutdown();
            break;
        }
    }
};

// The roll is made under the chosen state, then the game enters FINISH in every case. A roll made
// in PLAY therefore ends in FINISH as well and still does not count: what matters is the state at
// its creation.
TEST_P(SpiralScritWinTest, TheLevelIsWonWhenTheNewestFinishLineRollGoesInFinishWhileTheSceneLives)
{
    const WinCase& c = GetParam();
    BootLevelScene();
    states->ChangeState(c.madeInFinish ? GameState::FINISH : GameState::PLAY);
    SpiralScrit& roll = MakeRoll();
    states->ChangeState(GameState::FINISH);
    // A second roll takes over as the newest and stays alive, so ending the first one must not win
    // the level.
    if (!c.newest)
        MakeRoll();
    // Changed just before the end, so the roll was created in the right state and only the state
    // at its destruction is wrong.
    if (!c.finishAtTheEnd)
        states->ChangeState(GameState::WIN);
    End(roll, c.ending);
    EXPECT_EQ(wins, c.wins);
}

// Won is the one case that meets every condition, and each other row changes a single condition
// from it, so a failure points at one rule. The names become part of the test names and may hold
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, SpiralScritWinTest,
    ::testing::Values(WinCase{"Won", true, true, true, Ending::Destroyed, 1},
                      WinCase{"MadeBeforeTheFinishLine", false, true, true, Ending::Destroyed, 0},
                      WinCase{"ARollMadeLaterIsTheOneThatCounts", true, false, true, Ending::Destroyed, 0},
                      WinCase{"NoLongerInFinish", true, true, false, Ending::Destroyed, 0},
                      WinCase{"NoStateManager", true, true, true, Ending::StateManagerGone, 0},
                      WinCase{"SceneUnloaded", true, true, true, Ending::SceneUnloaded, 0},
                      WinCase{"Quit", true, true, true, Ending::Quit, 0}),
    [](const ::testing::TestParamInfo<WinCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace run
