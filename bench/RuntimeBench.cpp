/*
 * Measures the runtime's own costs: calling per-frame components, starting and resuming coroutine
 * routines, and copying a template of objects. The three small components do almost no work, so
 * the times are mostly those of the runtime around them. A benchmark resets the runtime, builds
 * its objects untimed, then times frames or copies, and resets again at the end. Work that an
 * iteration needs but should not measure is done with the clock paused.
 */
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/core/Runtime.h"

#include <benchmark/benchmark.h>

namespace bench
{

// A trivial per-frame component: the work a frame costs beyond it is the runtime's.
class Counter : public engine::Component
{
    ENGINE_TYPE(Counter, engine::Component)
public:
    int ticks = 0;
    float speed = 1.0f;

protected:
    void Update() override { ++ticks; }
};
ENGINE_REGISTER_TYPE(Counter, "bench.Counter") {}

// Carries the routines for two benchmarks: WaitOneFrame suspends once and, when a later frame
// resumes it, counts the resume and ends.
class Waiter : public engine::Component
{
    ENGINE_TYPE(Waiter, engine::Component)
public:
    int resumes = 0;
    engine::Routine WaitOneFrame()
    {
        co_await engine::NextFrame();
        ++resumes;
    }
};
ENGINE_REGISTER_TYPE(Waiter, "bench.Waiter") {}

// Holds no data and overrides nothing; it gives the template's objects a third component type.
class Marker : public engine::Component
{
    ENGINE_TYPE(Marker, engine::Component)
};
ENGINE_REGISTER_TYPE(Marker, "bench.Marker") {}

// One frame of 10,000 objects with one per-frame component each; the counter reports time per component.
void FrameOfTenThousandComponents(benchmark::State& state)
{
    engine::Runtime::ResetForTests();
    constexpr int kObjects = 10000;
    for (int i = 0; i < kObjects; ++i)
        engine::GameObject::Create("Counter").AddComponent<Counter>();
    engine::Runtime::Tick(0.02); // first frame: Start of everyone
    for ([[maybe_unused]] auto _ : state)
        engine::Runtime::Tick(0.02);
    // Objects times iterations over elapsed time, inverted: a frame of 100 microseconds for 10,000
    // components reads as 10 ns.
    state.counters["per_component"] = benchmark::Counter(
        kObjects, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    engine::Runtime::ResetForTests();
}
BENCHMARK(FrameOfTenThousandComponents)->Unit(benchmark::kMicrosecond);

// Starting 10,000 routines that wait one frame, then the frame that resumes them all.
void StartAndResumeTenThousandRoutines(benchmark::State& state)
{
    engine::Runtime::ResetForTests();
    constexpr int kRoutines = 10000;
    Waiter* waiter = engine::GameObject::Create("Waiter").AddComponent<Waiter>();
    engine::Runtime::Tick(0.02);
    for ([[maybe_unused]] auto _ : state)
    {
        // The routines started here wait one frame, so the Tick below finishes them and none pile
        // up for the next iteration.
        for (int i = 0; i < kRoutines; ++i)
            waiter->StartRoutine(waiter->WaitOneFrame());
        engine::Runtime::Tick(0.02);
    }
    state.counters["per_routine"] = benchmark::Counter(
        kRoutines, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    engine::Runtime::ResetForTests();
}
BENCHMARK(StartAndResumeTenThousandRoutines)->Unit(benchmark::kMicrosecond);

// Only the frame that resumes 10,000 routines waiting one frame (their start is not timed).
void ResumeTenThousandRoutines(benchmark::State& state)
{
    engine::Runtime::ResetForTests();
    constexpr int kRoutines = 10000;
    Waiter* waiter = engine::GameObject::Create("Waiter").AddComponent<Waiter>();
    engine::Runtime::Tick(0.02);
    for ([[maybe_unused]] auto _ : state)
    {
        state.PauseTiming();
        for (int i = 0; i < kRoutines; ++i)
            waiter->StartRoutine(waiter->WaitOneFrame());
        state.ResumeTiming();
        engine::Runtime::Tick(0.02);
    }
    state.counters["per_resume"] = benchmark::Counter(
        kRoutines, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    engine::Runtime::ResetForTests();
}
BENCHMARK(ResumeTenThousandRoutines)->Unit(benchmark::kMicrosecond);

// Instantiating a template of 50 objects (a root and 49 descendants) with 3 components each.
void InstantiateFiftyObjectTemplate(benchmark::State& state)
{
    engine::Runtime::ResetForTests();
    engine::GameObject& root = engine::GameObject::CreateTemplate("Template");
    auto addComponents = [](engine::GameObject& object)
    {
        object.AddComponent<Counter>();
        object.AddComponent<Marker>();
        object.AddComponent<Waiter>();
    };
    addComponents(root);
    engine::Transform* parent = &root.GetTransform();
    for (int i = 1; i < 50; ++i)
    {
        engine::GameObject& child = engine::GameObject::CreateTemplate("Child");
        // Children hang in a chain, and a multiple of 7 starts a new one at the root: 1 to 6, 7 to
        // 13, and so on, with 49 alone. The tree thus has 8 branches and reaches 7 levels below
        // the root.
        child.GetTransform().SetParent(i % 7 == 0 ? &root.GetTransform() : parent, false);
        addComponents(child);
        parent = &child.GetTransform();
    }
    for ([[maybe_unused]] auto _ : state)
    {
        engine::GameObject& copy = engine::Runtime::Instantiate(root);
        benchmark::DoNotOptimize(&copy);
        // The copy is destroyed and a frame of zero length run with the clock stopped, so
        // Instantiate alone is timed and copies do not gather.
        state.PauseTiming();
        engine::Runtime::Destroy(&copy);
        engine::Runtime::Tick(0.0);
        state.ResumeTiming();
    }
    engine::Runtime::ResetForTests();
}
BENCHMARK(InstantiateFiftyObjectTemplate)->Unit(benchmark::kMicrosecond);

} // namespace bench
