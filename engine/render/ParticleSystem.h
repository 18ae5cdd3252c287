#pragma once

#include "engine/core/EnumInfo.h"
#include "engine/core/TypeInfo.h"
#include "engine/math/AnimationCurve.h"
#include "engine/math/Color.h"
#include "engine/math/Vector3.h"
#include "engine/render/Mesh.h"
#include "engine/render/RendererComponent.h"

#include <memory>
#include <vector>

namespace engine
{

// Where particles live once born: in the emitter's space (they follow every move of the emitter) or in the
// world (they stay where they were born while the emitter moves on).
enum class ParticleSimulationSpace
{
    Local,
    World,
};
ENGINE_REGISTER_ENUM(ParticleSimulationSpace,
                     {{"Local", ParticleSimulationSpace::Local}, {"World", ParticleSimulationSpace::World}})

// The volume particles are born in, in the emitter's space (the cone and the box open along +z).
enum class ParticleShapeType
{
    Cone,   // born on a disc of `radius` in the xy plane, flying out within `angle` of +z
    Sphere, // born inside a sphere of `radius`, flying out from its centre
    Box,    // born inside a box of `boxSize` centred on the emitter, flying along +z
};
ENGINE_REGISTER_ENUM(ParticleShapeType, {{"Cone", ParticleShapeType::Cone},
                                         {"Sphere", ParticleShapeType::Sphere},
                                         {"Box", ParticleShapeType::Box}})

enum class ParticleStopBehavior
{
    StopEmitting,         // live particles finish their lives
    StopEmittingAndClear, // live particles are removed at once
};

// A per-particle start value drawn uniformly in [min, max] when the particle is born (one draw even when
// min == max, so that the sequence of draws does not depend on the values). JSON: {"min": 1, "max": 2}.
class ParticleRange
{
    ENGINE_ROOT_TYPE(ParticleRange)
public:
    ParticleRange() = default;
    ParticleRange(float constant) : min(constant), max(constant) {}
    ParticleRange(float minValue, float maxValue) : min(minValue), max(maxValue) {}
    virtual ~ParticleRange() = default;

    // One draw from engine::Random.
    float Draw() const;

    float min = 0.0f;
    float max = 0.0f;
};

// A start colour drawn between two colours (one draw: the blend factor). JSON: {"min": "#FFF", "max": ...}.
class ParticleColorRange
{
    ENGINE_ROOT_TYPE(ParticleColorRange)
public:
    ParticleColorRange() = default;
    ParticleColorRange(const Color& constant) : min(constant), max(constant) {}
    ParticleColorRange(const Color& minColor, const Color& maxColor) : min(minColor), max(maxColor) {}
    virtual ~ParticleColorRange() = default;

    Color Draw() const;

    Color min = Color::White();
    Color max = Color::White();
};

// One key of a colour gradient: the colour at `time` in [0, 1] of a particle's life.
class ParticleGradientKey
{
    ENGINE_ROOT_TYPE(ParticleGradientKey)
public:
    ParticleGradientKey() = default;
    ParticleGradientKey(float keyTime, const Color& keyColor) : time(keyTime), color(keyColor) {}
    virtual ~ParticleGradientKey() = default;

    float time = 0.0f;
    Color color = Color::White();
};

// Colours over a particle's life, blended linearly between keys (given in ascending time), held outside
// them; white without keys. JSON: {"keys": [{"time": 0, "color": "#FFF"}, {"time": 1, "color": [1,1,1,0]}]}.
class ParticleGradient
{
    ENGINE_ROOT_TYPE(ParticleGradient)
public:
    ParticleGradient() = default;
    explicit ParticleGradient(std::vector<ParticleGradientKey> gradientKeys) : keys(std::move(gradientKeys))
    {
    }
    virtual ~ParticleGradient() = default;

    Color Evaluate(float time) const;

    std::vector<ParticleGradientKey> keys;
};

// `count` particles at `time` seconds into each loop of the system, repeated `cycles` times `interval`
// seconds apart (cycles 0: every `interval` until the loop ends).
class ParticleBurst
{
    ENGINE_ROOT_TYPE(ParticleBurst)
public:
    ParticleBurst() = default;
    ParticleBurst(float burstTime, int burstCount, int burstCycles = 1, float burstInterval = 0.01f)
        : time(burstTime), count(burstCount), cycles(burstCycles), interval(burstInterval)
    {
    }
    virtual ~ParticleBurst() = default;

