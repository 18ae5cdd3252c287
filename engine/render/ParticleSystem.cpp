/*
 * Simulates particles and turns each system's live ones into a single mesh of quads. Enabled
 * systems enrol in one shared list, and a single frame hook calls Simulate on the active ones:
 * live particles age and move first, then the time step is cut at loop ends and each piece yields
 * births from the rate and the bursts. Play, Pause and Stop mostly set state that the next step
 * reads. Drawing is separate from stepping: CollectDraws rebuilds the mesh, working out size and
 * colour from each particle's age at that moment.
 */
#include "engine/render/ParticleSystem.h"

#include "engine/base/Assert.h"
#include "engine/core/EnabledInstances.h"
#include "engine/core/FieldCodecs.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Random.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderAssets.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace engine
{

ENGINE_REGISTER_TYPE(ParticleRange, "engine.ParticleRange")
{
    type.Field("min", &ParticleRange::min).Field("max", &ParticleRange::max);
}

ENGINE_REGISTER_TYPE(ParticleColorRange, "engine.ParticleColorRange")
{
    type.Field("min", &ParticleColorRange::min).Field("max", &ParticleColorRange::max);
}

ENGINE_REGISTER_TYPE(ParticleGradientKey, "engine.ParticleGradientKey")
{
    type.Field("time", &ParticleGradientKey::time).Field("color", &ParticleGradientKey::color);
}

ENGINE_REGISTER_TYPE(ParticleGradient, "engine.ParticleGradient")
{
    type.Field("keys", &ParticleGradient::keys);
}

ENGINE_REGISTER_TYPE(ParticleBurst, "engine.ParticleBurst")
{
    type.Field("time", &ParticleBurst::time)
        .Field("count", &ParticleBurst::count)
        .Field("cycles", &ParticleBurst::cycles)
        .Field("interval", &ParticleBurst::interval);
}

ENGINE_REGISTER_TYPE(ParticleMainModule, "engine.ParticleMainModule")
{
    type.Field("duration", &ParticleMainModule::duration)
        .Field("looping", &ParticleMainModule::looping)
        .Field("playOnAwake", &ParticleMainModule::playOnAwake)
        .Field("startDelay", &ParticleMainModule::startDelay)
        .Field("startLifetime", &ParticleMainModule::startLifetime)
        .Field("startSpeed", &ParticleMainModule::startSpeed)
        .Field("startSize", &ParticleMainModule::startSize)
        .Field("startRotation", &ParticleMainModule::startRotation)
        .Field("startColor", &ParticleMainModule::startColor)
        .Field("gravityModifier", &ParticleMainModule::gravityModifier)
        .Field("simulationSpace", &ParticleMainModule::simulationSpace)
        .Field("maxParticles", &ParticleMainModule::maxParticles);
}

ENGINE_REGISTER_TYPE(ParticleEmissionModule, "engine.ParticleEmissionModule")
{
    type.Field("enabled", &ParticleEmissionModule::enabled)
        .Field("rateOverTime", &ParticleEmissionModule::rateOverTime)
        .Field("bursts", &ParticleEmissionModule::bursts);
}

ENGINE_REGISTER_TYPE(ParticleShapeModule, "engine.ParticleShapeModule")
{
    type.Field("type", &ParticleShapeModule::type)
        .Field("angle", &ParticleShapeModule::angle)
        .Field("radius", &ParticleShapeModule::radius)
        .Field("boxSize", &ParticleShapeModule::boxSize);
}

ENGINE_REGISTER_TYPE(ParticleColorOverLifetimeModule, "engine.ParticleColorOverLifetimeModule")
{
    type.Field("enabled", &ParticleColorOverLifetimeModule::enabled)
        .Field("color", &ParticleColorOverLifetimeModule::color);
}

ENGINE_REGISTER_TYPE(ParticleSizeOverLifetimeModule, "engine.ParticleSizeOverLifetimeModule")
{
    type.Field("enabled", &ParticleSizeOverLifetimeModule::enabled)
        .Field("size", &ParticleSizeOverLifetimeModule::size);
}

ENGINE_REGISTER_TYPE(ParticleSystem, "engine.ParticleSystem")
{
    ParticleSystem::DescribeFields(type);
}

void ParticleSystem::DescribeFields(TypeBuilder<ParticleSystem>& type)
{
    type.Field("main", &ParticleSystem::m_Main)
        .Field("emission", &ParticleSystem::m_Emission)
        .Field("shape", &ParticleSystem::m_Shape)
        .Field("colorOverLifetime", &ParticleSystem::m_ColorOverLifetime)
        .Field("sizeOverLifetime", &ParticleSystem::m_SizeOverLifetime);
}

namespace
{

constexpr Vector3 kGravity = {0.0f, -9.81f, 0.0f};
// A loop shorter than this is taken as this long, so that bad data cannot stall the frame.
constexpr double kMinimumDuration = 0.001;
// Rate sums a hair below a whole particle count as whole (float steps rarely add up exactly).
constexpr double kRateTolerance = 1e-6;
// Bursts with no cycle limit and no interval fire once.
constexpr double kMinimumInterval = 1e-4;

// Every enabled system, stepped by one AfterUpdate hook. A runtime reset drops the hook and frees every
// system, so the hook is added again whenever the first system of an empty list is enrolled.
struct Simulation
{
    EnabledInstances<ParticleSystem> enabled;
    HookToken hook;
};

Simulation& State()
{
    static Simulation simulation;
    return simulation;
}

void StepAll()
{
    const double seconds = Time::DeltaTime();
    State().enabled.ForEach(
        [seconds](ParticleSystem& system)
        {
            if (system.IsActiveAndEnabled())
                system.Simulate(seconds);
        });
}

void Enroll(ParticleSystem& system)
{
    Simulation& sim = State();
    if (sim.enabled.Empty())
    {
        // When the list ran empty because systems were disabled, the old hook is still in place;
        // adding another without removing it would step every system twice per frame.
        Runtime::RemoveHook(sim.hook);
        sim.hook = Runtime::AddHook(FramePhase::AfterUpdate, StepAll);
    }
    sim.enabled.Add(system);
}

void Withdraw(ParticleSystem& system)
{
    // The hook stays even when this empties the list; the next Enroll replaces it.
    State().enabled.Remove(system);
}

// A point of the shape and the unit direction a particle born there flies in, in the emitter's space.
struct ShapeSample
{
    Vector3 position;
    Vector3 direction = Vector3::Forward();
};

ShapeSample SampleShape(const ParticleShapeModule& shape)
{
    switch (shape.type)
    {
    case ParticleShapeType::Cone:
    {
        // One disc point sets both the place and the tilt, so particles fan out from the centre.
        // With an angle of 25 a point on the rim leaves at 25 degrees, one at half the radius at
        // about 13, and the centre along +z.
        const Vector2 disc = Random::InsideUnitCircle();
        // The limit below 90 keeps the cosine above 0, so even the centre point, whose x and y are
        // 0, has a direction to normalise.
        const float angle = std::clamp(shape.angle, 0.0f, 89.9f) * std::numbers::pi_v<float> / 180.0f;
        const float spread = std::sin(angle);
        return {Vector3(disc.x * shape.radius, disc.y * shape.radius, 0.0f),
                Vector3(disc.x * spread, disc.y * spread, std::cos(angle)).Normalized()};
    }
    case ParticleShapeType::Sphere:
    {
        const Vector3 inside = Random::InsideUnitSphere();
        const Vector3 outward = inside.Normalized();
        // A point exactly at the centre has no outward direction and takes the forward one.
        return {inside * shape.radius, outward == Vector3::Zero() ? Vector3::Forward() : outward};
    }
    case ParticleShapeType::Box:
    {
        // Drawn in separate statements because C++ leaves the evaluation order of function
        // arguments open; inside the constructor call, the same seed could give different boxes on
        // different compilers.
        const float x = Random::Range(-0.5f, 0.5f);
        const float y = Random::Range(-0.5f, 0.5f);
        const float z = Random::Range(-0.5f, 0.5f);
        return {Vector3(x * shape.boxSize.x, y * shape.boxSize.y, z * shape.boxSize.z), Vector3::Forward()};
    }
    }
    return {};
}

// 0 at birth, 1 at the end of the particle's life (1 for a lifetime of 0 or less).
float NormalizedAge(const Particle& particle)
{
    return particle.lifetime > 0.0f ? particle.age / particle.lifetime : 1.0f;
}

// (right, up) turned by `degrees` about the axis between them.
void RotateInPlane(Vector3& right, Vector3& up, float degrees)
{
    if (degrees == 0.0f)
        return;
    const float radians = degrees * std::numbers::pi_v<float> / 180.0f;
    const float c = std::cos(radians);
    const float s = std::sin(radians);
    // Held apart until the end, since the new up still needs the old right. At 90 degrees right
    // becomes the old up, and up becomes the old right reversed.
    const Vector3 turnedRight = right * c + up * s;
    up = up * c - right * s;
    right = turnedRight;
}

} // namespace

float ParticleRange::Draw() const
{
    return Random::Range(min, max);
}

Color ParticleColorRange::Draw() const
{
    // A single factor blends the whole colour, so the result lies on the line between the two ends
    // rather than mixing channels independently.
    return Color::Lerp(min, max, Random::Value());
}

// Looks for the first key later than the given time and blends towards it from the key before.
// With keys at 0.2 and 0.6, time 0.3 gives a factor of 0.1 / 0.4 = 0.25.
Color ParticleGradient::Evaluate(float time) const
{
    if (keys.empty())
        return Color::White();
    if (time <= keys.front().time)
        return keys.front().color;
    for (size_t i = 1; i < keys.size(); ++i)
    {
        const ParticleGradientKey& from = keys[i - 1];
        const ParticleGradientKey& to = keys[i];
        // The strict comparison passes over a key at exactly this time, so where two keys after
        // the first share a time, the later one wins from that time on. That allows a hard colour
        // step.
        if (time < to.time)
        {
            const float span = to.time - from.time;
            return Color::Lerp(from.color, to.color, span > 0.0f ? (time - from.time) / span : 1.0f);
        }
    }
    return keys.back().color;
}

void ParticleSystem::OnEnable()
{
    Super::OnEnable();
    // Enrolled whether or not it plays on awake: a later Play needs the steps, and so do particles
    // born through Emit.
    Enroll(*this);
    if (m_Main.playOnAwake)
    {
        // Play does nothing on a playing system and only resumes a paused one, so the state is
        // reset first to get a fresh loop.
        Stop(ParticleStopBehavior::StopEmittingAndClear);
        Play();
    }
}

void ParticleSystem::OnDisable()
{
    Withdraw(*this);
    // The play state is dropped with the particles, so after enabling again the system starts by
    // itself only with playOnAwake.
    Stop(ParticleStopBehavior::StopEmittingAndClear);
    Super::OnDisable();
}

void ParticleSystem::Play()
{
    if (m_State == State::Paused)
    {
        // A system paused while playing goes on with its time, delay and carry untouched. One
        // paused while stopped falls through and starts afresh.
        m_State = m_StateBeforePause;
        if (m_State == State::Playing)
            return;
    }
    // A system that does not loop still counts as playing while its last particles live, so Play
    // has no effect until they are gone or Stop is called.
    if (m_State == State::Playing)
        return;
    m_State = State::Playing;
    m_Emitting = true;
    m_Time = 0.0;
    m_DelayLeft = std::max(0.0, static_cast<double>(m_Main.startDelay));
    m_RateCarry = 0.0;
}

void ParticleSystem::Stop(ParticleStopBehavior behavior)
{
    // Also ends a pause. Particles left alive keep ageing and moving, because Simulate holds back
    // only for the paused state.
    m_State = State::Stopped;
    m_Emitting = false;
    m_Time = 0.0;
    m_RateCarry = 0.0;
    if (behavior == ParticleStopBehavior::StopEmittingAndClear)
        Clear();
}

void ParticleSystem::Pause()
{
    // A second Pause must not store Paused as the state to return to, or Play would restart the
    // loop instead of resuming it.
    if (m_State == State::Paused)
        return;
    m_StateBeforePause = m_State;
    m_State = State::Paused;
}

void ParticleSystem::Clear()
{
    m_Particles.clear();
}

void ParticleSystem::Emit(int count)
{
    SpawnParticles(count);
}

void ParticleSystem::Simulate(double seconds)
{
    if (m_State == State::Paused || seconds <= 0.0)
        return;
    // Ageing runs before emission, so new particles are left at age 0 at their birth position
    // until the next step. One Simulate(2.0) at 10 per second therefore gives 20 particles of age
    // 0, not a spread of ages.
    AgeParticles(static_cast<float>(seconds));
    if (IsEmitting())
        EmitOverTime(seconds);
    // Checked after emission, so births at the very end of the loop still keep the system playing.
    if (m_State == State::Playing && !m_Emitting && m_Particles.empty())
        m_State = State::Stopped;
}

const ParticleBurst& ParticleSystem::GetBurst(int index) const
{
    ENGINE_ASSERT(index >= 0 && index < GetBurstCount(), "ParticleSystem::GetBurst: no such burst");
    return m_Emission.bursts[static_cast<size_t>(index)];
}

void ParticleSystem::SetBurst(int index, const ParticleBurst& burst)
{
    ENGINE_ASSERT(index >= 0 && index <= GetBurstCount(), "ParticleSystem::SetBurst: index past the end");
    if (index == GetBurstCount())
        m_Emission.bursts.push_back(burst);
    else
        m_Emission.bursts[static_cast<size_t>(index)] = burst;
}

void ParticleSystem::AgeParticles(float seconds)
{
    Vector3 gravity = kGravity * m_Main.gravityModifier;
    // Local particles store velocity in the emitter's axes, so gravity is turned into those axes
    // at every step; otherwise it would tilt along with a rotated emitter.
    if (m_Main.simulationSpace == ParticleSimulationSpace::Local && m_Main.gravityModifier != 0.0f)
        gravity = GetTransform().InverseTransformDirection(gravity);
    // Erasing keeps the order of the survivors, which Particles() promises as oldest first. A
    // particle with a lifetime of 0 or less goes at the first step after its birth.
    std::erase_if(m_Particles,
                  [seconds](Particle& particle)
                  {
                      particle.age += seconds;
                      return particle.age >= particle.lifetime;
                  });
    for (Particle& particle : m_Particles)
    {
        // Velocity changes first and the new value moves the particle. From rest, with a gravity
        // modifier of 1 and a step of 0.1, it reaches -0.981 and falls by 0.0981.
        particle.velocity += gravity * seconds;
        particle.position += particle.velocity * seconds;
    }
}

void ParticleSystem::EmitOverTime(double seconds)
{
    // The delay uses up the front of the step and the rest still emits: with 0.3 left to wait, a
    // step of 0.5 emits for 0.2 seconds.
    const double waited = std::min(seconds, m_DelayLeft);
    m_DelayLeft -= waited;
    double left = seconds - waited;
    const double duration = LoopDuration();
    while (left > 0.0 && m_Emitting)
    {
        // Cuts the step at the loop's end so that bursts are matched within one loop. With a
        // duration of 5, time 4.9 and a step of 0.3, the windows are 4.9 to 5 and then 0 to 0.2.
        const double span = std::min(left, duration - m_Time);
        EmitWindow(m_Time, m_Time + span);
        m_Time += span;
        left -= span;
        if (m_Time < duration)
            continue;
        if (m_Main.looping)
            m_Time = 0.0;
        else
            m_Emitting = false;
    }
}

void ParticleSystem::EmitWindow(double from, double to)
{
    // Loop time still advances in the caller, so bursts that fall due while emission is off are
    // lost rather than postponed.
    if (!m_Emission.enabled)
        return;
    // Fractions add up across windows. At 10 per second and steps of 0.016, each adds 0.16, so the
    // seventh reaches 1.12: one particle is born and 0.12 is carried on.
    m_RateCarry += std::max(0.0, static_cast<double>(m_Emission.rateOverTime)) * (to - from);
    const double whole = std::floor(m_RateCarry + kRateTolerance);
    // The tolerance can round up past the sum: 0.9999995 counts as 1 and would leave a tiny
    // negative carry, which becomes 0 here.
    m_RateCarry = std::max(0.0, m_RateCarry - whole);
    SpawnParticles(static_cast<int>(whole) + BurstCountIn(from, to));
}

// Counts the births of all burst cycles due in the window, its start included and its end not, so
// a burst on the border between two windows fires once. A burst at or past the loop's duration
// does not fire.
int ParticleSystem::BurstCountIn(double from, double to) const
{
    const double duration = LoopDuration();
    int total = 0;
    for (const ParticleBurst& burst : m_Emission.bursts)
    {
        // Too short an interval becomes 0, which makes the burst fire once per loop whatever its
        // cycle count.
        const double interval = burst.interval > kMinimumInterval ? burst.interval : 0.0;
        const bool unlimited = burst.cycles <= 0 && interval > 0.0;
        const int cycles = unlimited ? std::numeric_limits<int>::max() : std::max(1, burst.cycles);
        // Skip the cycles that fired before `from` without walking them one by one.
        int cycle = interval > 0.0 && from > burst.time
                        ? std::max(0, static_cast<int>(std::floor((from - burst.time) / interval)) - 1)
                        : 0;
        for (; cycle < cycles; ++cycle)
        {
            const double at = burst.time + cycle * interval;
            if (at >= to || at >= duration)
                break;
            if (at >= from)
                total += std::max(0, burst.count);
            if (interval <= 0.0)
                break;
        }
    }
    return total;
}

void ParticleSystem::SpawnParticles(int count)
{
    // With a limit of 1000, 990 alive and 25 wanted, 10 are born. The other 15 are not made up
    // later, as the carry has already been reduced. A negative count gives no births.
    const int room = std::max(0, m_Main.maxParticles - ParticleCount());
    const int born = std::min(count, room);
    for (int i = 0; i < born; ++i)
        m_Particles.push_back(MakeParticle());
}

// Every value is drawn even if its range is a single number, and the order of these statements is
// the order of the draws: swapping two of them changes what a given seed produces.
Particle ParticleSystem::MakeParticle() const
{
    const ShapeSample sample = SampleShape(m_Shape);
    Particle particle;
    particle.lifetime = m_Main.startLifetime.Draw();
    const float speed = m_Main.startSpeed.Draw();
    particle.startSize = m_Main.startSize.Draw();
    particle.rotation = m_Main.startRotation.Draw();
    particle.startColor = m_Main.startColor.Draw();
    // World particles take the emitter's pose once, here. Local ones keep the raw sample and meet
    // the pose only in WorldPosition, so they follow later moves.
    if (m_Main.simulationSpace == ParticleSimulationSpace::World)
    {
        const Transform& transform = GetTransform();
        particle.position = transform.TransformPoint(sample.position);
        particle.velocity = transform.TransformDirection(sample.direction) * speed;
    }
    else
    {
        particle.position = sample.position;
        particle.velocity = sample.direction * speed;
    }
    return particle;
}

double ParticleSystem::LoopDuration() const
{
    // Emission walks a step loop by loop, so this lower bound limits the work: with a duration of
    // 0, a step of 0.02 takes about 20 loops.
    return std::max(static_cast<double>(m_Main.duration), kMinimumDuration);
}

Vector3 ParticleSystem::WorldPosition(const Particle& particle) const
{
    if (m_Main.simulationSpace == ParticleSimulationSpace::World)
        return particle.position;
    return GetTransform().TransformPoint(particle.position);
}

float ParticleSystem::CurrentSize(const Particle& particle) const
{
    if (!m_SizeOverLifetime.enabled)
        return particle.startSize;
    return particle.startSize * m_SizeOverLifetime.size.Evaluate(NormalizedAge(particle));
}

Color ParticleSystem::CurrentColor(const Particle& particle) const
{
    if (!m_ColorOverLifetime.enabled)
        return particle.startColor;
    return particle.startColor * m_ColorOverLifetime.color.Evaluate(NormalizedAge(particle));
}

Bounds ParticleSystem::GetBounds() const
{
    if (m_Particles.empty())
        return {GetTransform().GetPosition(), Vector3::Zero()};
    // Begins at a particle rather than at the world's origin, which the box would otherwise always
    // reach to.
    Bounds bounds{WorldPosition(m_Particles.front()), Vector3::Zero()};
    for (const Particle& particle : m_Particles)
    {
        // A size curve may go below 0; the absolute value keeps the box from turning inside out.
        const Vector3 half = Vector3::One() * (std::abs(CurrentSize(particle)) * 0.5f);
        const Vector3 center = WorldPosition(particle);
        bounds.Encapsulate(Bounds{center, half});
    }
    return bounds;
}

Vector3 ParticleSystem::DrawOrigin() const
{
    return GetTransform().GetPosition();
}

void ParticleSystem::BuildMesh() const
{
    // Created once and refilled on later calls, so the pointer from BuiltMesh stays the same from
    // the first build on.
    if (!m_Mesh)
    {
        m_Mesh = Mesh::Create(GetName() + " Particles");
        m_Mesh->MarkDynamic();
    }
    Vector3 right = Vector3::Right();
    Vector3 up = Vector3::Up();
    // All quads share the main camera's axes, so any other camera sees them turned towards the
    // main one.
    if (const Camera* camera = Camera::Main())
    {
        right = camera->GetTransform().Right();
        up = camera->GetTransform().Up();
    }
    // Without a main camera, up (0, 1, 0) crossed with right (1, 0, 0) gives (0, 0, -1), the side
    // the quads face.
    const Vector3 toViewer = Vector3::Cross(up, right);
    const Vector3 origin = DrawOrigin();

    const size_t count = m_Particles.size();
    std::vector<Vector3> vertices;
    std::vector<Vector3> normals;
    std::vector<Vector2> uv;
    std::vector<Color> colors;
    std::vector<uint32_t> indices;
    vertices.reserve(count * 4);
    normals.assign(count * 4, toViewer);
    uv.reserve(count * 4);
    colors.reserve(count * 4);
    indices.reserve(count * 6);
    for (const Particle& particle : m_Particles)
    {
        Vector3 halfRight = right;
        Vector3 halfUp = up;
        // Turns this particle's own copies; the shared axes must stay as they are for the next
        // one.
        RotateInPlane(halfRight, halfUp, particle.rotation);
        const float half = CurrentSize(particle) * 0.5f;
        halfRight = halfRight * half;
        halfUp = halfUp * half;
        const Vector3 center = WorldPosition(particle) - origin;
        const auto first = static_cast<uint32_t>(vertices.size());
        // Bottom-left, top-left, top-right, bottom-right: (v1 - v0) x (v2 - v0) points at the viewer.
        vertices.insert(vertices.end(), {center - halfRight - halfUp, center - halfRight + halfUp,
                                         center + halfRight + halfUp, center + halfRight - halfUp});
        uv.insert(uv.end(),
                  {Vector2(0.0f, 0.0f), Vector2(0.0f, 1.0f), Vector2(1.0f, 1.0f), Vector2(1.0f, 0.0f)});
        colors.insert(colors.end(), 4, CurrentColor(particle));
        // Two triangles share the diagonal from bottom-left to top-right. The second particle
        // starts at vertex 4 and gets 4, 5, 6 and 4, 6, 7.
        indices.insert(indices.end(), {first, first + 1, first + 2, first, first + 2, first + 3});
    }
    m_Mesh->Clear();
    m_Mesh->SetVertices(std::move(vertices));
    m_Mesh->SetNormals(std::move(normals));
    m_Mesh->SetUV(std::move(uv));
    m_Mesh->SetColors(std::move(colors));
    m_Mesh->SetTriangles(std::move(indices));
}

void ParticleSystem::CollectDraws(DrawList& list) const
{
    // Built even when nothing will be drawn, so that BuiltMesh does not keep showing particles
    // that have died.
    BuildMesh();
    const Material* material = GetSharedMaterial().get();
    // The list gets a plain pointer to the mesh this system owns, and the next call refills that
    // same mesh, so a draw is good only until then.
    if (material && !m_Particles.empty())
        list.Add({m_Mesh.get(), 0, material, Matrix4x4::Translate(DrawOrigin())});
}

} // namespace engine
