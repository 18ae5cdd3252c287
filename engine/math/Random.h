#pragma once

// The game's one shared, seedable random source, and the pieces to replace it in tests.
//
// Generator: xoshiro128** (128-bit state, 32-bit output). Seeding: InitState(seed) runs SplitMix64 from the
// 64-bit value seed and takes its first two outputs as the four state words (low half first); an all-zero
// state is replaced by {1, 0, 0, 0}. Plain integer arithmetic only, so a seed gives the same draws on every
// machine. At start-up the shared generator is in the state InitState(0) gives; the application seeds it.
//
// Every draw comes from the current source, in the order of the calls. Each call takes a fixed number of unit
// draws u, mapped exactly like this:
//   Value()                  1 draw, u in [0, 1)      -> u (kept below 1 after rounding to float)
//   Range(int min, int max)  1 draw, u in [0, 1)      -> min + trunc(u * (max - min)):
//                            [min, max) when min < max; (max, min] when max < min; min when equal
//   Range(float min, float max) 1 draw, u in [0, 1]   -> min + u * (max - min): [min, max] inclusive,
//                            either order
//   InsideUnitCircle()       2 draws: angle 2 pi u1, radius sqrt(u2)
//   OnUnitSphere()           2 draws: z = 1 - 2 u1, longitude 2 pi u2
//   InsideUnitSphere()       3 draws: OnUnitSphere() times cbrt(u3)
//   RotationUniform()        3 draws: a uniformly distributed unit quaternion (subgroup algorithm)
// Unit draws in [0, 1) are NextUInt() / 2^32, in [0, 1] NextUInt() / (2^32 - 1), unless a source overrides
// them (ScriptedRandom returns its scripted values for both).
//
// Single-threaded: the facade and the sources are not synchronised.

#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <vector>

namespace engine
{

// A stream of random 32-bit words, and unit draws made from them.
class RandomSource
{
public:
    virtual ~RandomSource() = default;

    virtual std::uint32_t NextUInt() = 0;
    // A draw in [0, 1): NextUInt() / 2^32.
    virtual double NextUnit();
    // A draw in [0, 1], both ends included: NextUInt() / (2^32 - 1).
    virtual double NextUnitInclusive();
};

// The four words of a SeededRandom's state, to save and restore a sequence.
struct RandomState
{
    std::array<std::uint32_t, 4> words{};

    bool operator==(const RandomState&) const = default;
};

// xoshiro128** seeded through SplitMix64 (see the header comment). Also usable on its own, as a private
// stream that does not disturb the shared one.
class SeededRandom final : public RandomSource
{
public:
    explicit SeededRandom(std::uint32_t seed = 0);

    void Seed(std::uint32_t seed);
    std::uint32_t NextUInt() override;

    RandomState State() const { return m_State; }
    // Any state but all zeros (which is replaced by {1, 0, 0, 0}, as in seeding).
    void SetState(const RandomState& state);

private:
    RandomState m_State;
};

// A test source that yields a given list of unit draws, in order, for both kinds of unit draw; NextUInt()
// gives floor(u * 2^32) (capped at 2^32 - 1). Draws must lie in [0, 1]; 1 is meant for the inclusive float
// range (Value() and Range(int) keep their results inside their half-open ranges). A draw outside
// [0, 1] and a draw past the end are broken invariants (ENGINE_ASSERT), so a test that takes more draws than
// it scripted fails loudly; past the end, 0 stands in.
class ScriptedRandom final : public RandomSource
{
public:
    ScriptedRandom(std::initializer_list<double> draws);
    explicit ScriptedRandom(std::vector<double> draws);

    void Append(double draw);
    // Draws taken so far, and draws left.
    std::size_t Used() const { return m_Next; }
    std::size_t Remaining() const { return m_Draws.size() - m_Next; }

    std::uint32_t NextUInt() override;
    double NextUnit() override { return Next(); }
    double NextUnitInclusive() override { return Next(); }

private:
    double Next();

    std::vector<double> m_Draws;
    std::size_t m_Next = 0;
};

// The shared random facade (see the header comment for the exact draws).
class Random
{
public:
    // Reseeds the shared generator (not an injected source).
    static void InitState(std::uint32_t seed);
    // Saves and restores the shared generator's state (not an injected source's).
    static RandomState State();
    static void SetState(const RandomState& state);

    // Draws come from source until ResetSource() or SetSource(nullptr), which restore the shared generator.
    // Not owned: source must outlive its use here.
    static void SetSource(RandomSource* source);
    static void ResetSource() { SetSource(nullptr); }
    // The source draws come from now (the injected one or the shared generator).
    static RandomSource& Source();

    // [min, max) for min < max, (max, min] for max < min, min when equal.
    static int Range(int min, int max);
    // [min, max] inclusive, either order.
    static float Range(float min, float max);
    // [0, 1).
    static float Value();

    static Vector3 InsideUnitSphere();
    static Vector3 OnUnitSphere();
    static Vector2 InsideUnitCircle();
    static Quaternion RotationUniform();
};

// Injects a source for the lifetime of this object and restores the previous one after.
class ScopedRandomSource
{
public:
    explicit ScopedRandomSource(RandomSource& source);
    ~ScopedRandomSource();
    ScopedRandomSource(const ScopedRandomSource&) = delete;
    ScopedRandomSource& operator=(const ScopedRandomSource&) = delete;

private:
    RandomSource* m_Previous;
};

} // namespace engine
