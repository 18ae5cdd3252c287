/*
 * Measures the cost of advancing many tweens at once, first on plain floats through getter and
 * setter lambdas, then on transforms. Both benchmarks call Tweens::Step directly, with no
 * Runtime::Tick, so the rest of a frame is not in the time. At the end the tweens are killed
 * before the tween and runtime state is reset.
 */
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/tween/Tweens.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace bench
{

// Stepping 5,000 running float tweens (long enough not to end during the run); time per tween per frame.
void StepFiveThousandTweens(benchmark::State& state)
{
    engine::Runtime::ResetForTests();
    engine::Tweens::ResetForTests();
    constexpr int kTweens = 5000;
    // Sized once and never grown, since the lambdas below keep raw pointers into it; KillAll must
    // run before it goes out of scope.
    std::vector<float> values(kTweens, 0.0f);
    for (int i = 0; i < kTweens; ++i)
    {
        float* value = &values[static_cast<size_t>(i)];
        // Lasts 1,000,000 s, which at 1/60 s a step is 60 million steps.
        engine::Tweens::To<float>([value] { return *value; }, [value](float v) { *value = v; }, 1.0f, 1.0e6f);
    }
    for ([[maybe_unused]] auto _ : state)
        engine::Tweens::Step(1.0 / 60.0, 1.0 / 60.0);
    state.counters["per_tween"] = benchmark::Counter(kTweens, benchmark::Counter::kIsIterationInvariantRate |
                                                                  benchmark::Counter::kInvert);
    engine::Tweens::KillAll();
    engine::Tweens::ResetForTests();
    engine::Runtime::ResetForTests();
}
BENCHMARK(StepFiveThousandTweens)->Unit(benchmark::kMicrosecond);

// The same with transform moves, the game's most common tween.
void StepFiveThousandTransformMoves(benchmark::State& state)
{
    engine::Runtime::ResetForTests();
    engine::Tweens::ResetForTests();
    constexpr int kTweens = 5000;
    for (int i = 0; i < kTweens; ++i)
    {
        engine::GameObject& object = engine::GameObject::Create("Moved");
        engine::Tweens::Move(object.GetTransform(), {1, 2, 3}, 1.0e6f);
    }
    for ([[maybe_unused]] auto _ : state)
        engine::Tweens::Step(1.0 / 60.0, 1.0 / 60.0);
    state.counters["per_tween"] = benchmark::Counter(kTweens, benchmark::Counter::kIsIterationInvariantRate |
                                                                  benchmark::Counter::kInvert);
    engine::Tweens::KillAll();
    engine::Tweens::ResetForTests();
    engine::Runtime::ResetForTests();
}
BENCHMARK(StepFiveThousandTransformMoves)->Unit(benchmark::kMicrosecond);

} // namespace bench
