/*
 * Checks ParticleSystem against counts, positions, colours and meshes worked out by hand. Most
 * tests take a silent system from MakeSystem, change the settings under test, then either call
 * Play and step the runtime with RunFrames, or call Emit and Simulate to work without the frame
 * loop. Since the particles of MakeSystem stand still and outlive the runs, a count there equals
 * the number of births. Tables of parameters cover burst schedules, emission rates and shapes,
 * while the draw tests look at the mesh handed to a DrawList or a built frame.
 */
#include "engine/render/ParticleSystem.h"

#include "engine/core/FieldCodecs.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/math/Random.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "tests/support/RuntimeFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace engine
{
namespace
{

// Moves its object to `target` in Update: the particle update of the same frame must see the new pose.
class ParticleTestMover : public Component
{
    // Sits on the emitter's own object, so GetTransform is the pose that the particle system emits
    // from.
    ENGINE_TYPE(ParticleTestMover, Component)
public:
    Vector3 target;

protected:
    void Update() override { GetTransform().SetPosition(target); }
};
ENGINE_REGISTER_TYPE(ParticleTestMover, "tests.particles.Mover") {}

class ParticleSystemTest : public testing::RuntimeFixture
{
protected:
    // Frame time in seconds; 50 frames make one second.
    static constexpr double kStep = 0.02;

    // A stopped, empty system that emits nothing until told: no rate, no bursts, long-lived still particles
    // born at the emitter (a sphere of radius 0), in a loop of 10 s.
    static ParticleSystem& MakeSystem(const char* name = "Sparks")
    {
        ParticleSystem& system = *GameObject::Create(name).AddComponent<ParticleSystem>();
        // A new component on an active object plays at once by default, so it is stopped and
        // emptied before its settings change.
        system.Stop(ParticleStopBehavior::StopEmittingAndClear);
        ParticleMainModule& main = system.Main();
        main.duration = 10.0f;
        // Longer than the runs that keep this value, so no particle dies and ParticleCount tells
        // how many were born.
        main.startLifetime = 100.0f;
        main.startSpeed = 0.0f;
        system.SetEmissionRate(0.0f);
        system.Shape().type = ParticleShapeType::Sphere;
        system.Shape().radius = 0.0f;
        return system;
    }
};

TEST_F(ParticleSystemTest, ABurstEmitsExactlyItsCountOnce)
{
    ParticleSystem& system = MakeSystem();
    system.SetBursts({ParticleBurst(0.0f, 37)});
    system.Play();
    RunFrames(1, kStep);
    EXPECT_EQ(system.ParticleCount(), 37);
    // 101 frames are 2.02 s, still inside the first 10 s loop, so a second firing would be an
    // error.
    RunFrames(100, kStep);
    EXPECT_EQ(system.ParticleCount(), 37) << "a one-cycle burst fires once per loop";
}

// One row of the burst table: the schedule, the loop it plays in and how long it runs. The name
// becomes the suffix of the test name, so it must be unique and hold only characters that gtest
// allows there.
struct BurstCase
{
    const char* name;
    std::vector<ParticleBurst> bursts;
    float duration;
    bool looping;
    int frames; // of kStep seconds
    // Sum of all cycles fired so far, as nothing dies during the run.
    int expected;
};

class ParticleBurstTable : public ParticleSystemTest, public ::testing::WithParamInterface<BurstCase>
{
};

TEST_P(ParticleBurstTable, EmitsTheExpectedCount)
{
    const BurstCase& c = GetParam();
    ParticleSystem& system = MakeSystem();
    system.Main().duration = c.duration;
    system.Main().looping = c.looping;
    system.SetBursts(c.bursts);
    system.Play();
    RunFrames(c.frames, kStep);
    EXPECT_EQ(system.ParticleCount(), c.expected);
}

// ParticleBurst takes time, count, cycles and interval. A burst at 0.51 s is still due after 25
// frames (0.50 s) and has fired after 26 (0.52 s). Three cycles 0.1 s apart have fired twice after
// 6 frames (0.12 s): 2 * 5 = 10. Ten cycles 1 ms apart all fall within the first 0.02 s frame.
// Zero cycles means no limit, so a 1 s loop fires at 0, 0.25, 0.5 and 0.75 s. 101 frames (2.02 s)
// reach three starts of a 1 s loop: 3 * 3 = 9.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParticleBurstTable,
    ::testing::Values(
        BurstCase{"LaterBurstWaitsForItsTime", {ParticleBurst(0.51f, 4)}, 10.0f, true, 25, 0},
        BurstCase{"LaterBurstFiresAtItsTime", {ParticleBurst(0.51f, 4)}, 10.0f, true, 26, 4},
        BurstCase{"CyclesRepeatAtTheInterval", {ParticleBurst(0.0f, 5, 3, 0.1f)}, 10.0f, true, 6, 10},
        BurstCase{"AllCyclesFire", {ParticleBurst(0.0f, 5, 3, 0.1f)}, 10.0f, true, 50, 15},
        BurstCase{"ManyCyclesInOneFrame", {ParticleBurst(0.0f, 1, 10, 0.001f)}, 10.0f, true, 1, 10},
        BurstCase{"UnlimitedCyclesStopAtTheLoopEnd", {ParticleBurst(0.0f, 1, 0, 0.25f)}, 1.0f, false, 100, 4},
        BurstCase{"LoopingFiresEveryLoop", {ParticleBurst(0.0f, 3)}, 1.0f, true, 101, 9},
        BurstCase{"NotLoopingFiresOnce", {ParticleBurst(0.0f, 3)}, 1.0f, false, 101, 3},
        BurstCase{"BurstPastTheDurationNeverFires", {ParticleBurst(2.0f, 3)}, 1.0f, true, 200, 0},
        BurstCase{"SeveralBursts", {ParticleBurst(0.0f, 2), ParticleBurst(0.1f, 7)}, 10.0f, true, 10, 9}),
    [](const ::testing::TestParamInfo<BurstCase>& info) { return std::string(info.param.name); });

TEST_F(ParticleSystemTest, AReplacedBurstEmitsTheNewCount)
{
    ParticleSystem& system = MakeSystem();
    system.SetBursts({ParticleBurst(0.0f, 30), ParticleBurst(0.0f, 1)});
    // Overwrites the burst of 30 in place, so the first frame gives 12 + 1 = 13 particles, not 31.
    system.SetBurst(0, ParticleBurst(0.0f, 12, 1, 0.01f));
    ASSERT_EQ(system.GetBurstCount(), 2);
    EXPECT_EQ(system.GetBurst(0).count, 12);
    system.Play();
    RunFrames(1, kStep);
    EXPECT_EQ(system.ParticleCount(), 13);

    // With two bursts, index 2 equals the count and is still accepted.
    system.SetBurst(2, ParticleBurst(0.0f, 1));
    EXPECT_EQ(system.GetBurstCount(), 3) << "the index past the end appends";
    // Three bursts now: writing takes indices 0 to 3, where 3 would append, and reading takes 0 to
    // 2. Anything beyond throws std::logic_error.
    EXPECT_THROW(system.SetBurst(4, ParticleBurst()), std::logic_error);
    EXPECT_THROW((void)system.GetBurst(3), std::logic_error);
}

// One row of the rate table: particles per second, frame time in seconds, frames to run and the
// births expected by then.
struct RateCase
{
    float rate;
    double step;
    int frames;
    int expected;
};

class ParticleRateTable : public ParticleSystemTest, public ::testing::WithParamInterface<RateCase>
{
};

TEST_P(ParticleRateTable, RateOverTimeGivesTheExpectedCount)
{
    const RateCase& c = GetParam();
    ParticleSystem& system = MakeSystem();
    system.Main().duration = 1.0f; // loops many times: the carry must survive the wrap
    system.SetEmissionRate(c.rate);
    // The rate reads back exactly as set, even the -5 that emits nothing.
    EXPECT_FLOAT_EQ(system.GetEmissionRate(), c.rate);
    system.Play();
    RunFrames(c.frames, c.step);
    EXPECT_EQ(system.ParticleCount(), c.expected);
}

// Births per frame are mostly fractions, and the rest is carried to the next frame. At 15 per
// second a 0.02 s frame adds 0.3, so 50 frames give 15, and 200 frames give 60 across four 1 s
// loops. At 10 per second 59 frames of 1/60 s add up to 9.83, which gives 9 whole particles; the
// 60th frame completes the tenth. A rate of 100 gives 2 in a single frame.
INSTANTIATE_TEST_SUITE_P(Cases, ParticleRateTable,
                         ::testing::Values(RateCase{10.0f, 1.0 / 60.0, 60, 10},
                                           RateCase{10.0f, 1.0 / 60.0, 59, 9}, RateCase{15.0f, 0.02, 50, 15},
                                           RateCase{15.0f, 0.02, 200, 60}, RateCase{100.0f, 0.02, 1, 2},
                                           RateCase{7.0f, 0.1, 30, 21}, RateCase{0.0f, 0.02, 100, 0},
                                           RateCase{-5.0f, 0.02, 100, 0}));

TEST_F(ParticleSystemTest, ARateChangeTakesEffectAtTheNextUpdate)
{
    ParticleSystem& system = MakeSystem();
    system.Play();
    RunFrames(50, kStep);
    EXPECT_EQ(system.ParticleCount(), 0);
    // The silent first second leaves no backlog: 50 frames at 10 * 0.02 = 0.2 each give exactly
    // 10.
    system.SetEmissionRate(10.0f);
    RunFrames(50, kStep);
    EXPECT_EQ(system.ParticleCount(), 10);
    // The module's own switch stops emission although the rate is still 10.
    system.Emission().enabled = false;
    RunFrames(50, kStep);
    EXPECT_EQ(system.ParticleCount(), 10) << "emission switched off";
}

TEST_F(ParticleSystemTest, StopLetsParticlesLiveAndClearRemovesThem)
{
    ParticleSystem& system = MakeSystem();
    // 50 per second at 0.02 s a frame is one particle per frame, so the counts below equal the
    // frames spent emitting.
    system.SetEmissionRate(50.0f);
    system.Play();
    RunFrames(10, kStep);
    ASSERT_EQ(system.ParticleCount(), 10);
    EXPECT_TRUE(system.IsPlaying());
    EXPECT_TRUE(system.IsEmitting());

    system.Stop();
    RunFrames(10, kStep);
    EXPECT_EQ(system.ParticleCount(), 10) << "no new particles, the live ones stay";
    EXPECT_FALSE(system.IsPlaying());
    EXPECT_FALSE(system.IsEmitting());
    // IsAlive follows the remaining particles, whereas IsPlaying is already false after Stop.
    EXPECT_TRUE(system.IsAlive());

    system.Play();
    RunFrames(10, kStep);
    EXPECT_EQ(system.ParticleCount(), 20) << "playing again adds to the live particles";

    // Unlike the plain Stop above, this removes the live particles at once, without waiting for a
    // frame.
    system.Stop(ParticleStopBehavior::StopEmittingAndClear);
    EXPECT_EQ(system.ParticleCount(), 0);
    EXPECT_FALSE(system.IsAlive());
    RunFrames(10, kStep);
    EXPECT_EQ(system.ParticleCount(), 0);
}

TEST_F(ParticleSystemTest, PauseFreezesAndPlayResumes)
{
    ParticleSystem& system = MakeSystem();
    // The particles move, so an unchanged position below proves that the pause froze them.
    system.Main().startSpeed = 1.0f;
    system.SetEmissionRate(50.0f);
    system.Play();
    RunFrames(5, kStep);
    // Copied by value, since the particle list changes as the run goes on.
    const Vector3 first = system.Particles().front().position;
    const double time = system.GetTime();

    system.Pause();
    EXPECT_TRUE(system.IsPaused());
    EXPECT_FALSE(system.IsPlaying());
    // Ten paused frames must neither add the ten particles they would otherwise emit nor move the
    // old ones.
    RunFrames(10, kStep);
    EXPECT_EQ(system.ParticleCount(), 5);
    EXPECT_EQ(system.Particles().front().position, first);
    EXPECT_DOUBLE_EQ(system.GetTime(), time);

    system.Play();
    EXPECT_TRUE(system.IsPlaying());
    EXPECT_DOUBLE_EQ(system.GetTime(), time) << "resumes where it was, not from the loop start";
    RunFrames(5, kStep);
    // 5 from before the pause and 5 after it; the paused time is not made up.
    EXPECT_EQ(system.ParticleCount(), 10);
}

TEST_F(ParticleSystemTest, PlayingAPlayingSystemChangesNothing)
{
    ParticleSystem& system = MakeSystem();
    system.SetBursts({ParticleBurst(0.0f, 3)});
    system.Play();
    RunFrames(10, kStep);
    // A restart would rewind to 0 s and leave 6 particles.
    system.Play();
    RunFrames(10, kStep);
    EXPECT_EQ(system.ParticleCount(), 3) << "the loop did not restart, so the burst did not fire again";
}

TEST_F(ParticleSystemTest, LifetimesEndParticlesAndANonLoopingSystemStopsAfterTheLast)
{
    ParticleSystem& system = MakeSystem();
    system.Main().duration = 0.5f;
    system.Main().looping = false;
    system.Main().startLifetime = 1.0f;
    system.SetBursts({ParticleBurst(0.0f, 4)});
    system.Play();
    // Particles end the frame of their birth at age 0, so after n frames they are (n - 1) * 0.25 s
    // old and reach their 1 s lifetime on the fifth frame, not the fourth. 0.25 is exact in
    // binary, so no rounding shifts that frame.
    RunFrames(1, 0.25);
    EXPECT_EQ(system.ParticleCount(), 4);
    RunFrames(2, 0.25);
    EXPECT_FALSE(system.IsEmitting()) << "the 0.5 s loop is over";
    EXPECT_TRUE(system.IsPlaying()) << "playing while particles live";
    EXPECT_EQ(system.ParticleCount(), 4);
    RunFrames(1, 0.25);
    EXPECT_EQ(system.ParticleCount(), 4) << "age 0.75 s";
    RunFrames(1, 0.25);
    EXPECT_EQ(system.ParticleCount(), 0) << "age 1 s: the lifetime is over";
    // The system goes to the stopped state by itself once its only loop is over and the last
    // particle has died; nothing here calls Stop.
    EXPECT_FALSE(system.IsPlaying());
    EXPECT_TRUE(system.IsStopped());
    EXPECT_FALSE(system.IsAlive());
}

TEST_F(ParticleSystemTest, LifetimesAreDrawnFromTheRange)
{
    ParticleSystem& system = MakeSystem();
    system.Main().startLifetime = ParticleRange(0.5f, 1.5f);
    // Emit adds particles directly, even though the system is stopped and Play was never called.
    system.Emit(200);
    for (const Particle& particle : system.Particles())
    {
        EXPECT_GE(particle.lifetime, 0.5f);
        EXPECT_LE(particle.lifetime, 1.5f);
    }
    // Simulate advances a stopped system too. After 1 s the lifetimes below 1 s have run out and
    // the longer ones have not; the two checks fail only if all 200 draws land on the same side.
    system.Simulate(1.0f);
    EXPECT_GT(system.ParticleCount(), 0);
    EXPECT_LT(system.ParticleCount(), 200);
    // 1.5 s in total, the upper end of the range, so even the longest-lived particle is gone.
    system.Simulate(0.5f);
    EXPECT_EQ(system.ParticleCount(), 0);
}

TEST_F(ParticleSystemTest, StartDelayHoldsTheFirstEmission)
{
    ParticleSystem& system = MakeSystem();
    system.Main().startDelay = 0.51f;
    system.SetBursts({ParticleBurst(0.0f, 6)});
    system.Play();
    // 25 frames are 0.50 s, just short of the 0.51 s delay; the next frame reaches 0.52 s. The
    // burst at time 0 counts from the end of the delay, and the system reports itself as playing
    // while it waits.
    RunFrames(25, kStep);
    EXPECT_EQ(system.ParticleCount(), 0);
    EXPECT_TRUE(system.IsPlaying());
    RunFrames(1, kStep);
    EXPECT_EQ(system.ParticleCount(), 6);
}

TEST_F(ParticleSystemTest, MaxParticlesCapsBirths)
{
    ParticleSystem& system = MakeSystem();
    system.Main().maxParticles = 10;
    system.SetBursts({ParticleBurst(0.0f, 25)});
    system.Play();
    RunFrames(1, kStep);
    // The burst of 25 is cut to the 10 free places, and Emit below adds nothing to a full system,
    // so the cap holds on both ways of creating particles.
    EXPECT_EQ(system.ParticleCount(), 10);
    system.Emit(3);
    EXPECT_EQ(system.ParticleCount(), 10);
}

TEST_F(ParticleSystemTest, EmissionUsesThePoseSetEarlierInTheSameFrame)
{
    ParticleSystem& system = MakeSystem();
    // In world space the stored position keeps the emitter's pose at birth. A local particle would
    // be stored at zero and could not show whether the move came first.
    system.Main().simulationSpace = ParticleSimulationSpace::World;
    system.SetBursts({ParticleBurst(0.0f, 1)});
    // The mover runs in Update, so the burst has to be emitted after Update in the same frame;
    // emitted earlier, the particle would be born at the emitter's old position.
    system.GetGameObject().AddComponent<ParticleTestMover>()->target = Vector3(3.0f, 4.0f, 5.0f);
    system.Play();
    RunFrames(1, kStep);
    ASSERT_EQ(system.ParticleCount(), 1);
    EXPECT_EQ(system.Particles().front().position, Vector3(3.0f, 4.0f, 5.0f));
}

TEST_F(ParticleSystemTest, WorldParticlesStayAndLocalParticlesFollowTheEmitter)
{
    ParticleSystem& world = MakeSystem("World");
    world.Main().simulationSpace = ParticleSimulationSpace::World;
    ParticleSystem& local = MakeSystem("Local");
    // Both emit at x = 1 and are then carried to x = 6. The world particle keeps the point where
    // it was born, while the local one is stored relative to the emitter and moves along with it.
    for (ParticleSystem* system : {&world, &local})
    {
        system->GetTransform().SetPosition(Vector3(1.0f, 0.0f, 0.0f));
        system->Emit(1);
        system->GetTransform().SetPosition(Vector3(6.0f, 0.0f, 0.0f));
        // Turning changes neither result, because the local particle lies exactly on the emitter's
        // origin.
        system->GetTransform().SetEulerAngles(Vector3(0.0f, 90.0f, 0.0f));
    }
    EXPECT_EQ(world.WorldPosition(world.Particles().front()), Vector3(1.0f, 0.0f, 0.0f));
    EXPECT_EQ(local.WorldPosition(local.Particles().front()), Vector3(6.0f, 0.0f, 0.0f));
    EXPECT_EQ(world.GetBounds().center, Vector3(1.0f, 0.0f, 0.0f));
    EXPECT_EQ(local.GetBounds().center, Vector3(6.0f, 0.0f, 0.0f));
}

TEST_F(ParticleSystemTest, VelocityFollowsTheEmitterRotationAtBirthInWorldSpace)
{
    ParticleSystem& system = MakeSystem();
    system.Main().simulationSpace = ParticleSimulationSpace::World;
    system.Main().startSpeed = 2.0f;
    // A box of size zero puts each birth at the emitter while the velocity still points along its
    // +z.
    system.Shape().type = ParticleShapeType::Box;
    system.Shape().boxSize = Vector3::Zero();
    system.GetTransform().SetEulerAngles(Vector3(0.0f, 90.0f, 0.0f)); // +z turns to +x
    system.Emit(1);
    // The emitter is turned back after the birth. The particle must keep the +x course it was born
    // with, 2 * 0.5 = 1 unit, rather than follow the emitter back to +z.
    system.GetTransform().SetEulerAngles(Vector3::Zero());
    system.Simulate(0.5f);
    EXPECT_EQ(system.Particles().front().position, Vector3(1.0f, 0.0f, 0.0f));
}

TEST_F(ParticleSystemTest, GravityModifierPullsDownInWorldSpace)
{
    ParticleSystem& system = MakeSystem();
    system.Main().gravityModifier = 2.0f;
    system.GetTransform().SetEulerAngles(Vector3(0.0f, 0.0f, 90.0f)); // local space, turned
    system.Emit(1);
    // Each step adds 2 * 9.81 * 0.1 = 1.962 to the speed before moving, so step k falls 0.1962 * k
    // and ten steps fall 0.1962 * 55 = 10.791. Moving first, or using the exact 9.81 of a
    // continuous fall, would miss the tolerance.
    for (int i = 0; i < 10; ++i)
        system.Simulate(0.1f);
    // Compared in world space: with the emitter turned by 90 degrees, gravity applied along the
    // local axes would show up as sideways motion in x.
    const Vector3 fall = system.WorldPosition(system.Particles().front());
    EXPECT_NEAR(fall.x, 0.0f, 1e-4f);
    // Semi-implicit steps: the sum of 2 * 9.81 * 0.1 * k * 0.1 for k = 1..10.
    EXPECT_NEAR(fall.y, -2.0f * 9.81f * 0.01f * 55.0f, 1e-3f);
}

class ParticleShapeTable : public ParticleSystemTest, public ::testing::WithParamInterface<ParticleShapeType>
{
};

TEST_P(ParticleShapeTable, ParticlesAreBornInsideTheShapeAndStayInsideItsVolume)
{
    ParticleSystem& system = MakeSystem();
    ParticleShapeModule& shape = system.Shape();
    shape.type = GetParam();
    shape.radius = 2.0f;
    shape.angle = 30.0f;
    shape.boxSize = Vector3(1.0f, 2.0f, 4.0f);
    system.Main().startSpeed = ParticleRange(0.0f, 3.0f);
    // A fixed seed gives the same 300 births on each run.
    Random::InitState(11);
    system.Emit(300);

    const float tanAngle = std::tan(30.0f * 3.14159265f / 180.0f);
    constexpr float kSlack = 1e-4f;
    // Tells whether a particle lies where the shape allows. With born set it checks the birth
    // volume; without it, the wider region that the particle can reach by flying on.
    auto inside = [&](const Particle& particle, bool born)
    {
        const Vector3 p = particle.position;
        switch (shape.type)
        {
        // The allowed radius grows with height: at z = 1 it is 2 + tan 30 = 2.577. Particles fly
        // within the same slope, so one test serves both at birth and later.
        case ParticleShapeType::Cone:
            return p.z >= -kSlack && std::hypot(p.x, p.y) <= shape.radius + p.z * tanAngle + kSlack;
        // Flight may carry a particle past the radius, so later only its direction is checked:
        // position and velocity must not point to opposite sides.
        case ParticleShapeType::Sphere:
            return born ? p.Magnitude() <= shape.radius + kSlack
                        : Vector3::Dot(p, particle.velocity) >= 0.0f; // flying outward
        // The limits are half of the 1 x 2 x 4 box. Particles fly along +z, so x and y stay
        // bounded for good, while z keeps only its lower limit.
        case ParticleShapeType::Box:
            return std::abs(p.x) <= 0.5f + kSlack && std::abs(p.y) <= 1.0f + kSlack &&
                   (born ? std::abs(p.z) <= 2.0f + kSlack : p.z >= -2.0f - kSlack);
        }
        return false;
    };
    for (const Particle& particle : system.Particles())
        ASSERT_TRUE(inside(particle, true))
            << particle.position.x << ", " << particle.position.y << ", " << particle.position.z;
    // One second in all: up to 3 units of flight, with lifetimes of 100 s, so all 300 particles
    // remain to be checked.
    for (int i = 0; i < 20; ++i)
        system.Simulate(0.05f);
    for (const Particle& particle : system.Particles())
        ASSERT_TRUE(inside(particle, false))
            << particle.position.x << ", " << particle.position.y << ", " << particle.position.z;
}

// Runs the test once per shape and names each instance after its enum value.
INSTANTIATE_TEST_SUITE_P(Shapes, ParticleShapeTable,
                         ::testing::Values(ParticleShapeType::Cone, ParticleShapeType::Sphere,
                                           ParticleShapeType::Box),
                         [](const ::testing::TestParamInfo<ParticleShapeType>& info)
                         { return EnumName(info.param); });

TEST_F(ParticleSystemTest, ASeedReproducesARun)
{
    auto run = [](std::uint32_t seed)
    {
        // The reset comes first and the seed right before the system is built, so each run starts
        // from the same state and leftovers of the run before cannot disturb it.
        Runtime::ResetForTests();
        Random::InitState(seed);
        ParticleSystem& system = MakeSystem();
        system.Shape().type = ParticleShapeType::Cone;
        system.Main().startSpeed = ParticleRange(1.0f, 4.0f);
        system.Main().startSize = ParticleRange(0.5f, 1.0f);
        system.SetEmissionRate(30.0f);
        system.Play();
        RunFrames(30, kStep);
        // Values are copied out because the next run resets the runtime. Position, size and
        // lifetime together cover the shape, speed and range draws.
        std::vector<float> state;
        for (const Particle& particle : system.Particles())
            state.insert(state.end(), {particle.position.x, particle.position.y, particle.position.z,
                                       particle.startSize, particle.lifetime});
        return state;
    };
    const std::vector<float> first = run(5);
    EXPECT_FALSE(first.empty());
    // Compared without a tolerance: the same seed must repeat each float exactly, while another
    // seed must change at least one.
    EXPECT_EQ(run(5), first);
    EXPECT_NE(run(6), first);
}

TEST_F(ParticleSystemTest, ColourAndSizeOverLifetimeScaleTheStartValues)
{
    ParticleSystem& system = MakeSystem();
    system.Main().startLifetime = 2.0f;
    system.Main().startSize = 3.0f;
    system.Main().startColor = ParticleColorRange(Color(1.0f, 1.0f, 1.0f, 0.5f));
    system.ColorOverLifetime().enabled = true;
    system.ColorOverLifetime().color =
        ParticleGradient({ParticleGradientKey(0.0f, Color::Red()), ParticleGradientKey(1.0f, Color::Blue())});
    system.SizeOverLifetime().enabled = true;
    system.SizeOverLifetime().size = AnimationCurve::Linear(0.0f, 1.0f, 1.0f, 0.0f);
    system.Emit(1);
    // Age 0.5 s of a 2 s life is a quarter of the way. Red to blue gives (0.75, 0, 0.25),
    // multiplied by the start colour with alpha 0.5; the size curve gives 0.75 * 3 = 2.25.
    system.Simulate(0.5f);

    const Particle& particle = system.Particles().front();
    EXPECT_EQ(system.CurrentColor(particle), Color(0.75f, 0.0f, 0.25f, 0.5f));
    EXPECT_FLOAT_EQ(system.CurrentSize(particle), 2.25f);
    const Bounds bounds = system.GetBounds();
    // Half of the current size, 1.125, on each axis, so the bounds also follow the size curve and
    // not just the start size.
    EXPECT_EQ(bounds.extents, Vector3(1.125f, 1.125f, 1.125f));
}

TEST_F(ParticleSystemTest, GradientHoldsOutsideItsKeys)
{
    const ParticleGradient gradient(
        {ParticleGradientKey(0.25f, Color::Red()), ParticleGradientKey(0.75f, Color::Green())});
    EXPECT_EQ(gradient.Evaluate(0.0f), Color::Red());
    // Halfway between the keys at 0.25 and 0.75, so an even mix of red and green. Outside the keys
    // the nearest key's colour holds, and a gradient without keys is white.
    EXPECT_EQ(gradient.Evaluate(0.5f), Color(0.5f, 0.5f, 0.0f, 1.0f));
    EXPECT_EQ(gradient.Evaluate(1.0f), Color::Green());
    EXPECT_EQ(ParticleGradient().Evaluate(0.3f), Color::White());
}

class ParticleDrawTest : public ParticleSystemTest
{
protected:
    void TearDown() override
    {
        // The renderer is uninstalled before the runtime is torn down. Only one of the draw tests
        // installs a backend, so this also has to work when there is none.
        Renderer::Uninstall();
        ParticleSystemTest::TearDown();
    }
};

TEST_F(ParticleDrawTest, QuadsFaceMinusZWithoutACameraAndCarryTheirColours)
{
    ParticleSystem& system = MakeSystem();
    system.Main().startSize = 2.0f;
    system.Main().startColor = ParticleColorRange(Color::Green());
    system.GetTransform().SetPosition(Vector3(0.0f, 0.0f, 4.0f));
    system.Emit(3);

    DrawList list;
    system.CollectDraws(list);
    EXPECT_EQ(list.Size(), 0u) << "no material, no draw";

    auto material = Material::Create("Particles");
    system.SetSharedMaterial(material);
    system.CollectDraws(list);
    ASSERT_EQ(list.Size(), 1u);
    const DrawItem& item = list.Items()[0];
    EXPECT_EQ(item.material, material.get());
    const Mesh& mesh = *item.mesh;
    EXPECT_EQ(&mesh, system.BuiltMesh());
    // Four vertices and six indices per quad: 3 particles give 12 and 18, all in a single mesh and
    // draw.
    ASSERT_EQ(mesh.VertexCount(), 12);
    EXPECT_EQ(mesh.Triangles().size(), 18u);
    EXPECT_EQ(item.localToWorld.MultiplyPoint(Vector3::Zero()), Vector3(0.0f, 0.0f, 4.0f))
        << "drawn at the emitter, where back ends sort it";
    // The mesh is in the emitter's local space, which is why its centre is zero although the
    // emitter stands at z = 4; localToWorld brings it there.
    EXPECT_EQ(mesh.GetBounds().center, Vector3::Zero());
    // Quads of size 2 reach 1 unit each way and are flat in z, since they face along -z.
    EXPECT_EQ(mesh.GetBounds().extents, Vector3(1.0f, 1.0f, 0.0f));
    for (const Color& color : mesh.Colors())
        EXPECT_EQ(color, Color::Green());
    const auto& v = mesh.Vertices();
    const auto& t = mesh.Triangles();
    for (size_t i = 0; i < t.size(); i += 3)
    {
        // The cross product of two edges gives the side the winding faces, so a reversed triangle
        // would have a positive z here.
        const Vector3 face = Vector3::Cross(v[t[i + 1]] - v[t[i]], v[t[i + 2]] - v[t[i]]);
        EXPECT_LT(face.z, 0.0f) << "front faces point along -z";
    }

    system.Clear();
    // Emptied as well, so that Size counts only what the next CollectDraws adds.
    list.Clear();
    system.CollectDraws(list);
    EXPECT_EQ(list.Size(), 0u) << "nothing to draw without particles";
}

TEST_F(ParticleDrawTest, QuadsFaceTheMainCamera)
{
    GameObject& eye = GameObject::Create("Eye");
    eye.AddComponent<Camera>();
    eye.GetTransform().SetPosition(Vector3(10.0f, 0.0f, 0.0f));
    eye.GetTransform().SetEulerAngles(Vector3(0.0f, -90.0f, 0.0f)); // looks along -x at the origin
    // The quads turn toward Camera::Main, so the rest of the test has meaning only if this camera
    // is the one returned.
    ASSERT_EQ(Camera::Main(), eye.GetComponent<Camera>());

    ParticleSystem& system = MakeSystem();
    // Spins the quad within its own plane; neither its facing nor its flatness may change.
    system.Main().startRotation = 30.0f;
    system.SetSharedMaterial(Material::Create("Particles"));
    system.Emit(1);
    DrawList list;
    system.CollectDraws(list);
    ASSERT_EQ(list.Size(), 1u);
    const Mesh& mesh = *list.Items()[0].mesh;
    const auto& v = mesh.Vertices();
    const auto& t = mesh.Triangles();
    // The camera is at x = 10, so a quad at the origin must face +x, which is Vector3::Right.
    const Vector3 face = Vector3::Cross(v[t[1]] - v[t[0]], v[t[2]] - v[t[0]]).Normalized();
    EXPECT_EQ(face, Vector3::Right()) << "toward the camera";
    for (const Vector3& corner : v)
        EXPECT_NEAR(corner.x, 0.0f, 1e-5f) << "in the camera's plane";
}

TEST_F(ParticleDrawTest, ARenderedFrameHoldsTheParticleDraw)
{
    Renderer::Install(std::make_shared<NullRenderBackend>());
    GameObject::Create("Eye").AddComponent<Camera>();
    ParticleSystem& system = MakeSystem();
    system.SetSharedMaterial(Material::Create("Particles"));
    system.SetBursts({ParticleBurst(0.0f, 5)});
    system.Play();
    // The burst has to be emitted before BuildFrame collects the draws; without particles there
    // would be no draw at all.
    RunFrames(1, kStep);
    FrameData frame;
    ASSERT_TRUE(Renderer::BuildFrame(frame));
    ASSERT_EQ(frame.draws.Size(), 1u);
    // Five particles with four vertices each share one draw.
    EXPECT_EQ(frame.draws.Items()[0].mesh->VertexCount(), 20);
}

TEST_F(ParticleSystemTest, PlayOnAwakeAndDisabling)
{
    GameObject& object = GameObject::Create("Fx");
    // Made without MakeSystem, because this test is about the default settings, which emit on
    // their own.
    ParticleSystem& system = *object.AddComponent<ParticleSystem>();
    EXPECT_TRUE(system.IsPlaying()) << "plays on awake by default";
    RunFrames(10, kStep);
    EXPECT_GT(system.ParticleCount(), 0);

    // Deactivating stops the system and clears its particles at once, with no frame in between.
    object.SetActive(false);
    EXPECT_FALSE(system.IsPlaying());
    EXPECT_EQ(system.ParticleCount(), 0);
    RunFrames(10, kStep);
    EXPECT_EQ(system.ParticleCount(), 0) << "an inactive system does not update";

    object.SetActive(true);
    EXPECT_TRUE(system.IsPlaying());

    // The system is already playing; the flag is read at the next activation, so the object is
    // switched off and on again.
    system.Main().playOnAwake = false;
    object.SetActive(false);
    object.SetActive(true);
    EXPECT_FALSE(system.IsPlaying());
}

TEST_F(ParticleSystemTest, SystemsAddedAfterARuntimeResetStillUpdate)
{
    // Exists only so that one system was made before the reset. If particle updates were hooked
    // into the runtime just once per process, the system made after the reset would never emit.
    MakeSystem();
    Runtime::ResetForTests();
    ParticleSystem& system = MakeSystem();
    system.SetBursts({ParticleBurst(0.0f, 2)});
    system.Play();
    RunFrames(1, kStep);
    EXPECT_EQ(system.ParticleCount(), 2);
}

TEST_F(ParticleSystemTest, FieldsReadFromDataAndCopiedByClones)
{
    GameObject& object = GameObject::Create("CoinGenerator");
    // Inactive before the component is added, so that it cannot start playing with default values
    // before the fields are read.
    object.SetActive(false);
    ParticleSystem& system = *object.AddComponent<ParticleSystem>();
    FieldReadContext ctx;
    // Ranges are read from min and max objects, colours from hex strings or number arrays, and
    // curves from pairs of time and value.
    const auto fields = nlohmann::json::parse(R"({
        "main": {"duration": 2, "looping": false, "playOnAwake": false, "startDelay": 0.25,
                 "startLifetime": {"min": 1, "max": 2}, "startSpeed": {"min": 3, "max": 3},
                 "startColor": {"min": "#FF0000", "max": "#FF0000"}, "gravityModifier": 0.5,
                 "simulationSpace": "World", "maxParticles": 50},
        "emission": {"rateOverTime": 0, "bursts": [{"time": 0, "count": 5, "cycles": 2, "interval": 0.1}]},
        "shape": {"type": "Box", "boxSize": [2, 2, 2]},
        "colorOverLifetime": {"enabled": true, "color": {"keys": [{"time": 0, "color": "#FFFFFF"},
                                                                   {"time": 1, "color": [1, 1, 1, 0]}]}},
        "sizeOverLifetime": {"enabled": true, "size": [[0, 1], [1, 0]]}})");
    ASSERT_TRUE(fields::ReadFields(ParticleSystem::StaticType(), &system, fields, ctx)) << ctx.error;

    // Used on the source and on its clone, so both must hold the same values. A failed ASSERT
    // leaves only this lambda, not the whole test.
    auto check = [](const ParticleSystem& s)
    {
        EXPECT_FLOAT_EQ(s.Main().duration, 2.0f);
        EXPECT_FALSE(s.Main().looping);
        EXPECT_FLOAT_EQ(s.Main().startLifetime.max, 2.0f);
        EXPECT_EQ(s.Main().simulationSpace, ParticleSimulationSpace::World);
        EXPECT_EQ(s.Main().maxParticles, 50);
        ASSERT_EQ(s.GetBurstCount(), 1);
        EXPECT_EQ(s.GetBurst(0).cycles, 2);
        EXPECT_EQ(s.Shape().type, ParticleShapeType::Box);
        EXPECT_EQ(s.Main().startColor.min, Color::Red());
    };
    check(system);

    object.SetActive(true);
    EXPECT_FALSE(system.IsPlaying()) << "playOnAwake false";
    ParticleSystem& copy = Runtime::Instantiate(system);
    check(copy);
    copy.Play();
    // 19 frames are 0.38 s. With the delay the cycles fall at 0.25 and 0.35 s: 2 * 5 = 10
    // particles, and the 1 s minimum lifetime keeps them all alive.
    RunFrames(19, kStep); // 0.25 s delay, then cycles at 0 and 0.1 s
    EXPECT_EQ(copy.ParticleCount(), 10);
    // Playing the clone must not start the source: they share settings but no running state.
    EXPECT_EQ(system.ParticleCount(), 0);
}

TEST_F(ParticleSystemTest, BadFieldValuesAreRefused)
{
    ParticleSystem& system = MakeSystem();
    FieldReadContext ctx;
    EXPECT_FALSE(fields::ReadFields(ParticleSystem::StaticType(), &system,
                                    nlohmann::json::parse(R"({"shape": {"type": "Donut"}})"), ctx));
    EXPECT_NE(ctx.error.find("Donut"), std::string::npos) << ctx.error;
    // The refused value leaves the field as it was, here the sphere set by MakeSystem, and the
    // error text quotes the value.
    EXPECT_EQ(system.Shape().type, ParticleShapeType::Sphere);
}

} // namespace
} // namespace engine
