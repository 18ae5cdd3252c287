/*
 * Drives a saw frame by frame and checks its sine motion, its measured speed, its state while time
 * stands still and the pieces it leaves when broken. MakeSaw is the common start, and the broken
 * model comes from an in-memory template that SetUp installs under the path the saw refers to. The
 * expected values count on frames of 0.02 s.
 */
#include "course/obstacles/SawScript.h"

#include "engine/core/AssetSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Templates.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "tests/course/obstacles/ObstacleMechanicsFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace course::testing
{
namespace
{

constexpr const char* kBrokenSawPath = "templates/tests/BrokenSaw.json";
// Both halves carry the name the break test searches for, and have gravity off so that it does not
// alter the velocity the break gives them.
constexpr const char* kBrokenSaw = R"({"kind": "template", "name": "BrokenSaw", "root": {"name": "BrokenSaw",
  "children": [
    {"name": "Half", "position": [0, 0.5, 0], "components": [{"type": "engine.Rigidbody", "fields": {"useGravity": false}}, {"type": "engine.BoxCollider"}]},
    {"name": "Half", "position": [0, -0.5, 0], "components": [{"type": "engine.Rigidbody", "fields": {"useGravity": false}}, {"type": "engine.BoxCollider"}]}
  ]}})";

// A saw at height 1 and depth 20 with its model as first child; its phase is fixed after its first frame.
class SawScriptTest : public ObstacleMechanicsFixture
{
protected:
    void SetUp() override
    {
        ObstacleMechanicsFixture::SetUp();
        engine::Templates::ResetForTests();
        engine::AssetSource::InstallMemory({{kBrokenSawPath, kBrokenSaw}});
    }
    void TearDown() override
    {
        ObstacleMechanicsFixture::TearDown();
        // The in-memory assets stay until the base teardown is done, then are emptied so that they
        // do not carry over into the next test.
        engine::AssetSource::InstallMemory({});
    }

    SawScript& MakeSaw(float amplitude, float frequence, float phase)
    {
        engine::GameObject& object = engine::GameObject::Create("Saw");
        object.SetActive(false);
        object.GetTransform().SetPosition({0, 1, 20});
        engine::GameObject::Create("Model", &object.GetTransform());
        SawScript* saw = object.AddComponent<SawScript>();
        saw->Amplitude = amplitude;
        saw->Frequence = frequence;
        saw->BrokenSawRef = engine::TemplateRef(kBrokenSawPath);
        object.SetActive(true);
        RunFrames(1);
        // Set after the first frame, so whatever that frame does to the phase, later ones use the
        // test's value. The saw may jump once as a result, so a measured speed is meaningful only
        // from the second frame after this.
        saw->Dephasage = phase;
        return *saw;
    }
};

TEST_F(SawScriptTest, TheSawSwingsOnASineOfGameTimeAboutTheTracksCentreAndMeasuresItsSpeed)
{
    struct Case
    {
        float amplitude, frequence, phase;
    };
    const Case cases[] = {{2, 0.5f, 0}, {1.5f, 1, 1}, {0, 2, 0.3f}};
    for (const Case& c : cases)
    {
        SawScript& saw = MakeSaw(c.amplitude, c.frequence, c.phase);
        RunFrames(7);
        // The clock is not reset between cases, so the expected x is worked out from the current
        // time. With a clock started at 0, the first case is read after 8 frames at t = 0.16,
        // where 2 * sin(0.503) is about 0.96.
        const double t = engine::Time::GameTime();
        const float x =
            c.amplitude * static_cast<float>(std::sin(2 * std::numbers::pi * c.frequence * t + c.phase));
        const engine::Vector3 position = saw.GetTransform().GetPosition();
        EXPECT_NEAR(position.x, x, 1e-4f) << "amplitude " << c.amplitude;
        EXPECT_EQ(position.y, 1);
        EXPECT_EQ(position.z, 20);
        const engine::Vector3 before = position;
        RunFrames(1);
        const engine::Vector3 expectedSpeed = (saw.GetTransform().GetPosition() - before) / 0.02f;
        // Dividing by 0.02 makes a position error fifty times larger, hence a looser tolerance
        // than for x.
        EXPECT_NEAR(saw.Speed.x, expectedSpeed.x, 1e-3f) << "amplitude " << c.amplitude;
        EXPECT_EQ(saw.Speed.y, 0);
        if (c.amplitude == 0)
        {
            EXPECT_EQ(position.x, 0);
            EXPECT_EQ(saw.Speed, engine::Vector3::Zero());
        }
        engine::Runtime::Destroy(&saw.GetGameObject());
    }
}

TEST_F(SawScriptTest, AFrameThatTakesNoTimeLeavesTheSawAndItsSpeedAsTheyWere)
{
    SawScript& saw = MakeSaw(2, 0.5f, 0);
    RunFrames(3);
    const engine::Vector3 position = saw.GetTransform().GetPosition();
    const engine::Vector3 speed = saw.Speed;
    // With no time passing, distance over time would be 0 / 0, which is NaN; the test expects the
    // last speed to be kept instead.
    engine::Time::SetTimeScale(0);
    RunFrames(2);
    EXPECT_EQ(saw.GetTransform().GetPosition(), position);
    EXPECT_FALSE(std::isnan(saw.Speed.x));
    EXPECT_EQ(saw.Speed, speed);
}

TEST_F(SawScriptTest, ItsPiecesFlyOffLooseWithTheSawsSpeedIgnoringEachOtherThenGo)
{
    SawScript& saw = MakeSaw(2, 0.25f, 0);
    // Two frames get past the phase jump. The speed peaks at 2 * 2 * pi * 0.25, about 3.14, as the
    // saw crosses the centre, so early in the swing it is well above 1.
    RunFrames(2);
    const engine::Vector3 speed = saw.Speed;
    ASSERT_GT(speed.x, 1);
    MakeGlove().TryBreak(saw);

    std::vector<engine::Rigidbody*> pieces;
    for (engine::Rigidbody* body : engine::Runtime::FindObjectsOfType<engine::Rigidbody>())
        if (body->GetGameObject().GetName() == "Half")
            pieces.push_back(body);
    // Stops the test on a wrong count, since pieces[0] and pieces[1] are read below.
    ASSERT_EQ(pieces.size(), 2u);
    for (engine::Rigidbody* piece : pieces)
    {
        EXPECT_EQ(piece->GetTransform().GetParent(), nullptr);
        EXPECT_EQ(piece->GetVelocity(), speed);
    }
    EXPECT_TRUE(engine::Physics::GetIgnoreCollision(*pieces[0]->GetComponent<engine::Collider>(),
                                                    *pieces[1]->GetComponent<engine::Collider>()));
    EXPECT_EQ(breaks.size(), 1u);
    EXPECT_EQ(BreakSounds(), 1);
    RunFrames(1);
    EXPECT_EQ(engine::GameObject::Find("Saw"), nullptr);
    // 250 frames of 0.02 s make the 5 s.
    RunFrames(250);
    EXPECT_EQ(engine::GameObject::Find("Half"), nullptr) << "gone 5 s after the break";
}

} // namespace
} // namespace course::testing