    float time = 0.0f;      // seconds from the start of the loop
    int count = 30;         // particles per cycle
    int cycles = 1;         // 0: repeat until the loop ends
    float interval = 0.01f; // seconds between cycles
};

// How long the system emits, how it loops and what each particle starts with.
class ParticleMainModule
{
    ENGINE_ROOT_TYPE(ParticleMainModule)
public:
    virtual ~ParticleMainModule() = default;

    float duration = 5.0f; // seconds of one loop
    bool looping = true;
    bool playOnAwake = true;                           // plays when the component is enabled
    float startDelay = 0.0f;                           // seconds between Play and the first emission
    ParticleRange startLifetime = ParticleRange(5.0f); // seconds
    ParticleRange startSpeed = ParticleRange(5.0f);    // world units per second
    ParticleRange startSize = ParticleRange(1.0f);     // world units (the quad's side)
    ParticleRange startRotation = ParticleRange(0.0f); // degrees about the view axis
    ParticleColorRange startColor;
    float gravityModifier = 0.0f; // times the world's gravity, (0, -9.81, 0) units per second squared
    ParticleSimulationSpace simulationSpace = ParticleSimulationSpace::Local;
    int maxParticles = 1000; // births beyond this many live particles are dropped
};

// Continuous emission and bursts.
class ParticleEmissionModule
{
    ENGINE_ROOT_TYPE(ParticleEmissionModule)
public:
    virtual ~ParticleEmissionModule() = default;

    bool enabled = true;
    float rateOverTime = 10.0f; // particles per second while the system plays
    std::vector<ParticleBurst> bursts;
};

class ParticleShapeModule
{
    ENGINE_ROOT_TYPE(ParticleShapeModule)
public:
    virtual ~ParticleShapeModule() = default;

    ParticleShapeType type = ParticleShapeType::Cone;
    float angle = 25.0f;              // cone: degrees between +z and the outermost direction, in [0, 90)
    float radius = 1.0f;              // cone and sphere, local units
    Vector3 boxSize = Vector3::One(); // box, local units
};

// Multiplies the start colour by a gradient over the particle's life (0 at birth, 1 at death).
class ParticleColorOverLifetimeModule
{
    ENGINE_ROOT_TYPE(ParticleColorOverLifetimeModule)
public:
    virtual ~ParticleColorOverLifetimeModule() = default;

    bool enabled = false;
    ParticleGradient color;
};

// Multiplies the start size by a curve over the particle's life (time 0 at birth, 1 at death).
class ParticleSizeOverLifetimeModule
{
    ENGINE_ROOT_TYPE(ParticleSizeOverLifetimeModule)
public:
    virtual ~ParticleSizeOverLifetimeModule() = default;

    bool enabled = false;
    AnimationCurve size = AnimationCurve::Linear(0.0f, 1.0f, 1.0f, 1.0f);
};

// One live particle. Position and velocity are in the simulation space (the emitter's local space or the
// world).
struct Particle
{
    Vector3 position;
    Vector3 velocity;
    float age = 0.0f;      // seconds since birth
    float lifetime = 1.0f; // seconds; the particle is removed once its age reaches this
    float startSize = 1.0f;
    float rotation = 0.0f; // degrees about the view axis
    Color startColor = Color::White();
};

// Emits, moves and draws camera-facing quads (facing -z without a main camera) with material slot 0.
//
// Frame: every active and enabled system advances in the AfterUpdate phase by the frame's scaled delta:
// live particles age, fall with gravity and move; then the system emits (rate over time, bursts) at the
// emitter's pose of that moment, so a move made earlier in the same frame applies to the new particles.
// The mesh is rebuilt from the live particles when the frame is drawn (world orientation, centred on the
// emitter's position).
//
// Random draws come from engine::Random, in this order per particle: the shape (cone 2, sphere 3, box 3),
// then lifetime, speed, size, rotation (one each) and colour (one); a seed reproduces a run.
class ParticleSystem final : public RendererComponent
{
    ENGINE_TYPE(ParticleSystem, RendererComponent)
public:
    ParticleMainModule& Main() { return m_Main; }
    const ParticleMainModule& Main() const { return m_Main; }
    ParticleEmissionModule& Emission() { return m_Emission; }
    const ParticleEmissionModule& Emission() const { return m_Emission; }
    ParticleShapeModule& Shape() { return m_Shape; }
    const ParticleShapeModule& Shape() const { return m_Shape; }
    ParticleColorOverLifetimeModule& ColorOverLifetime() { return m_ColorOverLifetime; }
    ParticleSizeOverLifetimeModule& SizeOverLifetime() { return m_SizeOverLifetime; }

