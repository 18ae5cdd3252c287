/*
 * Turns 32-bit words from a replaceable source into numbers, points and rotations. The static
 * facade asks for the current source at each draw: an injected one if set, otherwise a single
 * generator created on first use. Each mapping takes its unit draws in separate statements,
 * because their order decides which value a seed or script produces. Reseeding and state restore
 * reach only the shared generator, so they leave an injected source's sequence alone.
 */
#include "engine/math/Random.h"

#include "engine/base/Assert.h"
#include "engine/math/MathFunctions.h"

#include <cmath>
#include <string>
#include <utility>

namespace engine
{

namespace
{

constexpr double kTwoTo32 = 4294967296.0;
constexpr double kTwoPi = 6.28318530717958647692;
// The largest float below 1.
constexpr float kBelowOne = 0.99999994f;

// Advances the caller's state by a fixed odd step, then mixes a copy of it, so successive calls on
// one variable give successive outputs. The arithmetic relies on unsigned wrap-around modulo 2^64.
std::uint64_t SplitMix64(std::uint64_t& state)
{
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

std::uint32_t RotateLeft(std::uint32_t value, int bits)
{
    // bits must be 1 to 31: with 0 the right shift would be by 32, which is undefined for a 32-bit
    // value.
    return (value << bits) | (value >> (32 - bits));
}

// An all-zero state would stay zero for good, since the xors, shifts and rotation in NextUInt()
// cannot produce a set bit from zeros.
RandomState NonZero(RandomState state)
{
    if (state == RandomState{})
        state.words[0] = 1;
    return state;
}

SeededRandom& SharedGenerator()
{
    static SeededRandom generator(0);
    return generator;
}

RandomSource*& InjectedSource()
{
    static RandomSource* source = nullptr;
    return source;
}

void CheckDraw(double draw)
{
    // NaN fails both comparisons, so it is rejected as well.
    ENGINE_ASSERT(draw >= 0.0 && draw <= 1.0,
                  "ScriptedRandom: draw " + std::to_string(draw) + " is outside [0, 1]");
}

} // namespace

double RandomSource::NextUnit()
{
    // The largest word gives (2^32 - 1) / 2^32, which a double holds exactly, so the result stays
    // below 1.
    return NextUInt() / kTwoTo32;
}

double RandomSource::NextUnitInclusive()
{
    return NextUInt() / (kTwoTo32 - 1.0);
}

SeededRandom::SeededRandom(std::uint32_t seed)
{
    Seed(seed);
}

void SeededRandom::Seed(std::uint32_t seed)
{
    std::uint64_t splitMixState = seed;
    const std::uint64_t first = SplitMix64(splitMixState);
    const std::uint64_t second = SplitMix64(splitMixState);
    m_State = NonZero({{static_cast<std::uint32_t>(first), static_cast<std::uint32_t>(first >> 32),
                        static_cast<std::uint32_t>(second), static_cast<std::uint32_t>(second >> 32)}});
}

std::uint32_t SeededRandom::NextUInt()
{
    std::array<std::uint32_t, 4>& s = m_State.words;
    // The result and the shifted word both come from the old s[1], so they are taken before the
    // state changes. The xors below then build on words already updated, so reordering them
    // changes the sequence.
    const std::uint32_t result = RotateLeft(s[1] * 5u, 7) * 9u;
    const std::uint32_t shifted = s[1] << 9;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= shifted;
    s[3] = RotateLeft(s[3], 11);
    return result;
}

void SeededRandom::SetState(const RandomState& state)
{
    m_State = NonZero(state);
}

ScriptedRandom::ScriptedRandom(std::initializer_list<double> draws)
    : ScriptedRandom(std::vector<double>(draws))
{
}

ScriptedRandom::ScriptedRandom(std::vector<double> draws) : m_Draws(std::move(draws))
{
    for (double draw : m_Draws)
        CheckDraw(draw);
}

void ScriptedRandom::Append(double draw)
{
    CheckDraw(draw);
    m_Draws.push_back(draw);
}

std::uint32_t ScriptedRandom::NextUInt()
{
    const double scaled = std::floor(Next() * kTwoTo32);
    // A draw of 1 scales to 2^32, one more than the type can hold, hence the cap; 0.5 gives
    // 2147483648.
    return scaled >= kTwoTo32 ? 0xFFFFFFFFu : static_cast<std::uint32_t>(scaled);
}

double ScriptedRandom::Next()
{
    ENGINE_ASSERT(m_Next < m_Draws.size(),
                  "ScriptedRandom: all " + std::to_string(m_Draws.size()) + " draws were used");
    // m_Next does not advance here, so Remaining() stays at 0 instead of wrapping round.
    if (m_Next >= m_Draws.size())
        return 0.0;
    return m_Draws[m_Next++];
}

void Random::InitState(std::uint32_t seed)
{
    SharedGenerator().Seed(seed);
}

RandomState Random::State()
{
    return SharedGenerator().State();
}

void Random::SetState(const RandomState& state)
{
    SharedGenerator().SetState(state);
}

void Random::SetSource(RandomSource* source)
{
    InjectedSource() = source;
}

RandomSource& Random::Source()
{
    RandomSource* injected = InjectedSource();
    return injected != nullptr ? *injected : SharedGenerator();
}

int Random::Range(int min, int max)
{
    const double u = Source().NextUnit();
    const double span = static_cast<double>(max) - static_cast<double>(min);
    // Truncation towards zero keeps max out in both directions: with u = 0.99, Range(3, 7) gives 3
    // + 3 = 6 and Range(7, 3) gives 7 - 3 = 4. The span is a double because max - min can overflow
    // an int.
    const auto offset = static_cast<long long>(std::trunc(u * span));
    const long long value = static_cast<long long>(min) + offset;
    // A scripted draw of 1 would reach max itself: keep it on the open end's inner neighbour.
    if (min < max && value >= max)
        return max - 1;
    if (max < min && value <= max)
        return max + 1;
    return static_cast<int>(value);
}

float Random::Range(float min, float max)
{
    const double u = Source().NextUnitInclusive();
    const auto value = static_cast<float>(min + u * (static_cast<double>(max) - min));
    // Rounding to float can land just outside the ends, so the value is clamped, with the bounds
    // swapped when min is the larger.
    return min <= max ? Clamp(value, min, max) : Clamp(value, max, min);
}

float Random::Value()
{
    const auto value = static_cast<float>(Source().NextUnit());
    // A draw such as (2^32 - 1) / 2^32 rounds to 1.0f as a float.
    return value < 1.0f ? value : kBelowOne;
}

Vector2 Random::InsideUnitCircle()
{
    const double angle = kTwoPi * Source().NextUnit();
    // Area grows with the radius squared, so the square root spreads points evenly: a draw of 0.25
    // gives radius 0.5.
    const double radius = std::sqrt(Source().NextUnit());
    return {static_cast<float>(radius * std::cos(angle)), static_cast<float>(radius * std::sin(angle))};
}

Vector3 Random::OnUnitSphere()
{
    // Equal steps in z cut bands of equal area from a sphere, so a uniform z does not crowd points
    // at the poles.
    const double z = 1.0 - 2.0 * Source().NextUnit();
    const double longitude = kTwoPi * Source().NextUnit();
    const double ring = std::sqrt(std::fmax(0.0, 1.0 - z * z));
    return {static_cast<float>(ring * std::cos(longitude)), static_cast<float>(ring * std::sin(longitude)),
            static_cast<float>(z)};
}

Vector3 Random::InsideUnitSphere()
{
    const Vector3 direction = OnUnitSphere();
    // Volume grows with the radius cubed, so a draw of 0.125 gives radius 0.5.
    return direction * static_cast<float>(std::cbrt(Source().NextUnit()));
}

Quaternion Random::RotationUniform()
{
    const double u1 = Source().NextUnit();
    const double u2 = Source().NextUnit();
    const double u3 = Source().NextUnit();
    const double a = std::sqrt(1.0 - u1);
    const double b = std::sqrt(u1);
    return Quaternion{
        static_cast<float>(a * std::sin(kTwoPi * u2)), static_cast<float>(a * std::cos(kTwoPi * u2)),
        static_cast<float>(b * std::sin(kTwoPi * u3)), static_cast<float>(b * std::cos(kTwoPi * u3))}
        .Normalized();
}

// With nothing injected, the saved pointer is the shared generator itself, not null. Nested scopes
// must end in reverse order, or an older source is put back too early.
ScopedRandomSource::ScopedRandomSource(RandomSource& source) : m_Previous(&Random::Source())
{
    Random::SetSource(&source);
}

ScopedRandomSource::~ScopedRandomSource()
{
    Random::SetSource(m_Previous);
}

} // namespace engine