    // Starts emitting from the start of a loop (after the start delay), or resumes a paused system where it
    // was. Live particles stay. Playing a playing system changes nothing. Emission starts at the next
    // particle update (this frame's AfterUpdate phase when called before it).
    void Play();
    // Stops emitting; the loop restarts at the next Play. With StopEmittingAndClear the live particles go
    // too.
    void Stop(ParticleStopBehavior behavior = ParticleStopBehavior::StopEmitting);
    // Freezes emission and particles until Play.
    void Pause();
    // Removes every live particle (emission goes on).
    void Clear();
    // Emits `count` particles now, at the emitter's current pose, whether the system plays or not.
    void Emit(int count);
    // Advances the system by `seconds` now, as the frame update does (nothing while paused).
    void Simulate(double seconds);

    // True from Play until Stop, or for a system that does not loop, until its loop is over and its last
    // particle has died.
    bool IsPlaying() const { return m_State == State::Playing; }
    bool IsPaused() const { return m_State == State::Paused; }
    bool IsStopped() const { return m_State == State::Stopped; }
    // Playing and not yet past the end of a loop that does not repeat.
    bool IsEmitting() const { return m_State == State::Playing && m_Emitting; }
    // Emitting, or with live particles.
    bool IsAlive() const { return IsEmitting() || !m_Particles.empty(); }
    int ParticleCount() const { return static_cast<int>(m_Particles.size()); }
    // Seconds into the current loop (0 before the start delay has passed).
    double GetTime() const { return m_Time; }

    // The emission rate over time, particles per second.
    float GetEmissionRate() const { return m_Emission.rateOverTime; }
    void SetEmissionRate(float particlesPerSecond) { m_Emission.rateOverTime = particlesPerSecond; }
    int GetBurstCount() const { return static_cast<int>(m_Emission.bursts.size()); }
    // Burst `index`, which must exist.
    const ParticleBurst& GetBurst(int index) const;
    // Replaces burst `index`; an index equal to the count appends one.
    void SetBurst(int index, const ParticleBurst& burst);
    void SetBursts(std::vector<ParticleBurst> bursts) { m_Emission.bursts = std::move(bursts); }

    // Live particles, oldest first, in the simulation space.
    const std::vector<Particle>& Particles() const { return m_Particles; }
    Vector3 WorldPosition(const Particle& particle) const;
    // The particle's size and colour now (start values times the over-lifetime modules).
    float CurrentSize(const Particle& particle) const;
    Color CurrentColor(const Particle& particle) const;

    // The box around every live particle's quad; size 0 at the emitter without particles.
    Bounds GetBounds() const override;
    // Rebuilds the mesh from the live particles and adds it with material slot 0 (nothing without particles
    // or without a material).
    void CollectDraws(DrawList& list) const override;
    // The mesh of the last CollectDraws; null before the first one. Owned by the system.
    const Mesh* BuiltMesh() const { return m_Mesh.get(); }

    // Registers the data fields (they are private members); for the type registration only.
    static void DescribeFields(TypeBuilder<ParticleSystem>& type);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    enum class State
    {
        Stopped,
        Playing,
        Paused,
    };

    double LoopDuration() const;
    void AgeParticles(float seconds);
    void EmitOverTime(double seconds);
    void EmitWindow(double from, double to);
    int BurstCountIn(double from, double to) const;
    void SpawnParticles(int count);
    Particle MakeParticle() const;
    // The mesh's vertices are world positions less this point (the emitter's), which the draw's matrix adds
    // back: back ends sort transparent draws by that matrix's position.
    Vector3 DrawOrigin() const;
    void BuildMesh() const;

    ParticleMainModule m_Main;
    ParticleEmissionModule m_Emission;
    ParticleShapeModule m_Shape;
    ParticleColorOverLifetimeModule m_ColorOverLifetime;
    ParticleSizeOverLifetimeModule m_SizeOverLifetime;

    State m_State = State::Stopped;
    State m_StateBeforePause = State::Stopped;
    bool m_Emitting = false;
    double m_DelayLeft = 0.0; // seconds of start delay still to wait
    double m_Time = 0.0;      // seconds into the current loop
    double m_RateCarry = 0.0; // fraction of a particle owed by the rate over time
    std::vector<Particle> m_Particles;
    mutable std::shared_ptr<Mesh> m_Mesh;
};

} // namespace engine
